/*
 * Prints one member's receipts statement. STATEPRN takes the current member, orders the payments
 * area by order 2 and seeks the member before each copy. PrintStatementCopy walks that member's
 * payments from there and lists only those dated within DA_START..DA_END. Each time a sheet fills,
 * it calls F_SHEAD again. The page number lives in the copy, and F_SHEAD raises it, so each copy
 * counts its sheets from 1.
 */
#include "app/reports/statement.h"

#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/data/record_fields.h"
#include "platform/sys/date.h"

namespace varn::app {

void F_SHEAD(Session& s, PrintJob& job, const MemberInfo& m, int* page) {
  job.Centred(1, "STATEMENT");
  job.Centred(1, "Period: " + sys::ToMdy(var::DA_START(s)) + " to " + sys::ToMdy(var::DA_END(s)));
  // The page is raised before the letterhead prints it, so the first sheet of a copy shows "Page:
  // 1".
  ++*page;
  const bool addr2 = PrintLetterhead(s, job, 2, "Page: " + std::to_string(*page));
  job.Centred(1, ALLTRIM(var::D_TELE(s)));
  // When PrintLetterhead returns true the rule goes one row down, otherwise two.
  job.At(addr2 ? 1 : 2, 1, Rule());
  job.At(1, 1, "Payments Received From:  (" + ALLTRIM(m.member) + ")");
  PrintMemberBlock(job, m, 2, 3);
  job.At(1, 1, Rule());
  job.At(1, 6, "    Amount   Description                      Date");
  job.At(1, 6, "----------   ------------------------------   --------");
}

double PrintStatementCopy(Session& s, PrintJob& job, table::WorkArea& payments,
                          const MemberInfo& m) {
  int page = 0;
  F_SHEAD(s, job, m, &page);
  int lines = kStatementHeadLines;
  double total = 0;
  const int32_t start = var::DA_START(s), end = var::DA_END(s);
  const PaymentFields pf(payments);
  // The walk stops at the first record of another member, so the area must be in member order.
  // Payments outside the period still advance the record but print nothing and add nothing to the
  // total.
  for (; !payments.Eof() && pf.member(payments) == m.member; payments.Skip(1)) {
    const int32_t date = pf.date(payments);
    if (date < start || date > end) continue;
    const double amount = pf.amount(payments);
    job.At(1, 6, Amount(amount));
    job.At(0, 19, pf.check(payments).substr(0, 30));
    job.At(0, 52, sys::ToMdy(date));
    total += amount;
    // The count is checked after a payment prints. Starting from 20, the 30th payment of a sheet
    // takes it to 50 and ends the sheet. That happens even when no payment follows, so the next
    // heading can print over no payments.
    if (++lines > kStatementLastLine) {
      job.At(1, 1, Rule());
      job.At(2, 5, "***   Continued...   ***");
      job.Eject();
      F_SHEAD(s, job, m, &page);
      lines = kStatementHeadLines;
    }
  }
  job.At(1, 1, Rule());
  job.At(1, 6, Amount(total));
  job.At(0, 18, "<- Total Payments This Period ***");
  job.At(1, 19, "   Current Balance (" + sys::ToMdy(s.Today()) + ") -> " + Amount(m.balance));
  job.At(2, 15, var::D_DEFSTM(s).substr(0, 64));
  job.At(2, 15, "__________________________");
  job.Eject();
  return total;
}

void STATEPRN(Session& s) {
  VARN_PROC(s, "STATEPRN");
  const MemberInfo m = CurrentMember(s);
  int copies = static_cast<int>(var::D_SCOPIES(s));
  // A zero or negative copies setting still prints one copy.
  if (copies < 1) copies = 1;
  s.areas().Select(WorkAreaNo::kPayments);
  table::WorkArea& payments = s.areas().Current();
  payments.SetOrder(2);
  PrintJob job(s, var::D_SPORT(s));
  for (int copy = 0; copy < copies; ++copy) {
    // The previous copy left the area past this member's payments, so each copy seeks back to the
    // member's first payment.
    payments.Seek(m.member);
    PrintStatementCopy(s, job, payments, m);
  }
}

}  // namespace varn::app
