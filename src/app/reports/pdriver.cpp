/*
 * Runs the printer set-up menu: a pick list of set-up entries, most of which send a printer code
 * held in the PD_ variables. PrinterCodeBytes turns a code written as CHR(n) and quoted terms
 * joined by '+' into bytes. SendCode sends those bytes and appends them to XPSTRING, or replaces
 * XPSTRING with them. The change-printer entry browses the driver table in a free work area, and
 * F_PDRIVER handles its keys there. Enter copies a row into PD_NAME and PD_1..PD_16 and saves them
 * to PDRIVER.CFG. The Alt+P binding is removed while the menu is open and put back when it closes.
 */
#include "app/reports/pdriver.h"

#include <cctype>
#include <string>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/data/table_layouts.h"
#include "app/records/record_edit.h"
#include "app/records/table_rows.h"
#include "app/reports/report_screen.h"
#include "platform/sys/files.h"
#include "platform/sys/shell.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Set-up entries; `code` is the PD_ variable sent (0: none).
enum class Xp { kNone, kAppend, kReplace };
struct SetupEntry {
  const char* label;
  int code;
  Xp xp;
};
// The pick list numbers these from 1, so choice n is entry n - 1. Entries with code 0 are handled
// by their choice number instead of a code.
constexpr SetupEntry kSetup[] = {
    {"Eject", 0, Xp::kNone},
    {"Line feed", 1, Xp::kNone},
    {"Normal Size", 2, Xp::kAppend},
    {"Small/Condensed", 3, Xp::kAppend},
    {"Bold On", 4, Xp::kAppend},
    {"Bold Off", 5, Xp::kAppend},
    {"6 Lines per Inch", 6, Xp::kAppend},
    {"8 Lines per Inch", 7, Xp::kAppend},
    {"Print Landscape (Laser Only)", 8, Xp::kAppend},
    {"Print Portrait  (Laser Only)", 9, Xp::kAppend},
    {"Reset Printer", 10, Xp::kReplace},
    {"Print Special String 1", 11, Xp::kAppend},
    {"Print Special String 2", 12, Xp::kAppend},
    {"Print Special String 3", 13, Xp::kAppend},
    {"Print Special String 4", 14, Xp::kAppend},
    {"Print Special String 5", 15, Xp::kAppend},
    {"Run DOS Command/Program", 16, Xp::kNone},
    {"Change Default Printer", 0, Xp::kNone},
    {"Exit", 0, Xp::kNone},
};
// The 1-based positions of the last three entries.
constexpr int kRunCommand = 17, kChangePrinter = 18, kExit = 19;

// The driver table's fields in PD_1..PD_16 order (PD_NAME is NAME).
constexpr const char* kCodeFields[] = {"LINEFEED",  "NORMAL",    "SMALL",     "BOLDON",
                                       "BOLDOFF",   "_6LPI",     "_8LPI",     "PORTRAIT",
                                       "LANDSCAPE", "RESET",     "SPEC_STR1", "SPEC_STR2",
                                       "SPEC_STR3", "SPEC_STR4", "SPEC_STR5", "RUN_CMD"};

// Trims spaces only, from both ends.
std::string_view SkipBlanks(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

// One term: CHR(n) or a quoted literal. False when it is neither.
bool TermBytes(std::string_view term, std::string* out) {
  // A quoted term must open and close with the same quote and contain no other copy of it, so 'AB'
  // adds the two bytes A and B. A CHR term takes any letter case, blanks around and inside the
  // parentheses, and 1 to 3 digits no greater than 255, so "chr( 27 )" adds the byte 27.
  term = SkipBlanks(term);
  if (term.size() >= 2 && (term.front() == '"' || term.front() == '\'') &&
      term.back() == term.front()) {
    const std::string_view inner = term.substr(1, term.size() - 2);
    if (inner.find(term.front()) != std::string_view::npos) return false;
    out->append(inner);
    return true;
  }
  if (term.size() < 5 || UPPER(term.substr(0, 3)) != "CHR") return false;
  term = SkipBlanks(term.substr(3));
  if (term.size() < 3 || term.front() != '(' || term.back() != ')') return false;
  const std::string_view digits = SkipBlanks(term.substr(1, term.size() - 2));
  if (digits.empty() || digits.size() > 3) return false;
  int n = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    n = n * 10 + (c - '0');
  }
  if (n > 255) return false;
  out->push_back(static_cast<char>(n));
  return true;
}

