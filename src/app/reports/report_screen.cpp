/*
 * Draws the small screen pieces of the report menu's dialogs. Banners are built row by row from
 * the five-row glyph table. The progress glass is drawn empty by FHGLASS3(s) and then refilled by
 * FHGLASS3(s, count, total), which only repaints the bulbs' insides and the neck, so the empty
 * glass must be drawn first. OKGROUP and FOKMEM1 seek a code in whatever table and order are
 * selected and sound a tone; RegisterReportFunctions exposes them to the expression language as
 * one-argument logical functions. F_INFO fills an eight-row panel from CurrentMember and the
 * MEMBERS area.
 */
#include "app/reports/report_screen.h"

#include <algorithm>
#include <string>

#include "app/base/area_names.h"
#include "app/base/helpers.h"
#include "app/billing/print_blocks.h"
#include "app/data/record_fields.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"
#include "platform/term/cp437.h"

namespace varn::app {
namespace {

constexpr char kBlock = '\xDB';  // full block
constexpr char kShade = '\xB0';  // light shade
constexpr char kLower = '\xDC';  // lower half block
constexpr char kUpper = '\xDF';  // upper half block

// Five rows of three columns per character; '#' marks a block.
struct Glyph {
  // Each glyph is three columns wide; DrawBanner adds one blank column between letters.
  char c;
  const char* rows[5];
};
// Characters missing from this table, the blank among them, make FindGlyph return nullptr, and
// DrawBanner then draws three blanks.
constexpr Glyph kGlyphs[] = {
    {'A', {"###", "# #", "###", "# #", "# #"}}, {'B', {"## ", "# #", "## ", "# #", "## "}},
    {'C', {"###", "#  ", "#  ", "#  ", "###"}}, {'D', {"## ", "# #", "# #", "# #", "## "}},
    {'E', {"###", "#  ", "## ", "#  ", "###"}}, {'F', {"###", "#  ", "## ", "#  ", "#  "}},
    {'G', {"###", "#  ", "# #", "# #", "###"}}, {'H', {"# #", "# #", "###", "# #", "# #"}},
    {'I', {"###", " # ", " # ", " # ", "###"}}, {'J', {"  #", "  #", "  #", "# #", "###"}},
    {'K', {"# #", "# #", "## ", "# #", "# #"}}, {'L', {"#  ", "#  ", "#  ", "#  ", "###"}},
    {'M', {"# #", "###", "###", "# #", "# #"}}, {'N', {"## ", "# #", "# #", "# #", "# #"}},
    {'O', {"###", "# #", "# #", "# #", "###"}}, {'P', {"###", "# #", "###", "#  ", "#  "}},
    {'Q', {"###", "# #", "# #", "###", "  #"}}, {'R', {"###", "# #", "## ", "# #", "# #"}},
    {'S', {"###", "#  ", "###", "  #", "###"}}, {'T', {"###", " # ", " # ", " # ", " # "}},
    {'U', {"# #", "# #", "# #", "# #", "###"}}, {'V', {"# #", "# #", "# #", "# #", " # "}},
    {'W', {"# #", "# #", "###", "###", "# #"}}, {'X', {"# #", "# #", " # ", "# #", "# #"}},
    {'Y', {"# #", "# #", " # ", " # ", " # "}}, {'Z', {"###", "  #", " # ", "#  ", "###"}},
    {'0', {"###", "# #", "# #", "# #", "###"}}, {'1', {" # ", "## ", " # ", " # ", "###"}},
    {'2', {"###", "  #", "###", "#  ", "###"}}, {'3', {"###", "  #", " ##", "  #", "###"}},
    {'4', {"# #", "# #", "###", "  #", "  #"}}, {'5', {"###", "#  ", "###", "  #", "###"}},
    {'6', {"###", "#  ", "###", "# #", "###"}}, {'7', {"###", "  #", "  #", "  #", "  #"}},
    {'8', {"###", "# #", "###", "# #", "###"}}, {'9', {"###", "# #", "###", "  #", "###"}},
    {'#', {"# #", "###", "# #", "###", "# #"}}, {'-', {"   ", "   ", "###", "   ", "   "}},
    {'.', {"   ", "   ", "   ", "   ", " # "}},
};

// Upper-cases first, so "view" draws as "VIEW". It searches the table linearly.
const Glyph* FindGlyph(char c) {
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : kGlyphs) {
    if (g.c == c) return &g;
  }
  return nullptr;
}

// The glass walls stand at columns 57 and 72, so every fill clears these fourteen columns between
// them.
constexpr int kGlassLeft = 58, kGlassRight = 71;  // inside of both bulbs

// An empty range draws nothing. FHGLASS3 relies on this at levels 0 and 5: level 0 calls Fill(3,
// 2) and draws nothing.
void Fill(Session& s, int top, int bottom, const char* colour) {
  if (bottom < top) return;
  s.UseColour(colour);
  s.con().ClearRect(term::Rect{top, kGlassLeft, bottom, kGlassRight});
}

// A hit always plays 66 Hz; only the length of the hit and the pitch and length of the miss vary
// per caller.
void Tones(Session& s, bool found, double miss_hz, double miss_ticks, double hit_ticks) {
  if (found) {
    TTONE(s, 66, hit_ticks);
  } else {
    TTONE(s, miss_hz, miss_ticks);
  }
}

// With no area selected the seek counts as not found, so the miss tone sounds.
bool SeekHere(Session& s, std::string_view key) {
  table::WorkArea* t = s.areas().Area();
  return t != nullptr && t->Seek(key);
}

}  // namespace

