/*
 * Reads table and file names, with a directory picker for names not typed in full. AskTableName
 * reads the entry through ReadEntry, using FDBF1 as its check. FDBF1 accepts a name that exists,
 * with or without ".DBF". Otherwise it opens PickFile, over the files matching the typed pattern
 * or over every .DBF file in the data directory, and writes the chosen name back into the entry.
 * AskFileName has no check: an empty entry opens the picker over the current directory. PickFile
 * saves the screen and colour before the picker and restores them after it.
 */
#include "app/utilities/name_entry.h"

#include <cstdio>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/help/help.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Width of the entry variables. FDBF1 pads each name it writes back to this width.
constexpr int kEntryWidth = 50;
// Lowest row of the picker frame. A longer list scrolls inside it and shows "More".
constexpr int kLastPickerRow = 22;

std::string Repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// The segments of 14, 12 and 10 plus four corner or joint characters make 40 columns. That fills
// the frame from column 10 to 49, and the joints fall where PickerLine puts its "│" separators.
std::string Rule(const char* left, const char* mid, const char* right) {
  return term::Utf8ToCp437(std::string(left) + Repeat("─", 14) + mid + Repeat("─", 12) + mid +
                           Repeat("─", 10) + right);
}

// One picker line: the name in 12, its size and the date of the last change.
std::string PickerLine(const sys::DirEntry& e) {
  // The size is right-aligned in 10 characters, so the sizes line up under SIZE.
  char size[16];
  std::snprintf(size, sizeof size, "%10lld", static_cast<long long>(e.size));
  return PAD(e.name, 12) + term::Utf8ToCp437("  │ ") + size + term::Utf8ToCp437(" │ ") +
         sys::ToMdy(e.date);
}

void DrawPicker(Session& s, int last_row, bool more, const PickerLook& look) {
  term::Console& con = s.con();
  s.UseColour("CYAN");
  const term::Rect box{4, 10, last_row, 49};
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kSingle);
  con.Say(6, 10, Rule("├", "┬", "┤"));
  con.Say(last_row, 10, Rule("└", "┴", "┘"));
  // The side help box sits lower (row 13) for the table picker than for the file picker (row 3).
  const int side = look.tables ? 13 : 3;
  const term::Rect side_box{side, 53, side + 5, 78};
  con.ClearRect(side_box);
  con.Frame(side_box, term::FrameStyle::kSingle);
  const char* lines[] = {look.tables ? "Highlight a database" : "Highlight a file",
                         "using the ↑ or ↓", "arrow keys, then press", "Enter/Return."};
  for (int i = 0; i < 4; ++i) con.Say(side + 1 + i, 55, term::Utf8ToCp437(lines[i]));
  s.UseColour("INVERSE");
  con.Say(4, look.title_col, term::Utf8ToCp437(look.title));
  if (!look.white_part.empty()) {
    s.UseColour("WHITE");
    con.Say(4, look.white_col, look.white_part);
  }
  s.UseColour("YELLOW");
  con.Say(5, 12, "FILE NAME      SIZE         DATE USED");
  if (more) {
    s.UseColour("RBLINK");
    con.Say(last_row, 51, term::Utf8ToCp437(" More ↓ "));
  }
  s.UseColour("GREEN");
  ClearMessageRow(s);
  CENTER1(s, "               PRESS  Esc  TO ABORT...               ", 24);
}

// Reads the entry once; the key that ended it.
int ReadEntry(Session& s, int row, int col, std::string_view label, int window, expr::Value* value,
              ui::Validity valid) {
  term::Console& con = s.con();
  con.Say(row, col, label);
  ui::Form form(con);
  ui::Field& f = form.Get(row, col + static_cast<int>(label.size()), ui::BindValue("XFILE", value),
                          "@S" + std::to_string(window));
  // The check is set only when one is given. AskFileName passes none.
  if (valid) f.Valid(std::move(valid));
  con.ShowCursor(true);
  const int k = form.Read();
  con.ShowCursor(false);
  return k;
}

}  // namespace

std::optional<std::string> PickFile(Session& s, const std::vector<sys::DirEntry>& files,
                                    const PickerLook& look) {
  // With nothing to list, no picker appears, and the caller sees the same result as Esc.
  if (files.empty()) return std::nullopt;
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  const std::string colour = con.colour();
  const int n = static_cast<int>(files.size());
  // With 5 files the frame ends on row 12 and the list uses rows 7 to 11. With 20 files, 27 is
  // capped at 22, so the list uses rows 7 to 21 and "More" is shown.
  const int last_row = std::min(7 + n, kLastPickerRow);
  DrawPicker(s, last_row, 7 + n > kLastPickerRow, look);
  ui::PickListOptions list;
  list.rect = term::Rect{7, 11, last_row - 1, 48};
  for (const sys::DirEntry& e : files) list.entries.push_back(PickerLine(e));
  s.UseColour("CYAN");
  BindHelpKey(s);
  const int choice = ui::PickList(con, list);
  con.keyboard().Unbind(key::kF1);
  con.Restore(screen);
  con.SetColour(colour);
  if (choice == 0) return std::nullopt;
  // The pick list's choice is 1-based.
  return files[choice - 1].name;
}