void ShowCurrentPrinter(Session& s) {
  s.UseColour("CYAN");
  s.con().Say(20, 5, "Current printer is set to:");
  s.UseColour("WBLINK");
  // Padded to 30 columns so a shorter name overwrites a longer one.
  s.con().Say(21, 5, PAD(var::PD_NAME(s), 30));
}

// Sends a code to whatever printer is chosen now; the tone sounds either way.
void SendCode(Session& s, const SetupEntry& e) {
  // A blank or malformed code sends nothing and leaves XPSTRING as it was. Reset replaces the
  // collected string instead of adding to it.
  const std::optional<std::string> bytes = PrinterCodeBytes(var::PD_n(e.code)(s));
  if (bytes) {
    s.out().printer().Text(*bytes);
    if (e.xp == Xp::kAppend) var::XPSTRING.Set(s, var::XPSTRING(s) + *bytes);
    if (e.xp == Xp::kReplace) var::XPSTRING.Set(s, *bytes);
  }
  TTONE(s, 500, 1);
}

void RunDosCommand(Session& s) {
  // A blank command only sounds the higher tone.
  const std::string command = ALLTRIM(var::PD_n(16)(s));
  if (command.empty()) {
    TTONE(s, 1000, 1);
    return;
  }
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  con.SetCursor(0, 0);
  // The console backend is suspended while the command runs and resumed after it. The saved screen
  // is then put back.
  sys::RunCommand(command, sys::ShellHooks{[&con] { con.backend().Suspend(); },
                                           [&con] { con.backend().Resume(con.screen()); }});
  con.Restore(screen);
}

// The first free work area from the counter's on: the caller's tables stay.
int FreeArea(Session& s) {
  // Searches areas 249 and below, starting at the counter's area. With none free it falls back to
  // the counter's area.
  for (int n = static_cast<int>(WorkAreaNo::kCounter); n < 250; ++n) {
    if (s.areas().Area(n) == nullptr) return n;
  }
  return static_cast<int>(WorkAreaNo::kCounter);
}

void MakeActiveDriver(Session& s, table::WorkArea& t) {
  // A field the table lacks sets its variable to empty text. The saved file is what PDRIVER loads
  // the next time it opens.
  var::PD_NAME.Set(s, ALLTRIM(t.GetString(t.FieldIndex("NAME"))));
  for (int i = 0; i < 16; ++i) {
    const int f = t.FieldIndex(kCodeFields[i]);
    var::PD_n(i + 1).Set(s, f < 0 ? "" : ALLTRIM(t.GetString(f)));
  }
  SaveVars(s, PrinterDriverFile("PDRIVER.CFG"), kDriverPattern);
}

void DriverListHeader(Session& s) {
  s.UseColour("CYAN");
  s.con().Say(9, 5, "Current Default Printer is set to: ");
  s.UseColour("WBLINK");
  s.con().Say(9, 40, PAD(var::PD_NAME(s), 30));
}

void FEMPEDIT5(Session& s) {
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 23, 79});
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kSingle);
  s.UseColour("GREEN");
  ClearMessageRow(s);
  con.Say(24, 0, " Press   Esc  to Abort,  PgUp/PgDn  to Save and Exit");
  s.UseColour("YELLOW");
  con.Say(24, 9, "Esc");
  con.Say(24, 25, "PgUp/PgDn");
  s.UseColour("INVERSE2");
  CENTER1(s, "EDIT PRINTER DRIVER SETUP CODES - FULL SCREEN EDIT", 1);
  s.UseColour("BLUE");
  FEMPEDIT(s);
  con.Restore(screen);
}

