#include "app/reports/reports.h"

#include "app/shell/helpers.h"

namespace varn::app {

// The report menu is not part of this version yet: say so plainly on the
// message row long enough to be read, then go back to the main menu.
void REPORTS(Session& s) {
  VARN_PROC(s, "REPORTS");
  s.con().ClearRect(term::Rect{24, 0, 24, 79});
  CENTER1(s, "This menu is not available in this version", 24);
  s.con().WaitKey(3);
}

}  // namespace varn::app
