// Creating whatever is missing at start: settings and side files, tables
// with their sample records, printer drivers, the help table, the start-up
// batch file, and the index groups (missing, stale or forced).
#ifndef VARN_APP_DATA_ALLHERE_H_
#define VARN_APP_DATA_ALLHERE_H_

#include "app/base/session.h"

namespace varn::app {

/// `force_index`: rebuild every index group (the INDEX command-line word).
void ALLHERE(Session& s, bool force_index = false);

}  // namespace varn::app

#endif  // VARN_APP_DATA_ALLHERE_H_
