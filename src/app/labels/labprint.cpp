// One address label for the member on screen.
#include "app/base/globals.h"
#include "app/billing/print_blocks.h"
#include "app/labels/labels.h"

namespace varn::app {

void LABPRINT(Session& s) {
  VARN_PROC(s, "LABPRINT");
  const MemberInfo m = CurrentMember(s);
  PrintJob job(s, var::D_LPORT(s));
  job.At(1, 10, PAD(m.name, 30));
  job.At(1, 10, PAD(m.address1, 30));
  const bool addr2 = ALLTRIM(m.address2).size() > 0;
  if (addr2) job.At(1, 10, PAD(m.address2, 30));
  job.At(1, 10, CityLine(m, 32));
  // Six printer lines whatever the address holds, so the next label starts
  // on the next sheet of the strip.
  job.At(addr2 ? 2 : 3, 0, "");
}

}  // namespace varn::app
