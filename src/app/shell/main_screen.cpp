// The splash, the main screen with its calendar, the record count and the
// quit confirmation.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/helpers.h"
#include "app/base/settings.h"
#include "app/data/open.h"
#include "app/shell/program.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"
#include "platform/ui/menu.h"

namespace varn::app {

namespace {

using Glyph = std::array<const char*, 12>;
using SmallGlyph = std::array<const char*, 10>;

// The product word, twelve pixel rows per letter: drawn with half blocks
// six rows high on the main screen, and one pixel per row, two columns
// wide, on the splash.
constexpr Glyph kV = {"##  ##", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##",
                      "##  ##", "##  ##", " #### ", " #### ", "  ##  ", "  ##  "};
constexpr Glyph kA = {"  ##  ", " #### ", "##  ##", "##  ##", "##  ##", "######",
                      "######", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##"};
constexpr Glyph kR = {"##### ", "######", "##  ##", "##  ##", "##  ##", "######",
                      "##### ", "## ## ", "##  ##", "##  ##", "##  ##", "##  ##"};
constexpr Glyph kN = {"##  ##", "### ##", "### ##", "######", "######", "## ###",
                      "## ###", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##"};

// MEMBERSHIP, ten pixel rows per letter (five rows of half blocks).
constexpr SmallGlyph kSm = {"##  ##", "######", "######", "# ## #", "#    #",
                            "#    #", "#    #", "#    #", "#    #", "#    #"};
constexpr SmallGlyph kSe = {"######", "######", "##    ", "##    ", "##### ",
                            "##### ", "##    ", "##    ", "######", "######"};
constexpr SmallGlyph kSb = {"##### ", "######", "##  ##", "##  ##", "##### ",
                            "##### ", "##  ##", "##  ##", "######", "##### "};
constexpr SmallGlyph kSr = {"##### ", "######", "##  ##", "##  ##", "######",
                            "##### ", "## ## ", "##  ##", "##  ##", "##  ##"};
constexpr SmallGlyph kSs = {" #####", "######", "##    ", "##    ", "##### ",
                            " #####", "    ##", "    ##", "######", "##### "};
constexpr SmallGlyph kSh = {"##  ##", "##  ##", "##  ##", "##  ##", "######",
                            "######", "##  ##", "##  ##", "##  ##", "##  ##"};
constexpr SmallGlyph kSi = {"######", "######", "  ##  ", "  ##  ", "  ##  ",
                            "  ##  ", "  ##  ", "  ##  ", "######", "######"};
constexpr SmallGlyph kSp = {"##### ", "######", "##  ##", "##  ##", "######",
                            "##### ", "##    ", "##    ", "##    ", "##    "};

// These are the CP437 codes for the full, upper-half, lower-half and light-shade blocks used by
// the two word renderers.
constexpr char kFull = '\xDB', kUpper = '\xDF', kLower = '\xDC', kShade = '\xB0';

// Two pixel rows per screen row; each letter gets a light-shade shadow
// column on its right where its last column is inked, then a blank column.
template <size_t N>
std::vector<std::string> HalfBlockRows(const std::vector<std::array<const char*, N>>& word) {
  // One screen row holds two pixel rows: a 12-row glyph gives 6 screen rows and a 10-row glyph
  // gives 5.
  std::vector<std::string> rows(N / 2);
  for (size_t r = 0; r < N / 2; ++r) {
    for (const auto& g : word) {
      bool last_inked = false;
      for (size_t c = 0; c < 6; ++c) {
        // The two pixels decide the character. Top only gives the upper half, bottom only gives
        // the lower half, both give a full block and neither gives a space. Only column 5 decides
        // the shadow.
        bool top = g[2 * r][c] == '#', bottom = g[2 * r + 1][c] == '#';
        rows[r] += top && bottom ? kFull : top ? kUpper : bottom ? kLower : ' ';
        if (c == 5) last_inked = top || bottom;
      }
      // Each letter takes 8 columns: its 6 pixel columns, then the shade or a space, then a space.
      rows[r] += last_inked ? kShade : ' ';
      rows[r] += ' ';
    }
  }
  return rows;
}

// The splash word: one pixel row per screen row, each pixel two columns
// wide, and a thirteenth row of light shade under each letter.
std::vector<std::string> SplashRows() {
  const std::vector<Glyph> word = {kV, kA, kR, kN};
  const std::string indent(8, ' ');
  std::vector<std::string> rows;
  for (size_t r = 0; r < 12; ++r) {
    std::string line = indent;
    for (const Glyph& g : word) {
      // Each letter is 12 columns wide plus 4 of spacing. With the 8-column indent, the four
      // letters span 8 + 4 × 16 = 72 columns.
      for (size_t c = 0; c < 6; ++c) line += std::string(2, g[r][c] == '#' ? kFull : ' ');
      line += "    ";
    }
    rows.push_back(line);
  }
  // The extra space shifts each 12-column shadow one column right of its letter, as a drop shadow.
  std::string shadow = indent + " ";
  for (size_t i = 0; i < word.size(); ++i) shadow += std::string(12, kShade) + "    ";
  rows.push_back(shadow);
  return rows;
}

// The list is indexed by month - 1, so the month from FromDayNumber must be 1..12.
constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// The box spans rows 2..12. Even rows get divider lines and odd rows get side bars only, so the
// five items land on rows 3, 5, 7, 9 and 11, the same rows kMainMenu gives MenuTo.
void DrawMenuBox(Session& s) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  const std::string line(20, '\xC4');
  con.Say(2, 0, "\xD6" + line + "\xB7");
  for (int row = 3; row <= 11; ++row) {
    if (row % 2 == 0) {
      con.Say(row, 0, "\xC7" + line + "\xB6");
    } else {
      con.Say(row, 0, "\xBA");
      con.Say(row, 21, "\xBA");
    }
  }
  con.Say(12, 0, "\xC8" + std::string(20, '\xCD') + "\xBC");
  const char* items[] = {"1  MEMBERS", "2  REPORTS", "3  CONFIGURATION", "4  MISC ROUTINES",
                         "5  EXIT"};
  for (int i = 0; i < 5; ++i) con.Say(3 + 2 * i, 2, items[i]);
}

void DrawCalendar(Session& s) {
  term::Console& con = s.con();
  s.UseColour("INVERSE2");
  con.ClearRect(term::Rect{2, 58, 11, 79});
  con.Frame(term::Rect{2, 58, 11, 79}, term::FrameStyle::kSingle);
  int32_t today = s.Today();
  sys::Ymd ymd = sys::FromDayNumber(today);
  std::string title =
      std::string("\xDD") + kMonthNames[ymd.month - 1] + " " + std::to_string(ymd.year) + "\xDE";
  // The title is centred in the 22 columns 58..79, rounded half up. For example, a 5-letter month
  // with a 4-digit year plus the two edge characters is 12 long: (22 - 12) / 2 + 0.5 = 5.5,
  // floored to 5, giving column 63.
  int col = 58 + static_cast<int>(std::floor((22.0 - static_cast<double>(title.size())) / 2 + 0.5));
  con.Say(2, col, title);
  con.Say(3, 59, "S  M  T  W  T  F  S ");
  con.Say(4, 58, "\xC3" + std::string(20, '\xC4') + "\xB4");
  int first_weekday = sys::DayOfWeek(sys::DayNumber(ymd.year, ymd.month, 1));
  int days = sys::DaysInMonth(ymd.year, ymd.month);
  for (int day = 1; day <= days; ++day) {
    // Slot 0 is the first column, under the S heading. For example, if the first of the month
    // falls in slot 3, day 10 takes slot 12: row 5 + 1 = 6, column 59 + 3 × 5 = 74.
    int slot = first_weekday + day - 1;
    int row = 5 + slot / 7;
    int day_col = 59 + 3 * (slot % 7);
    std::string text = (day < 10 ? " " : "") + std::to_string(day);
    if (day == ymd.day) {
      // UseColour returns the colour it replaced, so only today's number is drawn in WHITE.
      std::string previous = s.UseColour("WHITE");
      con.Say(row, day_col, text);
      con.SetColour(previous);
    } else {
      con.Say(row, day_col, text);
    }
  }
}

}  // namespace

// The prompts are padded to one width so the highlight bar covers the same span on each row. The
// rows match those DrawMenuBox leaves open.
const MainMenuItem kMainMenu[5] = {
    {3, "1  MEMBER         ", "     Maintain, Create, Edit & View Members   "},
    {5, "2  REPORTS        ", "Misc Reports, Form Letters, Routines & Labels"},
    {7, "3  CONFIGURATION  ", "    Set Your VARN Membership Configuration   "},
    {9, "4  MISC ROUTINES  ", "  Miscellaneous Database Management Routines "},
    {11, "5  EXIT           ", "                Exit to Dos                  "},
};

// The large word goes on rows 4..9 from column 25 and the small word on rows 17..21. The framed
// box at rows 12..14 is left empty for D_STATS, which writes the record count on row 13.
void HEADSCRN(Session& s) {
  VARN_PROC(s, "HEADSCRN");
  term::Console& con = s.con();
  s.UseColour("WHITE");
  con.ClearScreen();
  con.Say(0, 1, "VARN Membership Version 1.1    KRV LAB");
  con.Say(1, 1, "Members, dues, payments and invoices for your club -- F1 for help");
  s.UseColour("CYAN");
  std::vector<std::string> varn = HalfBlockRows<12>({kV, kA, kR, kN});
  for (size_t i = 0; i < varn.size(); ++i) con.Say(4 + static_cast<int>(i), 25, varn[i]);
  std::vector<std::string> membership =
      HalfBlockRows<10>({kSm, kSe, kSm, kSb, kSe, kSr, kSs, kSh, kSi, kSp});
  for (size_t i = 0; i < membership.size(); ++i) {
    con.Say(17 + static_cast<int>(i), 1, membership[i]);
  }
  DrawMenuBox(s);
  s.UseColour("INVERSE2");
  con.ClearRect(term::Rect{12, 25, 14, 54});
  con.Frame(term::Rect{12, 25, 14, 54}, term::FrameStyle::kDouble);
  DrawCalendar(s);
  s.UseColour("WHITE");
}

void LOGO(Session& s) {
  VARN_PROC(s, "LOGO");
  term::Console& con = s.con();
  con.ShowCursor(false);
  con.SetColour("W+/N");
  con.ClearScreen();
  con.SetColour("B+/B,B+/W");
  con.ClearRect(term::Rect{4, 1, 21, 79});
  con.Frame(term::Rect{4, 1, 21, 79}, term::FrameStyle::kDouble);
  con.SetColour("W+/B,B+/W");
  std::vector<std::string> lines = SplashRows();
  // SplashRows gives 13 lines; padding to 16, the height of the scroll window, adds three blank
  // lines. After all 16 scrolls the word rests on rows 5..17 with rows 18..20 empty.
  lines.resize(16);
  const term::Rect window{5, 2, 20, 78};
  for (const std::string& line : lines) {
    // Each pass moves the window up one row and writes the next line on its bottom row, so the
    // word rises into view.
    con.Scroll(window, 1);
    // The window spans columns 2..78, 77 columns, so each line is cut to that width.
    con.Say(20, 2, line.substr(0, 77));
    // Clearing the keyboard on each pass drops keys pressed during the animation, so they do not
    // end the one-second wait early.
    con.keyboard().Clear();
  }
  con.WaitKey(1);
  con.SetColour("W/N");
  con.ShowCursor(true);
}

void D_STATS(Session& s) {
  VARN_PROC(s, "D_STATS");
  s.areas().Select(WorkAreaNo::kMembers);
  const std::string members = DataDir(s) + "members.dbf";
  // A missing table leaves the count unpainted, as a busy one does.
  if (!sys::FileExists(members) || !USE_NET(s, members)) return;
  uint32_t count = s.areas().Current().RecCount();
  s.UseColour("INVERSE2");
  // The count is padded to 8 columns so a shorter number fully covers a longer one painted
  // earlier.
  s.con().Say(13, 28, "Member Records: " + PAD(std::to_string(count), 8));
  s.UseColour("WHITE");
}

void F_EXIT(Session& s, const term::SavedRegion& first_screen) {
  VARN_PROC(s, "F_EXIT");
  term::Console& con = s.con();
  // The area under the dialog is saved so that any answer but Yes puts the main screen back as it
  // was.
  term::SavedRegion saved = con.Save(term::Rect{7, 32, 13, 48});
  s.UseColour("RED");
  con.Frame(term::Rect{7, 32, 13, 48}, term::FrameStyle::kDouble);
  s.UseColour("WHITE");
  con.Frame(term::Rect{8, 33, 12, 47}, term::FrameStyle::kDouble);
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{9, 34, 11, 46});
  con.Frame(term::Rect{9, 34, 11, 46}, term::FrameStyle::kDouble);
  s.UseColour("WHITE");
  con.ShowCursor(true);
  con.Say(10, 35, "QUIT? (Y/N)");
  s.UseColour("RBLINK");
  // The question mark at column 39 is the one in "QUIT?", redrawn in the blinking colour.
  con.Say(10, 39, "?");
  ui::YesNo answer = ui::AskYesNo(con, 10, 42, 44, false, s.menu_settings());
  // Esc or No both count as not Yes and return to the menu loop.
  if (answer != ui::YesNo::kYes) {
    con.Restore(saved);
    return;
  }
  M_SET_OFF(s);
  con.Restore(first_screen);
  s.areas().CloseAll();
  con.ShowCursor(true);
  s.UseColour("WHITE");
  con.SetCursor(24, 0);
  con.NewLine();
  // EndProgram leaves every loop; VARNMEM catches it and returns status 0 with an empty farewell.
  throw EndProgram{0, {}};
}

}  // namespace varn::app
