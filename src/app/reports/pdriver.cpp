#include "app/reports/pdriver.h"

#include "app/base/message_row.h"
#include "app/shell/helpers.h"

namespace varn::app {

void PDRIVER(Session& s) {
  VARN_PROC(s, "PDRIVER");
  SayMessageCentred(s, "This entry is not available in this version");
  s.con().WaitKey(3);
}

}  // namespace varn::app
