// Big labels: one per Enter from a member browse, each line centred in a
// label of the height, width and position kept in BIGLABEL.CFG, with the
// organisation's return address when asked for.
#include <string>
#include <string_view>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/billing/print_blocks.h"
#include "app/labels/labels.h"
#include "app/records/finder.h"
#include "app/records/table_rows.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_screen.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/mem_file.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

namespace key = term::key;

// The layout, kept in memory under these names and saved as "LAB_*".
constexpr FlagVar kLabFlag{"LAB_FLAG"}, kLabAttn{"LAB_ATTN"};
// These names live in the session's variables; SaveLayout writes every "LAB_*" variable to
// BIGLABEL.CFG, and the layout form edits them in place.
constexpr NumVar kLabLines{"LAB_LINES"}, kLabWidth{"LAB_WIDTH"}, kLabColumn{"LAB_COLUMN"},
    kLabCos{"LAB_COS"}, kLabAds{"LAB_ADS"};

// The defaults, also used when BIGLABEL.CFG is missing or fails LayoutValid.
struct Layout {
  bool flag = true, attn = true;
  int lines = 18, width = 40, column = 0, cos = 5, ads = 12;
};

Layout InMemory(const Session& s) {
  Layout l;
  l.flag = kLabFlag(s);
  l.attn = kLabAttn(s);
  l.lines = static_cast<int>(kLabLines(s));
  l.width = static_cast<int>(kLabWidth(s));
  l.column = static_cast<int>(kLabColumn(s));
  l.cos = static_cast<int>(kLabCos(s));
  l.ads = static_cast<int>(kLabAds(s));
  return l;
}

void Remember(Session& s, const Layout& l) {
  kLabFlag.Set(s, l.flag);
  kLabAttn.Set(s, l.attn);
  kLabLines.Set(s, l.lines);
  kLabWidth.Set(s, l.width);
  kLabColumn.Set(s, l.column);
  kLabCos.Set(s, l.cos);
  kLabAds.Set(s, l.ads);
}

// The rules of the layout form, all seven together: a label has lines and
// width, both starting lines leave room for four lines below them, and
// every value fits its two-digit field.
bool LayoutValid(const Layout& l) {
  // The two-digit limit matches the "99" pictures the layout form uses for the numeric fields.
  auto two_digits = [](int v) { return v >= 0 && v <= 99; };
  return two_digits(l.lines) && two_digits(l.width) && two_digits(l.column) && two_digits(l.cos) &&
         two_digits(l.ads) && l.lines > 0 && l.width > 0 && l.cos > 0 && l.cos < l.lines - 4 &&
         l.ads > 0 && l.ads < l.lines - 4;
}

std::string LayoutFile(Session& s) { return DataDir(s) + "BIGLABEL.CFG"; }

void SaveLayout(Session& s) { SaveVars(s, LayoutFile(s), "LAB_*"); }

// The layout from BIGLABEL.CFG: the defaults first, then only the seven
// layout names, each when it has its own type. A damaged file or values
// that break the rules leave the defaults, and row 24 says so.
void LoadLayout(Session& s) {
  // Starts from the defaults, so any name missing from the file, or of the wrong type, keeps its
  // default.
  Layout l;
  bool valid = true;
  try {
    expr::VariableStore file;
    table::LoadMemFile(file, sys::ResolveDosPath(LayoutFile(s)));
    auto flag = [&file](const char* name, bool* out) {
      const expr::Value* v = file.Find(name);
      if (v != nullptr && v->IsLogical()) *out = v->logical();
    };
    auto number = [&file](const char* name, int* out) {
      const expr::Value* v = file.Find(name);
      if (v != nullptr && v->IsNumeric()) {
        // Numbers outside plus or minus 1000 become -1, which fails the 0 to 99 check, so the
        // whole layout falls back to the defaults.
        const double n = v->number();
        *out = n >= -1000 && n <= 1000 ? static_cast<int>(n) : -1;
      }
    };
    flag(kLabFlag.name(), &l.flag);
    flag(kLabAttn.name(), &l.attn);
    number(kLabLines.name(), &l.lines);
    number(kLabWidth.name(), &l.width);
    number(kLabColumn.name(), &l.column);
    number(kLabCos.name(), &l.cos);
    number(kLabAds.name(), &l.ads);
    valid = LayoutValid(l);
  } catch (const sys::RunError&) {
    valid = false;
  }
  if (!valid) {
    l = Layout{};
    const term::SavedRegion row = SaveMessageRow(s);
    SayMessageIn(s, "RBLINK", "Label layout in BIGLABEL.CFG not valid: defaults used", 1);
    TTONE(s, 2323, 3);
    s.con().WaitKey(3);
    s.con().Restore(row);
  }
  // The layout, loaded or default, always replaces the session's LAB_* values.
  Remember(s, l);
}

