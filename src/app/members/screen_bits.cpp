/*
 * These are small screen helpers for the member screen. Text written in UTF-8 is converted to code
 * page 437 before it reaches the console. StatusLine fills row 24 with the insert flag, a deletion
 * mark and the record position of the selected table. The rest are fixed-width text, trimming and
 * month-length helpers.
 */
#include "app/members/screen_bits.h"

#include "platform/sys/date.h"
#include "platform/term/cp437.h"
#include "platform/ui/insert_mode.h"

namespace varn::app::member_screen {

std::string Cp(std::string_view utf8) { return term::Utf8ToCp437(utf8); }

void SayIn(Session& s, std::string_view colour, int row, int col, std::string_view utf8) {
  s.UseColour(colour);
  s.con().Say(row, col, Cp(utf8));
}

void Centre(Session& s, std::string_view utf8, int row) {
  const std::string text = Cp(utf8);
  // A 20-character title gives column 30; text over 80 characters starts at column 0.
  const int col = (80 - static_cast<int>(text.size())) / 2;
  s.con().Say(row, col < 0 ? 0 : col, text);
}

void StatusLine(Session& s) {
  term::Console& con = s.con();
  // The 11 blanks exactly cover "<INSERT ON>".
  con.Say(24, 4, ui::InsertMode() ? "<INSERT ON>" : std::string(11, ' '));
  table::WorkArea* t = s.areas().Area();
  if (t == nullptr) return;
  if (t->RecCount() == 0) {
    // All three texts at column 58 are 21 characters wide, so each one overwrites whatever was
    // there before.
    con.Say(24, 58, "<NONE>               ");
  } else if (t->Eof()) {
    con.Say(24, 28, std::string(9, ' '));
    con.Say(24, 58, "                <EOF>");
  } else {
    con.Say(24, 28, t->Deleted() ? "<DELETED>" : std::string(9, ' '));
    // For example, record 7 of 120 is shown as "7/120" padded to 21 characters.
    con.Say(24, 58, Fit(std::to_string(t->RecNo()) + "/" + std::to_string(t->RecCount()), 21));
  }
}

void Beep(Session& s, double hz, double ticks) { s.con().Tone(hz, ticks); }

bool IsDataKey(int key) { return key >= 32 && key <= 248 && key != ';'; }

int MonthLength(int32_t date) {
  // A zero date gives -1 instead of being converted.
  if (date == 0) return -1;
  const sys::Ymd ymd = sys::FromDayNumber(date);
  return sys::DaysInMonth(ymd.year, ymd.month);
}

// Fit("abc", 5) gives "abc  " and Fit("abcdef", 3) gives "abc".
std::string Fit(std::string_view text, int length) {
  std::string out(text.substr(0, static_cast<size_t>(length)));
  out.resize(static_cast<size_t>(length), ' ');
  return out;
}

std::string TrimRight(std::string_view text) {
  // A string made only of blanks, or an empty one, gives an empty string.
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string Trim(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : TrimRight(text.substr(begin));
}

}  // namespace varn::app::member_screen