// False when the driver table cannot be opened.
bool DriverList(Session& s) {
  term::Console& con = s.con();
  table::WorkAreas& areas = s.areas();
  const int area = FreeArea(s);
  areas.Select(area);
  // When the open fails, PDRIVER leaves its menu on the false answer.
  if (!USE_NET(s, PrinterDriverFile("PDRIVER.DBF"), false, 3)) {
    TTONE(s, 2323, 3);
    return false;
  }
  const term::SavedRegion screen = con.SaveAll();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{8, 2, 22, 77});
  con.Frame(term::Rect{1, 1, 22, 78}, term::FrameStyle::kDouble);
  std::string rule;
  // 76 rule characters plus the two tees span columns 1 to 78, the width of the double frame, and
  // are converted to the console's code page.
  for (int i = 0; i < 76; ++i) rule += "─";
  const std::string divider = term::Utf8ToCp437("╟" + rule + "╢");
  con.Say(8, 1, divider);
  con.Say(10, 1, divider);
  ClearMessageRow(s);
  s.UseColour("INVERSE1");
  con.Say(23, 0, " Esc (Exit)   Enter/Return (Make Default)   F2 (Edit)   Ctrl N (Add)");
  DriverListHeader(s);
  con.ShowCursor(true);
  s.UseColour("WHITE");
  const WorkAreaNo no = static_cast<WorkAreaNo>(area);
  ui::BrowseOptions options;
  options.rect = term::Rect{11, 2, 21, 77};
  options.columns = FieldColumns(areas, no);
  options.heading_separator = term::Utf8ToCp437("─╥─");
  options.column_separator = term::Utf8ToCp437("║");
  TableRows rows(areas, no);
  areas.Current().GoTop();
  ui::Browse browse(con, rows, std::move(options));
  // The area is selected again before every call because the edit and append routines may change
  // the selection.
  browse.Run([&s, area](int mode, int column) {
    s.areas().Select(area);
    return F_PDRIVER(s, mode, column);
  });
  con.Restore(screen);
  areas.Select(area);
  // The driver table is closed, so the caller's areas are as they were.
  areas.Close();
  return true;
}

}  // namespace

std::optional<std::string> PrinterCodeBytes(std::string_view code) {
  // Blank text gives nothing, not an empty code.
  if (SkipBlanks(code).empty()) return std::nullopt;
  std::string bytes;
  size_t start = 0;
  char quote = 0;
  // One past the end reads as a '+', so the last term is parsed like the others. A '+' inside
  // quotes does not split terms. Any bad term, including an empty one as in "CHR(27)++", discards
  // the whole code. For example, CHR(27)+"E" gives the byte 27 followed by E.
  for (size_t i = 0; i <= code.size(); ++i) {
    const char c = i < code.size() ? code[i] : '+';
    if (quote != 0) {
      if (c == quote) quote = 0;
      if (i < code.size()) continue;
      // Reached only at the end position while a quote is still open.
      return std::nullopt;  // an unclosed literal
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '+') {
      if (!TermBytes(code.substr(start, i - start), &bytes)) return std::nullopt;
      start = i + 1;
    }
  }
  return bytes;
}

std::string PrinterDriverFile(std::string_view name) {
  // A copy in the shared directory is preferred. Otherwise the bare name is used.
  const std::string shared = SharedDir() + std::string(name);
  return sys::FileExists(shared) ? shared : std::string(name);
}

