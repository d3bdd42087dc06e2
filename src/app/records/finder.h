// Finding a record through the index that orders the current table, and
// the browse key procedure that offers it.
#ifndef VARN_APP_RECORDS_FINDER_H_
#define VARN_APP_RECORDS_FINDER_H_

#include "app/base/session.h"

namespace varn::app {

/// Search after a function key (order = |last key| - offset); returns 2, or 1.
int FINDER(Session& s, int offset);
/// Type-ahead search in the current order; returns 2, or 1.
int FINDERX(Session& s);
/// Generic browse key procedure (protocol: 0 close, 1 continue, 2 re-read):
/// F5..F9 search by an order, a typed character searches the current one.
int DBCHOSE(Session& s, int mode, int column);

}  // namespace varn::app

#endif  // VARN_APP_RECORDS_FINDER_H_
