// Placeholders until member maintenance lands.
#include "app/members/members.h"

namespace varn::app {

void MEMBERS(Session&) {}
void F_SHOMEM(Session&, bool) {}
void FEMPEDIT(Session&) {}
int FINDER(Session&, int) { return 1; }
int FINDERX(Session&) { return 1; }
int32_t F_NEXT(Session&, int32_t date) { return date; }
void F_SHOPC(Session&) {}

}  // namespace varn::app