int F_PDRIVER(Session& s, int mode, int /*column*/) {
  s.con().ShowCursor(false);
  table::WorkArea& t = s.areas().Current();
  if (mode != ui::kBrowseKey) {
    // At the bottom of the browse, the table moves to its last record and is read again. Other
    // non-key modes only refresh the status line.
    if (mode == ui::kBrowseAtBottom && t.RecCount() > 0) t.GoBottom();
    STATLINE2(s);
    return mode == ui::kBrowseAtBottom ? ui::kBrowseReread : ui::kBrowseContinue;
  }
  const int k = s.con().last_key();
  switch (k) {
    case key::kF2:
    // Code 141 is what the Ctrl N case pushes after a successful append, so a new row opens
    // straight into the editor.
    case 141:
      if (t.RecCount() == 0 || t.Eof()) return ui::kBrowseContinue;
      FEMPEDIT5(s);
      return ui::kBrowseReread;
    case key::kCtrlN:
      if (F_APPEND(s)) s.con().keyboard().Push(141);
      STATLINE2(s);
      return ui::kBrowseReread;
    case key::kEsc:
      return ui::kBrowseClose;
    case key::kCtrlU:
      if (t.RecCount() == 0 || t.Eof()) return ui::kBrowseContinue;
      // If the lock fails, the row's deleted mark is left unchanged.
      if (LockCurrentRecord(s)) {
        if (t.Deleted()) {
          t.Recall();
        } else {
          t.Delete();
        }
        t.Commit();
        t.Unlock();
      }
      STATLINE2(s);
      return ui::kBrowseContinue;
    case key::kEnter:
      // An empty list, or the end of it, has no driver to choose.
      if (t.RecCount() == 0 || t.Eof()) return ui::kBrowseContinue;
      MakeActiveDriver(s, t);
      DriverListHeader(s);
      s.UseColour("WHITE");
      return ui::kBrowseReread;
    default:
      return ui::kBrowseContinue;
  }
}

void BindPrinterSetupKey(Session& s) {
  // Alt+P opens this menu from any wait, and PDRIVER unbinds the key while it runs.
  s.con().keyboard().Bind(key::kAltP, [&s](const term::WaitContext&) { PDRIVER(s); });
}

void PDRIVER(Session& s) {
  VARN_PROC(s, "PDRIVER");
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  // The selected area, colour and screen are saved here and restored once the menu closes.
  const int selected = s.areas().selected();
  const std::string colour = con.colour();
  const term::SavedRegion screen = con.SaveAll();
  kb.Unbind(key::kAltP);
  s.UseColour("INVERSE1");
  ClearMessageRow(s);
  con.Say(24, 0, " Esc (Exit)");
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 1, 23, 78});
  con.Frame(term::Rect{1, 1, 23, 78}, term::FrameStyle::kDouble);
  s.UseColour("MAGENTA");
  DrawBanner(s, 2, 6, "PRINTER DRIVER");
  s.UseColour("CYAN");
  const char* help[] = {"Use this routine to set your", "printer up with one or more",
                        "of the setup strings and", "commands listed to the right."};
  for (int i = 0; i < 4; ++i) con.Say(12 + i, 5, help[i]);
  con.Say(17, 5, "Select the 'Change Printer");
  con.Say(18, 5, "Default' option to change");
  con.Say(19, 5, "printer types.");
  const std::string cfg = PrinterDriverFile("PDRIVER.CFG");
  if (sys::FileExists(cfg)) LoadVars(s, cfg);
  ShowCurrentPrinter(s);
  s.UseColour("CYAN");
  con.Say(9, 23, "Select Option");
  con.Say(9, 37, "->");
  // A driver named "NO Printer" queues 'C' and Enter. 'C' is the first letter of only one label,
  // Change Default Printer.
  if (var::PD_NAME(s).find("NO Printer") != std::string::npos) {
    kb.Push('C');
    kb.Push(key::kEnter);
  }
  ui::PickListOptions list;
  list.rect = term::Rect{9, 40, 22, 74};
  for (const SetupEntry& e : kSetup) list.entries.push_back(e.label);
  for (;;) {
    s.UseColour("WHITE");
    const int choice = ui::PickList(con, list);
    // Choice 0 and Exit both leave the menu. list.start keeps the highlight on the last choice.
    if (choice == 0 || choice == kExit) break;
    list.start = choice;
    // Eject has no code and ejects the printer directly.
    if (choice == 1) {
      s.out().printer().Eject();
    } else if (choice == kRunCommand) {
      RunDosCommand(s);
    } else if (choice == kChangePrinter) {
      if (!DriverList(s)) break;
    } else {
      // choice - 1 turns the 1-based choice into the entry's index.
      SendCode(s, kSetup[choice - 1]);
    }
    ShowCurrentPrinter(s);
  }
  BindPrinterSetupKey(s);
  kb.Push(key::kDown);
  kb.Push(key::kUp);
  con.Restore(screen);
  con.SetColour(colour);
  s.areas().Select(selected);
}

}  // namespace varn::app
