// The receipts statement of one member: heading and one copy, shared by the
// member screen's statement and the report menu's statements for all members.
#ifndef VARN_APP_REPORTS_STATEMENT_H_
#define VARN_APP_REPORTS_STATEMENT_H_

#include "app/base/session.h"
#include "app/billing/print_blocks.h"
#include "platform/table/work_area.h"

namespace varn::app {

/// Payment lines a statement sheet holds: the heading leaves the line count
/// at kStatementHeadLines and a sheet ends once it passes kStatementLastLine.
inline constexpr int kStatementHeadLines = 20;
inline constexpr int kStatementLastLine = 49;

/// The statement heading for `m` over DA_START..DA_END; raises `*page`.
void F_SHEAD(Session& s, PrintJob& job, const MemberInfo& m, int* page);

/// One statement copy: `payments` must stand on the member's first payment
/// in member order (or at end of file). Lists the payments dated within
/// DA_START..DA_END, continuing on new sheets as needed, prints the closing
/// lines and a form feed. Returns the period total.
double PrintStatementCopy(Session& s, PrintJob& job, table::WorkArea& payments,
                          const MemberInfo& m);

/// Prints the statement of the current member (work area 1) for
/// DA_START..DA_END.
void STATEPRN(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_STATEMENT_H_
