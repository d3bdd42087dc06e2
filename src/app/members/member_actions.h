// What the member screen does for the highlighted member besides editing:
// notes, payments, receipts and statements (the printouts themselves are
// declared beside their code: billing/, labels/, reports/). Each works on
// the current member (work area 1) with the tables FOPENDB opened, and
// leaves the member table selected.
#ifndef VARN_APP_MEMBERS_MEMBER_ACTIONS_H_
#define VARN_APP_MEMBERS_MEMBER_ACTIONS_H_

#include "app/base/session.h"

namespace varn::app {

/// F3: the member's notes in the text editor (F2 in it imports a file).
void MemberNotes(Session& s);
/// Ctrl-F1: payment entry and posting for the current member.
void PaymentEntry(Session& s);
/// F4: the member's payments in a browse.
void PaymentBrowse(Session& s);
/// Alt-P: the receipt of the member's last payment.
void LastReceipt(Session& s);
/// Alt-S: asks the period and prints the member's statement.
void MemberStatement(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_MEMBERS_MEMBER_ACTIONS_H_
