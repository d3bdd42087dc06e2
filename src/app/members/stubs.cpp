// Placeholders until member maintenance lands.
#include "app/members/member_actions.h"
#include "app/members/members.h"

namespace varn::app {

void MEMBERS(Session&) {}
void F_SHOMEM(Session&, bool) {}
void FEMPEDIT(Session&) {}
int FINDER(Session&, int) { return 1; }
int FINDERX(Session&) { return 1; }
int32_t F_NEXT(Session&, int32_t date) { return date; }
void F_SHOPC(Session&) {}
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
