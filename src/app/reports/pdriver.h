// The printer set-up screen: single printer commands, the DOS command and
// the choice of the active driver from the driver table.
#ifndef VARN_APP_REPORTS_PDRIVER_H_
#define VARN_APP_REPORTS_PDRIVER_H_

#include <string>
#include <string_view>

#include "app/shell/session.h"

namespace varn::app {

/// The set-up screen. Sends to the current printer; collects in XPSTRING.
void PDRIVER(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_PDRIVER_H_
