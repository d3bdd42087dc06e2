// Receipts statements for all selected members, from the report menu: the
// statement of each member with payments, in copies, and a summary page.
#ifndef VARN_APP_REPORTS_RECEIPTS_STATEMENTS_H_
#define VARN_APP_REPORTS_RECEIPTS_STATEMENTS_H_

#include "app/base/session.h"

namespace varn::app {

void RECSTMTS(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_RECEIPTS_STATEMENTS_H_
