// Stand-ins for the shell helpers the member actions call, until the shell's
// own definitions land. They are weak, so the shell's definitions win as
// soon as they are linked; delete this file then.
#include "app/shell/helpers.h"

#include "platform/term/keys.h"

namespace varn::app {

__attribute__((weak)) void CENTER1(Session& s, std::string_view text, int row) {
  s.con().Say(row, (80 - static_cast<int>(text.size())) / 2, text);
}
__attribute__((weak)) void TTONE(Session& s, double hz, double ticks) { s.con().Tone(hz, ticks); }
__attribute__((weak)) void STATLINE2(Session&) {}
__attribute__((weak)) int FILE_UDF(Session&, int, int, int) { return 0; }
__attribute__((weak)) void XKEY_NORM(Session& s) {
  for (int k = term::key::kF8; k <= term::key::kF2; ++k) s.con().keyboard().Unbind(k);
}

}  // namespace varn::app