// Three columns per character plus a one-column gap, without the gap after the last. "VIEW REPORT"
// is 11 characters, so 44 - 1 = 43, and VIEWRPT centres it at (80 - 43) / 2 = 18.
int BannerWidth(std::string_view text) { return static_cast<int>(text.size()) * 4 - 1; }

void DrawBanner(Session& s, int row, int col, std::string_view text) {
  for (int r = 0; r < 5; ++r) {
    std::string line;
    for (char c : text) {
      const Glyph* g = FindGlyph(c);
      for (int i = 0; i < 3; ++i) line += g != nullptr && g->rows[r][i] == '#' ? kBlock : ' ';
      line += ' ';
    }
    // Drops the gap after the last letter so the width equals BannerWidth; empty text writes empty
    // rows.
    if (!line.empty()) line.pop_back();
    s.con().Say(row + r, col, line);
  }
}

// Layout: the top edge is on row 1 and the upper bulb is rows 3-7, filled red (the sand). The neck
// is rows 8-11 with an opening at columns 64-65. The lower bulb is rows 12-16 with labels from
// 100% down to 20%. The base is rows 17-19, and a shade runs down column 74 and along row 20.
void FHGLASS3(Session& s) {
  term::Console& con = s.con();
  s.UseColour("W+/N");
  const std::string wall(16, kBlock);
  con.Say(1, 56, std::string(18, kLower));
  con.Say(2, 57, wall);
  for (int r = 3; r <= 16; ++r) {
    con.Say(r, 56, " ");
    con.Say(r, 57, std::string(1, kBlock));
    con.Say(r, 72, std::string(1, kBlock));
    con.Say(r, 73, " ");
  }
  std::string neck_row = wall;
  // Indexes 7 and 8 of a row starting at column 57 are columns 64 and 65, the opening the sand
  // falls through.
  neck_row[7] = neck_row[8] = ' ';
  con.Say(8, 57, neck_row);
  con.Say(11, 57, neck_row);
  for (int r = 9; r <= 10; ++r) {
    con.Say(r, 57, " ");
    con.ClearRect(term::Rect{r, 57, r, 72});
    con.Say(r, 63, std::string(1, kBlock) + "  " + kBlock);
  }
  con.ClearRect(term::Rect{12, kGlassLeft, 16, kGlassRight});
  const char* labels[] = {"100%", "80%", "60%", "40%", "20%"};
  for (int i = 0; i < 5; ++i) con.Say(12 + i, kGlassLeft, labels[i]);
  con.Say(17, 56, std::string(18, kBlock));
  con.Say(18, 56, std::string(1, kBlock));
  con.Say(18, 73, std::string(1, kBlock));
  con.Say(19, 56, std::string(18, kUpper));
  s.UseColour("N/R");
  con.Say(18, 57, " PROGRESS GLASS ");
  s.UseColour("W+/N");
  for (int r = 2; r <= 20; ++r) con.Say(r, 74, std::string(1, kShade));
  con.Say(20, 57, std::string(18, kShade));
  Fill(s, 3, 7, "W+/R");
  s.UseColour("W+/N");
}

// The factor 5.1 rather than 5 lets a count just short of the total still reach 5: for 99 of 100,
// 0.99 * 5.1 = 5.049, which gives 5, while 50 of 100 gives 2.55, which gives 2. The clamp keeps
// counts above the total at 5.
int GlassLevel(double count, double total) {
  if (total <= 0) return 0;
  return std::clamp(static_cast<int>(count / total * 5.1), 0, 5);
}

// Level h empties upper rows 3..2+h, blanks the neck and lower opening at column 64 from row 8 to
// 16-h, and fills lower rows 17-h..16 red. For h = 2 that is rows 3-4 emptied, rows 8-14 blanked
// and rows 15-16 red; the red fill clears the percentage labels it covers.
void FHGLASS3(Session& s, double count, double total) {
  const int h = GlassLevel(count, total);
  Fill(s, 3, 2 + h, "W+/N");
  s.UseColour("W+/N");
  for (int r = 8; r <= 16 - h; ++r) s.con().Say(r, 64, "  ");
  Fill(s, 17 - h, 16, "W+/R");
  s.UseColour("W+/N");
}