// The entry is upper-cased and padded in place, so the form shows the name as it will be used.
bool FDBF1(Session& s, expr::Value* entry) {
  VARN_PROC(s, "FDBF1");
  const std::string dir = DataDir(s);
  const std::string name = UPPER(ALLTRIM(entry->text()));
  *entry = expr::Value::Character(PAD(name, kEntryWidth));
  if (!name.empty() && (sys::FileExists(dir + name) || sys::FileExists(dir + name + ".DBF"))) {
    return true;
  }
  // The typed name is used as a pattern, so a wildcard such as "A*" offers only the matching
  // files.
  const std::vector<sys::DirEntry> matching = sys::ListDirectory(dir + name);
  // A typed name that matches nothing is refused, and the text stays in the entry for correction.
  if (!name.empty() && matching.empty()) return false;
  const std::vector<sys::DirEntry> tables = sys::ListDirectory(dir + "*.DBF");
  // Neither list has an entry, so there is nothing to pick. The message is shown and the entry is
  // cleared.
  if (tables.empty() && matching.empty()) {
    term::Console& con = s.con();
    const term::SavedRegion saved = con.Save(term::Rect{14, 15, 16, 54});
    const std::string colour = s.UseColour("BLUE");
    con.ClearRect(term::Rect{14, 15, 16, 54});
    con.Frame(term::Rect{14, 15, 16, 54}, term::FrameStyle::kSingle);
    s.UseColour("WBLINK");
    con.Say(15, 17, "No Databases in Current Directory...");
    TTONE(s, 2323, 1);
    con.WaitKey(3);
    con.Restore(saved);
    con.SetColour(colour);
    *entry = expr::Value::Character(std::string(kEntryWidth, ' '));
    // The refused text goes as well: the entry starts again empty.
    con.keyboard().Push(key::kCtrlY);
    return false;
  }
  PickerLook look;
  look.title = "▌ PICK A DATABASE ▐";
  look.white_part = "PICK A DATABASE";
  const std::optional<std::string> chosen = PickFile(s, name.empty() ? tables : matching, look);
  if (!chosen) {
    // Esc is pushed so that the form's read ends on Esc, and AskTableName then returns nullopt.
    s.con().keyboard().Push(key::kEsc);
    return false;
  }
  *entry = expr::Value::Character(PAD(*chosen, kEntryWidth));
  return true;
}

// Returns the table's path in the data directory, adding ".DBF" when the name as typed is not a
// file. Returns nullopt on Esc, on an empty name, or when ISDBF rejects the file. `typed` receives
// the name as it stood in the entry.
std::optional<std::string> AskTableName(Session& s, int row, int col, std::string_view label,
                                        int window, std::string* typed) {
  expr::Value value = expr::Value::Character(std::string(kEntryWidth, ' '));
  const int k =
      ReadEntry(s, row, col, label, window, &value, [&s, &value] { return FDBF1(s, &value); });
  const std::string name = ALLTRIM(value.text());
  if (k == key::kEsc || name.empty()) return std::nullopt;
  if (typed != nullptr) *typed = name;
  std::string table = DataDir(s) + name;
  if (!sys::FileExists(table)) table += ".DBF";
  if (!sys::FileExists(table) || !ISDBF(table)) return std::nullopt;
  return table;
}

std::optional<std::string> AskFileName(Session& s, int row, int col, std::string_view label,
                                       int window, const PickerLook& look) {
  expr::Value value = expr::Value::Character(std::string(kEntryWidth, ' '));
  if (ReadEntry(s, row, col, label, window, &value, nullptr) == key::kEsc) return std::nullopt;
  const std::string name = ALLTRIM(value.text());
  if (!name.empty()) return name;
  // The empty-entry picker lists the current directory, not the data directory that AskTableName
  // uses.
  return PickFile(s, sys::ListDirectory("*.*"), look);
}

void DirectoryHint(Session& s) {
  // The caller's colour is put back after the hint.
  const std::string colour = s.UseColour("YELLOW");
  s.con().Say(17, 3, "Press Enter/Return on an empty field to get a current directory listing.");
  s.con().SetColour(colour);
}

}  // namespace varn::app
