// The payment receipt.
#include "app/billing/payprint.h"

#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/billing/print_blocks.h"
#include "app/data/record_fields.h"
#include "platform/sys/date.h"

namespace varn::app {

// Prints from the payments area's current record rather than from a passed-in payment, and returns
// without printing when that area holds no table or is at end of file.
void PAYPRINT(Session& s) {
  VARN_PROC(s, "PAYPRINT");
  const MemberInfo m = CurrentMember(s);
  table::WorkArea* pay = s.areas().Area(WorkAreaNo::kPayments);
  if (pay == nullptr || pay->Eof()) return;
  const PaymentFields pf(*pay);
  const long number = static_cast<long>(pf.payment(*pay));
  const double amount = pf.amount(*pay);
  // Padded to 30 so the comments column runs from column 19 up to the date at 52.
  const std::string check = PAD(pf.check(*pay), 30);
  const int32_t date = pf.date(*pay);

  const std::string title = var::D_PTITLE(s);
  const bool use_balance = var::D_USEBAL(s);
  // A setting below 1 still prints once: D_PCOPIES 0 gives one copy.
  int copies = static_cast<int>(var::D_PCOPIES(s));
  if (copies < 1) copies = 1;

  // The job's destructor puts output back on the screen when this scope ends.
  PrintJob job(s, var::D_PPORT(s));
  for (int copy = 0; copy < copies; ++copy) {
    job.Centred(1, UPPER(title) + " RECEIPT");
    const bool addr2 = PrintLetterhead(s, job, 6);
    job.At(1, 1, "Receipt #: " + std::to_string(number));
    job.Centred(0, ALLTRIM(var::D_TELE(s)));
    // The letterhead printed one extra row when D_ADDR2 was shown, so stepping 4 instead of 5
    // keeps the rule on the same page row either way.
    job.At(addr2 ? 4 : 5, 1, Rule());
    job.At(3, 1, title + " Received From:  (" + ALLTRIM(m.member) + ")");
    PrintMemberBlock(job, m, 3, 4);
    job.At(2, 1, Rule());
    // The heading's columns match the value lines below: amount at 6, comments at 19, date at 52,
    // balance at 63. The balance column appears only when D_USEBAL is set.
    job.At(5, 6,
           std::string("    Amount   Comments                         Date    ") +
               (use_balance ? "      Balance" : ""));
    job.At(1, 6,
           std::string("----------   ------------------------------   --------") +
               (use_balance ? "   ----------" : ""));
    job.At(1, 6, Amount(amount));
    job.At(0, 19, check);
    job.At(0, 52, sys::ToMdy(date));
    if (use_balance) job.At(0, 63, Amount(m.balance));
    job.At(7, 15, var::D_DEFPAY(s).substr(0, 64));
    job.At(3, 15, "__________________________");
    job.Eject();
  }
}

}  // namespace varn::app
