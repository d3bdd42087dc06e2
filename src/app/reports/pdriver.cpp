#include "app/reports/pdriver.h"

#include "app/shell/helpers.h"

namespace varn::app {

void PDRIVER(Session& s) {
  VARN_PROC(s, "PDRIVER");
  s.con().ClearRect(term::Rect{24, 0, 24, 79});
  CENTER1(s, "This entry is not available in this version", 24);
  s.con().WaitKey(3);
}

}  // namespace varn::app