// Ends the print job of one action, so a printer behind a print command
// acts at once; the printer chosen stays chosen.
void EndJob(Session& s) {
  // Output goes back to the screen after every action, so later screen output never reaches the
  // printer.
  s.out().set_route(print::Route::kScreen);
  s.out().set_console(true);
  print::Printer& printer = s.out().printer();
  const std::string chosen = printer.selection();
  // For an "LPT" port the printer is closed; for ports other than 1 the same port is selected
  // again after closing. Any other selection is only flushed.
  if (chosen.size() == 4 && chosen.starts_with("LPT")) {
    printer.Close();
    if (chosen[3] != '1') printer.SelectPort(chosen[3] - '0');
  } else {
    printer.Flush();
  }
}

// Set while the printer set-up codes of this visit of the big-label menu
// have not gone out yet.
constexpr FlagVar kCodesDue{"XLABCODES"};

// Every printed action starts here, and EndJob undoes the routing afterwards.
void ToPrinter(Session& s) {
  s.out().set_console(false);
  s.out().set_route(print::Route::kPrinter);
  // The set-up codes go out once, ahead of the first thing printed; the
  // head then counts as the top of the label, so nothing moves.
  if (kCodesDue.Exists(s) && kCodesDue(s)) {
    kCodesDue.Set(s, false);
    const std::string codes = var::XPSTRING(s);
    if (!codes.empty()) {
      print::Printer& printer = s.out().printer();
      printer.Text(codes);
      printer.SetPosition(printer.row(), 0);
    }
  }
}

// What the addressee block of one label shows.
struct Addressee {
  std::string name, firstname, address1, second, third;
};

// With no second address line, the city line moves up into `second` and `third` stays empty, so no
// blank line is left between the address lines.
Addressee MemberAddressee(const MemberInfo& m) {
  Addressee a;
  a.name = ALLTRIM(m.name);
  a.firstname = ALLTRIM(m.firstname);
  a.address1 = ALLTRIM(m.address1);
  const std::string city = BigLabelCityLine(m);
  const bool addr2 = !ALLTRIM(m.address2).empty();
  a.second = addr2 ? ALLTRIM(m.address2) : city;
  a.third = addr2 ? city : "";
  return a;
}

void PrintBigLabel(Session& s, const Addressee& a) {
  const Layout l = InMemory(s);
  ToPrinter(s);
  print::Printer& printer = s.out().printer();
  auto centred = [&](const std::string& text) { PCENTER2A(s, text, 1, l.width, l.column); };
  for (int i = 0; i < l.lines;) {
    ++i;
    if (l.flag && i == l.cos) {
      // The return address comes from the session's D_* variables, which BIGLABEL loads from the
      // data settings file.
      const std::string addr2 = ALLTRIM(var::D_ADDR2(s)), city = ALLTRIM(var::D_CITY(s));
      centred(ALLTRIM(var::D_NAME(s)));
      centred(ALLTRIM(var::D_ADDR1(s)));
      centred(addr2.empty() ? city : addr2);
      centred(addr2.empty() ? "" : city);
      i += 3;
    } else if (i == l.ads) {
      centred(a.name);
      if (l.attn && !a.firstname.empty()) {
        centred(a.firstname);
        ++i;
      }
      centred(a.address1);
      centred(a.second);
      centred(a.third);
      i += 3;
    } else {
      // A blank line: only moves the print head down one row.
      printer.Place(printer.row() + 1, 0, "");
    }
  }
  EndJob(s);
}

void DrawBigScreen(Session& s) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  con.Frame(term::Rect{14, 1, 23, 78}, term::FrameStyle::kDouble);
  s.UseColour("WHITE");
  DrawBanner(s, 2, 3, "BIG");
  DrawBanner(s, 9, 3, "LABELS");
  s.UseColour("INVERSE2");
  const char* picture[] = {
      "│■│┌───────────────────────────────┐│■│", "│■││     Your Association Name     ││■│",
      "│■││      12345 Orange Street      ││■│", "│■││         Suite 100A            ││■│",
      "│■││    Anyplace, ST 12345-1234    ││■│", "│■│├───────────────────────────────┤│■│",
      "│■││    Member Name Goes Here      ││■│", "│■││      Address Line Here        ││■│",
      "│■││    Another Address Line       ││■│", "│■││      City, State, ZIP         ││■│",
      "│■│└───────────────────────────────┘│■│", "│■│┌───────────────────────────────┐│■│",
      "│■││        Joe Q. Member          ││■│"};
  for (int r = 0; r < 13; ++r) con.Say(1 + r, 39, term::Utf8ToCp437(picture[r]));
}