// The caller must have selected the table and order to search; AskCodeFilter checks group codes
// this way. A miss sounds 2222 Hz for one tick.
bool OKGROUP(Session& s, std::string_view code) {
  const bool found = SeekHere(s, code);
  Tones(s, found, 2222, 1, 1);
  return found;
}

// A successful seek leaves the record pointer on the member, so the caller can read it afterwards.
bool FOKMEM1(Session& s, std::string_view member) {
  const bool found = SeekHere(s, member);
  Tones(s, found, 2323, 2, 0.5);
  return found;
}

// Names already in the registry are skipped, so calling this again adds nothing. Each function
// takes exactly one argument and returns a logical. A non-character argument is sought as an empty
// code. The callbacks hold a reference to `s`, so the session must outlive the registry entries.
void RegisterReportFunctions(Session& s) {
  expr::FunctionRegistry& fns = s.functions();
  auto add = [&](const char* name, bool (*check)(Session&, std::string_view)) {
    if (fns.Find(name) != nullptr) return;
    fns.Register(
        name, expr::FunctionSpec{[&s, check](const expr::Arguments& args, expr::Value& out) {
                                   const std::string code = args.size() > 0 && args[0].IsCharacter()
                                                                ? args[0].text()
                                                                : std::string();
                                   out = expr::Value::Logical(check(s, code));
                                 },
                                 1, 1, 'L', false});
  };
  add("OKGROUP", OKGROUP);
  add("FOKMEM1", FOKMEM1);
}

// Restores the caller's colour, which UseColour returned, at the end. Text fields are cut to their
// panel widths, and only the last digit of the payment method is shown.
void F_INFO(Session& s) {
  term::Console& con = s.con();
  const std::string colour = s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 8, 79});
  con.Frame(term::Rect{1, 0, 8, 79}, term::FrameStyle::kDouble);
  s.UseColour("GREEN");
  con.Say(2, 2, "Member:               Name:");
  con.Say(3, 2, "Phone #1:                                                     Date:");
  con.Say(4, 2, "Phone #2:                                                    Class:");
  con.Say(5, 2, "Group:           Method:                                      Type:");
  con.Say(6, 2, "Last:           Next:                 Dues:             Balance:");
  con.Say(7, 2, "Comment:");
  s.UseColour("INVERSE");
  CENTER1(s, "MEMBER INFORMATION", 1);
  const MemberInfo m = CurrentMember(s);
  if (m.active) {
    s.UseColour("WHITE");
    con.Say(7, 64, "  <ACTIVE>  ");
  } else {
    s.UseColour("WBLINK");
    con.Say(7, 64, "<NOT ACTIVE>");
  }
  s.UseColour("WHITE");
  std::string name = ALLTRIM(m.name);
  // The first name is added in parentheses only when it is not blank.
  if (!ALLTRIM(m.firstname).empty()) name += " (" + ALLTRIM(m.firstname) + ")";
  con.Say(2, 10, m.member.substr(0, 12));
  con.Say(2, 30, PAD(name, 48));
  con.Say(3, 12, m.phone1.substr(0, 14));
  con.Say(4, 12, m.phone2.substr(0, 14));
  con.Say(3, 30, m.address1.substr(0, 30));
  con.Say(4, 30, m.address2.substr(0, 30));
  con.Say(3, 70, sys::ToMdy(m.date));
  con.Say(4, 70, m.cls.substr(0, 8));
  con.Say(5, 70, m.type.substr(0, 8));
  con.Say(5, 9, m.group.substr(0, 8));
  con.Say(5, 27, std::to_string(m.pmethod % 10));
  con.Say(5, 30, PAD(CityLine(m, 33), 33));
  con.Say(6, 8, sys::ToMdy(m.lastdate));
  con.Say(6, 24, sys::ToMdy(m.nextdate));
  con.Say(6, 46, Amount(m.dues));
  con.Say(6, 67, Amount(m.balance));
  const table::WorkArea* a = s.areas().Area(WorkAreaNo::kMembers);
  // The comment is read straight from MEMBERS. It is skipped when the area is closed, when it has
  // no comment field (index -1) or when it stands at end of file.
  const int comment = a == nullptr ? -1 : MemberFieldsOf(*a).comment.index();
  if (comment >= 0 && !a->Eof()) con.Say(7, 11, a->GetString(comment).substr(0, 50));
  con.SetColour(colour);
}

}  // namespace varn::app
