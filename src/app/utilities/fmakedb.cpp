// CREATE DATABASE: a new table in the data directory from a field list
// typed into the structure browse. The list is kept in memory while it is
// typed, so no work table is left behind whatever way the tool ends; the
// table's name is claimed when it is created, so a table another station
// made meanwhile is never replaced.
#include <algorithm>
#include <string>
#include <vector>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/utilities/structure_editor.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {
namespace {

constexpr int kEntryWidth = 50;

bool HasDbf(const std::string& name) { return UPPER(name).find(".DBF") != std::string::npos; }

// Creates the table under a name that must still be free: it is claimed
// first, and every file of it removed again when the creation fails.
std::string CreateTable(const std::string& target, const std::vector<StructRow>& rows,
                        int32_t today) {
  const std::string memo = DropExtension(target) + ".DBT";
  const bool has_memo =
      std::any_of(rows.begin(), rows.end(), [](const StructRow& r) { return r.type == 'M'; });
  if (has_memo && sys::FileExists(memo)) return "A memo file of that name is there already";
  if (const std::error_code ec = sys::CreateNewFile(target); ec) return ec.message();
  try {
    table::WorkArea::Create(target, ToFields(rows), today);
  } catch (const sys::RunError& e) {
    sys::EraseFile(target);
    if (has_memo) sys::EraseFile(memo);
    return std::string(e.what()) + " " + e.subject();
  }
  return "";
}

// Checks the new table's name: not empty, ".DBF" added, not a file that
// is there already (the entry is then cleared).
bool FUNIQUE(Session& s, expr::Value* entry) {
  VARN_PROC(s, "FUNIQUE");
  std::string name = ALLTRIM(entry->text());
  if (name.empty()) {
    TTONE(s, 1212, 1);
    return false;
  }
  if (!HasDbf(name)) name += ".DBF";
  if (sys::FileExists(DataDir(s) + name) || sys::IsDirectory(DataDir(s) + name)) {
    TTONE(s, 1212, 1);
    *entry = expr::Value::Character(std::string(kEntryWidth, ' '));
    s.con().keyboard().Push(term::key::kCtrlY);
    return false;
  }
  *entry = expr::Value::Character(PAD(name, kEntryWidth));
  return true;
}

}  // namespace

void FMAKEDB(Session& s) {
  VARN_PROC(s, "FMAKEDB");
  term::Console& con = s.con();
  ToolBox(s, "BLUE", term::Rect{11, 1, 16, 78}, 16, 68);
  s.UseColour("YELLOW");
  const std::string label = "ENTER THE NAME OF THE DATABASE: ";
  con.Say(13, 7, label);
  expr::Value entry = expr::Value::Character(std::string(kEntryWidth, ' '));
  ui::Form form(con);
  form.Get(13, 7 + static_cast<int>(label.size()), ui::BindValue("XDBF", &entry), "@!S30 ")
      .Valid([&s, &entry] { return FUNIQUE(s, &entry); });
  con.ShowCursor(true);
  const int k = form.Read();
  con.ShowCursor(false);
  if (k == term::key::kEsc) return;
  const std::string name = ALLTRIM(entry.text());

  ToolBox(s, "BLUE", term::Rect{4, 15, 20, 65}, 20, 55);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ CREATE A NEW DATABASE: ") + name + term::Utf8ToCp437(" ▐"), 4);
  s.UseColour("GREEN");
  CENTER1(s, "Press Enter to edit any field...", 19);
  s.UseColour("YELLOW");
  CENTER1(s, term::Utf8ToCp437("▌ PRESS  Ctrl W  TO SAVE AND EXIT ▐"), 20);
  s.UseColour("WHITE");
  std::vector<StructRow> rows;
  StructureLook look;
  look.heading_separator = term::Utf8ToCp437("─╥─");
  look.footing_separator = term::Utf8ToCp437("─╨─");
  if (!EditStructure(s, &rows, look)) return;
  if (rows.empty()) {
    ShowFailure(s, "No fields: nothing was created", {{1212, 1}});
    return;
  }
  const std::string failure = CreateTable(DataDir(s) + name, rows, s.Today());
  if (!failure.empty()) ShowFailure(s, "Not created: " + failure, {{2323, 3}});
}

}  // namespace varn::app