void PrintFromBrowse(Session& s) {
  term::Console& con = s.con();
  // If the member table cannot be opened, the browse does not start.
  if (!OpenMembersForReport(s)) return;
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{14, 0, 24, 79});
  con.Frame(term::Rect{14, 1, 21, 78}, term::FrameStyle::kDouble);
  s.UseColour("INVERSE1");
  con.ClearRect(term::Rect{22, 0, 23, 79});
  con.Say(22, 0, "Esc (Exit)   F1 (Help)   Enter/Return (Print)");
  con.Say(23, 2, "Find: F5(Member)  F6(Name)  F7(Firstname)  F8(Phone)  F9(Zipcode)  F10(Group)");
  s.UseColour("BLUE");
  con.ShowCursor(true);
  table::WorkAreas& areas = s.areas();
  ui::BrowseOptions options;
  options.rect = term::Rect{15, 2, 20, 77};
  options.columns = FieldColumns(areas, WorkAreaNo::kMembers);
  options.heading_separator = term::Utf8ToCp437("─╥─");
  options.column_separator = term::Utf8ToCp437(" ║ ");
  TableRows rows(areas, WorkAreaNo::kMembers);
  ui::Browse browse(con, rows, std::move(options));
  // Each browse event goes to LABFUNCT, which decides whether the browse continues, rereads or
  // closes.
  browse.Run([&s](int mode, int column) { return LABFUNCT(s, mode, column); });
  areas.Select(WorkAreaNo::kMembers);
  areas.Close();
}

}  // namespace

void PCENTER2A(Session& s, std::string_view text, int rows, int width, int column) {
  print::Printer& printer = s.out().printer();
  // A line wider than the label is cut to it rather than spilling left of
  // the label's column.
  if (static_cast<int>(text.size()) > width) text = text.substr(0, static_cast<size_t>(width));
  // Text is centred inside the label's width, offset by its column. For example, "Sample Label"
  // (12 characters), width 40 and column 0 gives column 14. Empty text goes to column 0.
  const int col = text.empty() ? 0 : column + (width - static_cast<int>(text.size())) / 2;
  printer.Place(printer.row() + rows, col, text);
}

void PRINTLAB(Session& s) {
  VARN_PROC(s, "PRINTLAB");
  PrintBigLabel(s, MemberAddressee(CurrentMember(s)));
}

int LABFUNCT(Session& s, int mode, int /*column*/) {
  VARN_PROC(s, "LABFUNCT");
  term::Keyboard& kb = s.con().keyboard();
  // Any event other than a key releases the Up and Down bindings, refreshes the status line and
  // lets the browse go on.
  if (mode != ui::kBrowseKey) {
    kb.Unbind(key::kUp);
    kb.Unbind(key::kDown);
    STATLINE2(s);
    return ui::kBrowseContinue;
  }
  const int k = s.con().last_key();
  table::WorkArea& t = s.areas().Current();
  if (k <= key::kF5 && k >= key::kF10) {
    FINDER(s, 3);
    STATLINE2(s);
    return ui::kBrowseReread;
  }
  // Typed data keys start an incremental find, but only when there is a current record.
  if (ISDATA(k) && t.RecCount() > 0 && !t.Eof()) {
    FINDERX(s);
    STATLINE2(s);
    return ui::kBrowseReread;
  }
  if (k == key::kEsc) return ui::kBrowseClose;
  // An empty table has no member to print.
  if (k == key::kEnter && t.RecCount() > 0 && !t.Eof()) PRINTLAB(s);
  return ui::kBrowseContinue;
}

