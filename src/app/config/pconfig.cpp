// One configuration page: draw its window, edit its setting, then either
// save every setting or read the stored ones back.
#include <string>
#include <vector>

#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/config/config.h"
#include "app/config/locations.h"
#include "app/config/page_table.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

using config::Check;
using config::EntryKind;
using config::Page;

constexpr int kPromptCol = 5;

std::string Digits(double n) { return std::to_string(static_cast<long long>(n)); }

void DrawWindow(Session& s, const Page& p) {
  term::Console& con = s.con();
  term::Rect rect{p.top, 0, p.bottom, 79};
  s.UseColour("BLUE");
  con.ClearRect(rect);
  con.Frame(rect, term::FrameStyle::kSingle);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437(p.title), p.top);
  s.UseColour("YELLOW");
  for (size_t i = 0; i < p.explain.size() && p.explain[i] != nullptr; ++i) {
    con.Say(p.explain_row + static_cast<int>(i), p.explain_col, p.explain[i]);
  }
  s.UseColour("WHITE");
}

ui::Validity RuleOf(Session& s, Check check, const char* setting) {
  auto value = [&s, setting] { return s.Text(setting); };
  switch (check) {
    case Check::kNone:
      return nullptr;
    case Check::kNotEmpty:
      return [value] { return !ALLTRIM(value()).empty(); };
    case Check::kCustomerDir:
      return [value] { return config::CustomerLocationOk(value()); };
    case Check::kDataDir:
      return [value] { return config::DataLocationOk(value()); };
    case Check::kLetterDir:
      return [value] { return config::LetterLocationOk(value()); };
  }
  return nullptr;
}

// Text, port and copy pages: one form over the page's prompts. True when
// the read did not end with Esc.
bool EditFields(Session& s, const Page& p) {
  term::Console& con = s.con();
  ui::Form form(con);
  std::vector<const char*> texts;
  for (const config::Prompt& prompt : p.prompts) {
    if (prompt.text == nullptr) break;
    con.Say(prompt.row, kPromptCol, prompt.text);
    int col = kPromptCol + static_cast<int>(std::string_view(prompt.text).size());
    auto binding = ui::BindVariable(s.vars(), prompt.setting);
    const char* setting = prompt.setting;
    switch (p.kind) {
      case EntryKind::kPort:
        s.SetText(setting, PAD(s.Text(setting), 1));
        form.Get(prompt.row, col, std::move(binding), "9").Valid([&s, setting] {
          std::string port = s.Text(setting);
          return port == "1" || port == "2" || port == "3";
        });
        texts.push_back(setting);
        break;
      case EntryKind::kCopies:
        form.Get(prompt.row, col, std::move(binding), "9").Range(1, 6);
        break;
      default: {
        s.SetText(setting, PAD(s.Text(setting), p.width));
        ui::Field& field = form.Get(prompt.row, col, std::move(binding), p.picture);
        if (ui::Validity rule = RuleOf(s, p.check, setting)) field.Valid(std::move(rule));
        texts.push_back(setting);
      }
    }
  }
  bool accepted = form.Read() != term::key::kEsc;
  for (const char* setting : texts) s.SetText(setting, ALLTRIM(s.Text(setting)));
  return accepted;
}

bool EditYesNo(Session& s, const Page& p) {
  const config::Prompt& prompt = p.prompts[0];
  s.con().Say(prompt.row, kPromptCol, prompt.text);
  ui::MenuOptions options;
  options.variable = prompt.setting;
  ui::YesNo answer = ui::AskYesNo(s.con(), prompt.row, p.yes_col, p.no_col, s.Flag(prompt.setting),
                                  s.menu_settings(), options);
  if (answer == ui::YesNo::kEscape) return false;
  s.SetFlag(prompt.setting, answer == ui::YesNo::kYes);
  return true;
}

bool EditPrinterType(Session& s, const Page& p) {
  const config::Prompt& prompt = p.prompts[0];
  s.con().Say(prompt.row, kPromptCol, prompt.text);
  ui::PickListOptions list;
  list.rect = term::Rect{15, 39, 16, 52};
  list.entries = {"STANDARD", "LASER   "};
  list.start = ALLTRIM(s.Text(prompt.setting)) == "LASER" ? 2 : 1;
  int choice = ui::PickList(s.con(), list);
  if (choice == 0) return false;
  s.SetText(prompt.setting, ALLTRIM(list.entries[choice - 1]));
  return true;
}

