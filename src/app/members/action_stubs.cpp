// Placeholders for the member actions until they land.
#include "app/members/member_actions.h"

namespace varn::app {

void MemberNotes(Session&) {}
void FIMPORT(Session&) {}
void PaymentEntry(Session&) {}
void PaymentBrowse(Session&) {}
void LastReceipt(Session&) {}
void PAYPRINT(Session&) {}
void LABPRINT(Session&) {}
void MemberStatement(Session&) {}
void STATEPRN(Session&) {}
void INVOICE(Session&, bool) {}

}  // namespace varn::app