void LABELCON(Session& s) {
  VARN_PROC(s, "LABELCON");
  term::Console& con = s.con();
  // The whole screen is restored after the form closes, along with the colour that was in use.
  const term::SavedRegion saved = con.SaveAll();
  const std::string colour = s.UseColour("BLUE");
  con.ClearRect(term::Rect{8, 5, 20, 74});
  con.Frame(term::Rect{8, 5, 20, 74}, term::FrameStyle::kDouble);
  // Loads the saved layout into the session variables that the form then edits.
  LoadLayout(s);
  for (;;) {
    s.UseColour("WHITE");
    con.ClearRect(term::Rect{9, 10, 19, 73});
    struct Prompt {
      const char* text;
      const char* name;
      const char* picture;
    };
    const Prompt prompts[] = {{"   Print Your Association Address: ", kLabFlag.name(), "Y"},
                              {"                  Print Firstname: ", kLabAttn.name(), "Y"},
                              {"        Number of Lines per Label: ", kLabLines.name(), "99"},
                              {"      Label Width (for centering): ", kLabWidth.name(), "99"},
                              {"                  Starting Column: ", kLabColumn.name(), "99"},
                              {"   Starting Line For Your Address: ", kLabCos.name(), "99"},
                              {"      Starting Line For Addressee: ", kLabAds.name(), "99"}};
    ui::Form form(con);
    int row = 9;
    for (const Prompt& p : prompts) {
      con.Say(row, 10, p.text);
      ui::Field& f = form.Get(row, 10 + static_cast<int>(std::string_view(p.text).size()),
                              ui::BindVariable(s.vars(), p.name), p.picture);
      const std::string name = p.name;
      if (name == kLabLines.name() || name == kLabWidth.name()) {
        // Only lines and width are checked per field; the other rules depend on several values, so
        // they are checked once after the form is read.
        f.Valid([&s, name] { return s.Num(name) > 0; });
      }
      ++row;
    }
    if (form.Read() == key::kEsc) {
      // Esc discards the edits by reloading the layout from the file.
      LoadLayout(s);
      break;
    }
    // The starting lines depend on the label's length: checked together,
    // so no layout that breaks the rules is ever saved.
    if (!LayoutValid(InMemory(s))) {
      const term::SavedRegion message = SaveMessageRow(s);
      SayMessageIn(s, "RBLINK",
                   "Starting lines must be above 0 and below the Number of Lines per Label - 4", 1);
      TTONE(s, 2323, 3);
      con.WaitKey(3);
      con.Restore(message);
      continue;
    }
    // The layout is saved before the sample, so the sample shows exactly what is stored.
    SaveLayout(s);
    s.UseColour("WHITE");
    con.Say(17, 10, "Print Sample?  (Y/N)");
    const ui::YesNo sample = ui::AskYesNo(con, 17, 26, 28, false, s.menu_settings());
    if (sample == ui::YesNo::kYes) {
      Addressee a;
      a.name = "Sample Label";
      a.firstname = "FirstName Line";
      a.address1 = "Address Line 1";
      a.second = "Address Line 2";
      a.third = "City, State, Zip";
      PrintBigLabel(s, a);
    }
    s.UseColour("WHITE");
    con.Say(19, 10, "Exit?  (Y/N)");
    if (ui::AskYesNo(con, 19, 18, 20, true, s.menu_settings()) == ui::YesNo::kYes) break;
  }
  con.Restore(saved);
  con.SetColour(colour);
}

void BIGLABEL(Session& s) {
  VARN_PROC(s, "BIGLABEL");
  term::Console& con = s.con();
  DrawBigScreen(s);
  // The data settings are loaded first, so the return address is available to PrintBigLabel.
  LoadVars(s, DataSettingsFile(s));
  // Arms the one-time printer set-up codes for this visit of the menu.
  kCodesDue.Set(s, true);
  // With no layout file, the defaults are written, so a file exists afterwards.
  if (!sys::FileExists(LayoutFile(s))) {
    Remember(s, Layout{});
    SaveLayout(s);
  } else {
    LoadLayout(s);
  }
  s.UseColour("GREEN");
  con.Say(24, 1, "Esc (Exit)");
  s.UseColour("WHITE");
  con.Say(24, 1, "Esc");
  con.Say(15, 2, "Select Label Option ->");
  ui::PickListOptions menu;
  menu.rect = term::Rect{15, 25, 18, 60};
  menu.entries = {"Print Member Label(s)", "Label Configuration", "Line Feed", "Exit"};
  for (;;) {
    con.ShowCursor(true);
    s.UseColour("WHITE");
    const int choice = ui::PickList(con, menu);
    if (choice == 0) {
      // Esc does not leave the menu; it starts the next pick on "Exit", so one more Enter leaves.
      menu.start = 4;  // Esc only moves the highlight: "Exit" leaves
      continue;
    }
    // The next pick starts on the entry just used.
    menu.start = choice;
    if (choice == 4) break;
    // Each action may draw over the menu screen, so the screen is saved here and restored after
    // the action.
    const term::SavedRegion screen = con.SaveAll();
    if (choice == 1) {
      PrintFromBrowse(s);
    } else if (choice == 2) {
      LABELCON(s);
    } else {
      // Line Feed sends one blank line through the same routing, so the first feed still carries
      // the set-up codes.
      ToPrinter(s);
      print::Printer& printer = s.out().printer();
      printer.Place(printer.row() + 1, 0, "");
      EndJob(s);
    }
    con.Restore(screen);
  }
  s.areas().Select(WorkAreaNo::kMembers);
  s.out().set_route(print::Route::kScreen);
  s.out().set_console(true);
  s.out().printer().Close();
  s.areas().CloseAll();
  // Clears the flag, so no later print outside this menu sends the set-up codes.
  kCodesDue.Set(s, false);
}

}  // namespace varn::app
