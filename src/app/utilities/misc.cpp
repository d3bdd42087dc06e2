#include "app/utilities/misc.h"

#include "app/base/message_row.h"
#include "app/shell/helpers.h"

namespace varn::app {

// The table utilities are not part of this version yet: say so plainly on
// the message row long enough to be read, then go back to the main menu.
void MISC(Session& s) {
  VARN_PROC(s, "MISC");
  SayMessageCentred(s, "This menu is not available in this version");
  s.con().WaitKey(3);
}

}  // namespace varn::app
