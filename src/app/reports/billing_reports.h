// The billing entries of the report menu: the invoice and payments reports
// (one report over two tables), and the invoice browse with its keys.
#ifndef VARN_APP_REPORTS_BILLING_REPORTS_H_
#define VARN_APP_REPORTS_BILLING_REPORTS_H_

#include "app/base/session.h"

namespace varn::app {

/// The invoice report: invoices by number or member, for a period, one
/// member or all, group, type and class; member subtotals and a total.
void INVOICES(Session& s);
/// The same report over the payments table.
void PAYRPT(Session& s);

/// Opens MEMBERS (area 1, six orders) and the billing table `table` in
/// `area` with its two index files, order 1, both at the top. A table or
/// index file that is missing or cannot be opened gives the "could not open
/// the database" message for its table: false.
bool OpenBillingTables(Session& s, int area, const char* table, const char* index1,
                       const char* index2);

/// The invoice browse: every invoice record, with edit, add, member
/// information, lookup and reprint keys.
void BINVOICE(Session& s);
/// Its key procedure (browse protocol: 0 close, 1 continue, 2 re-read).
int DBCHOSE2(Session& s, int mode, int column);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_BILLING_REPORTS_H_
