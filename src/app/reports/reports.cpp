#include "app/reports/reports.h"

#include "app/base/message_row.h"
#include "app/shell/helpers.h"

namespace varn::app {

// The report menu is not part of this version yet: say so plainly on the
// message row long enough to be read, then go back to the main menu.
void REPORTS(Session& s) {
  VARN_PROC(s, "REPORTS");
  SayMessageCentred(s, "This menu is not available in this version");
  s.con().WaitKey(3);
}

}  // namespace varn::app
