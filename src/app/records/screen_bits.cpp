/*
 * Converts UTF-8 source text to code page 437 screen bytes and writes it, either in a named colour
 * or centred on a row, and paints the lower panel of the member actions.
 */
#include "app/records/screen_bits.h"

#include "app/base/helpers.h"
#include "platform/term/cp437.h"

namespace varn::app::member_screen {

std::string Cp(std::string_view utf8) { return term::Utf8ToCp437(utf8); }

void SayIn(Session& s, std::string_view colour, int row, int col, std::string_view utf8) {
  s.UseColour(colour);
  s.con().Say(row, col, Cp(utf8));
}

void Centre(Session& s, std::string_view utf8, int row) { CENTER1(s, Cp(utf8), row); }

// Colours are set in turn to BLUE, INVERSE1 and INVERSE, so INVERSE is still set on return. The
// caller puts the returned colour back.
std::string DrawActionPanel(Session& s, std::string_view help, int key_col, std::string_view key) {
  term::Console& con = s.con();
  std::string previous = s.UseColour("BLUE");
  con.ClearRect(term::Rect{9, 1, 18, 78});
  s.UseColour("INVERSE1");
  con.ClearRect(term::Rect{20, 1, 22, 78});
  con.Say(20, 2, help);
  s.UseColour("INVERSE");
  con.Say(20, key_col, key);
  return previous;
}

}  // namespace varn::app::member_screen