// The method list, then the day of the month (methods 1 to 5) or the
// number of days (6 to 8) of the chosen method. Esc anywhere refuses all.
bool EditDueDate(Session& s) {
  term::Console& con = s.con();
  term::SavedRegion screen = con.SaveAll();
  s.UseColour("INVERSE1");
  SayMessage(s, "Esc (Exit)   F1 (Help)");
  s.UseColour("CYAN");
  con.Say(5, kPromptCol, "Select one of the following as your Default Due Date Method:");

  auto n = [&s](int method) { return Digits(var::D_DAYn(method)(s)); };
  ui::PickListOptions list;
  list.rect = term::Rect{6, 10, 15, 77};
  list.entries = {"0   On Call... (Due Dates Not Used!)",
                  "1   Each Month at a Specified Day (" + n(1) + ")",
                  "2   Every 2 Months at a Specified Day (" + n(2) + ")",
                  "3   Every 3 Months (Quarterly) at a Specified Day (" + n(3) + ")",
                  "4   Every 6 Months (Semi-annually) at a Specified Day (" + n(4) + ")",
                  "5   Every Year (Annually) at a Specified Day (" + n(5) + ")",
                  "6   Every " + n(6) + " Number of Days",
                  "7   Every " + n(7) + " Number of Days",
                  "8   Every " + n(8) + " Number of Days"};
  list.start = static_cast<int>(var::D_DAY(s));
  s.UseColour("WHITE");
  int choice = ui::PickList(con, list);
  bool accepted = choice != 0;
  if (accepted) {
    var::D_DAY.Set(s, choice);
    s.UseColour("GREEN");
    con.Say(16, kPromptCol, "Selected -> " + list.entries[choice - 1]);
    s.UseColour("WHITE");
    int method = choice - 1;
    if (method >= 1) {
      const NumVar& setting = var::D_DAYn(method);
      bool day_of_month = method <= 5;
      std::string prompt =
          day_of_month ? "Enter Day of Month (1-31): " : "Enter Number of Days Between Payments: ";
      con.Say(18, kPromptCol, prompt);
      ui::Form form(con);
      ui::Field& field =
          form.Get(18, kPromptCol + static_cast<int>(prompt.size()),
                   ui::BindVariable(s.vars(), setting.name()), day_of_month ? "99" : "9999");
      if (day_of_month) {
        field.Range(1, 31);
      } else {
        field.Valid([&s, &setting] { return setting(s) > 0; });
      }
      accepted = form.Read() != term::key::kEsc;
    }
  }
  con.Restore(screen);
  return accepted;
}

bool EditPage(Session& s, const Page& p) {
  switch (p.kind) {
    case EntryKind::kYesNo:
      return EditYesNo(s, p);
    case EntryKind::kDueDate:
      return EditDueDate(s);
    case EntryKind::kPrinterType:
      return EditPrinterType(s, p);
    default:
      return EditFields(s, p);
  }
}

}  // namespace

bool PCONFIG(Session& s, int page) {
  VARN_PROC(s, "PCONFIG");
  if (page < 1 || page > config::kPageCount) return false;
  const Page& p = config::PageOf(page);
  term::Console& con = s.con();
  con.ShowCursor(true);
  term::SavedRegion window = con.Save(term::Rect{p.top, 0, p.bottom, 79});
  DrawWindow(s, p);
  // The member number may have been advanced by another station since the
  // menu read the settings: offer the stored one.
  if (page == 4) LoadVars(s, DataSettingsFile(s));
  bool accepted = EditPage(s, p);
  if (accepted) {
    // The data copy follows D_DBLOC, so a new data directory gets its copy
    // before the start-up copy is pointed at it: a directory that cannot
    // be written fails here and leaves the start-up copy as it was.
    SaveVars(s, DataSettingsFile(s), kSettingsPattern);
    // Every start writes the start-up copy over the data copy, so a change
    // kept only in a data copy elsewhere would be lost at the next start.
    SaveVars(s, kStartupSettingsFile, kSettingsPattern);
  } else {
    LoadVars(s, DataSettingsFile(s));
  }
  con.Restore(window);
  // Moves the menu's highlight to the next entry when the list reappears.
  con.keyboard().Push(term::key::kDown);
  con.ShowCursor(false);
  return accepted;
}

}  // namespace varn::app
