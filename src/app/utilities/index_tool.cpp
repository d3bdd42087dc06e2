// INDEX A DATABASE: an index file on a key typed by the operator. The key
// may compute but never act, and must fit the index format; the program's
// own indexes are not built here (the start-up's INDEX option rebuilds
// them). The engine writes the index as a new file and swaps it in whole,
// so a failure leaves no half-written index under the name; an existing
// index is replaced only after asking, with the table held exclusively and
// its indexes closed, so no station is working through the old file.
#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "app/base/message_row.h"
#include "app/shell/helpers.h"
#include "app/shell/settings.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "app/utilities/util_steps.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {
namespace {

constexpr int kMaxKeyBytes = 256;

void DrawBox(Session& s) {
  ToolBox(s, "BLUE", term::Rect{16, 10, 19, 74}, 19, 64);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ INDEX A DATABASE ▐"), 16);
}

bool HasDirectory(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

// Clears a refused entry: its variable and, through the keyboard, the text
// shown (the form keeps a refused text for correction).
void ClearEntry(Session& s, expr::Value* entry, int width) {
  *entry = expr::Value::Character(std::string(width, ' '));
  s.con().keyboard().Push(term::key::kHome);
  s.con().keyboard().Push(term::key::kCtrlY);
}

// The index file's name: ".NTX" at the end (added when the name has no
// extension), in the data directory unless it names its own. nullopt on
// Esc or an empty entry; a program file is refused with the entry open.
std::optional<std::string> AskIndexName(Session& s, const std::string& typed) {
  term::Console& con = s.con();
  const std::string label = "Enter Name of Index File: ";
  expr::Value entry = expr::Value::Character(PAD(DropExtension(typed) + ".NTX", 70));
  std::string file;
  s.UseColour("WHITE");
  con.Say(17, 12, label);
  ui::Form form(con);
  form.Get(17, 12 + static_cast<int>(label.size()), ui::BindValue("XNTX", &entry), "@S30")
      .Valid([&] {
        std::string name = UPPER(ALLTRIM(entry.text()));
        if (name.empty()) return true;
        if (!HasExtension(name)) name += ".NTX";
        if (name.size() < 4 || name.substr(name.size() - 4) != ".NTX") {
          TTONE(s, 2323, 1);
          return false;
        }
        file = HasDirectory(name) ? name : DataDir(s) + name;
        if (IsOwnFile(s, file)) {
          ShowFailure(s, "That is one of the program's own files: " + name, {{2323, 1}});
          return false;
        }
        return true;
      });
  con.ShowCursor(true);
  const int k = form.Read();
  con.ShowCursor(false);
  if (k == term::key::kEsc || ALLTRIM(entry.text()).empty()) return std::nullopt;
  return file;
}

// Why `key` cannot be an index key of the selected table, or "" when it
// can: it must compile with the pure functions only, be of character,
// numeric, date or logical type, and its value on the blank record (which
// gives the key's size) must be 1 to 256 bytes long.
std::string KeyRefusal(Session& s, const std::string& key, bool* quiet) {
  *quiet = true;
  std::shared_ptr<TypedExpression> typed;
  try {
    typed = CompileTyped(s, key);
  } catch (const sys::RunError&) {
    return "invalid";
  }
  const char type = typed->expression.TypeOf();
  if (type != 'C' && type != 'N' && type != 'D' && type != 'L') return "type";
  table::WorkArea& t = s.areas().Current();
  const uint32_t here = t.Eof() ? 0 : t.RecNo();
  size_t size = 0;
  try {
    t.Goto(0);
    const expr::Value& blank = typed->expression.Evaluate();
    size = blank.type() == expr::Value::Type::kCharacter ? blank.text().size() : 1;
  } catch (const sys::RunError&) {
    t.Goto(here);
    return "invalid";
  }
  t.Goto(here);
  *quiet = false;
  if (size == 0)
    return "The key is empty on a blank record: an index key needs 1 to 256 characters";
  if (size > kMaxKeyBytes) {
    return "The key is " + std::to_string(size) +
           " characters long: an index key holds at most 256";
  }
  *quiet = true;
  return "";
}

// FUNCKEY: the key entry's check. A refused key sounds a tone and is
// cleared; one that does not fit the format says why on row 24.
bool FUNCKEY(Session& s, expr::Value* entry) {
  VARN_PROC(s, "FUNCKEY");
  const std::string key = ALLTRIM(entry->text());
  if (key.empty()) return true;
  bool quiet = true;
  const std::string refusal = KeyRefusal(s, key, &quiet);
  if (refusal.empty()) return true;
  if (quiet) {
    TTONE(s, 2323, 1);
  } else {
    ShowFailure(s, refusal, {{2323, 1}});
  }
  ClearEntry(s, entry, 254);
  return false;
}

bool AskReplace(Session& s) {
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  s.UseColour("BLUE");
  for (const term::Rect& r :
       {term::Rect{14, 9, 20, 56}, term::Rect{15, 10, 19, 55}, term::Rect{16, 11, 18, 54}}) {
    con.ClearRect(r);
    con.Frame(r, term::FrameStyle::kSingle);
  }
  TTONE(s, 2323, 2);
  s.UseColour("WHITE");
  con.Say(17, 17, " FILE ALREADY EXISTS!   ERASE? (Y/N) ");
  const bool yes = ui::AskYesNo(con, 17, 49, 51, true, s.menu_settings()) == ui::YesNo::kYes;
  con.Restore(screen);
  return yes;
}

}  // namespace

void FINDEX(Session& s) {
  VARN_PROC(s, "FINDEX");
  term::Console& con = s.con();
  DrawBox(s);
  s.UseColour("WHITE");
  std::string name;
  const std::optional<std::string> table =
      AskTableName(s, 17, 12, "Enter Database Name: ", 30, &name);
  if (!table) return;
  if (!OpenShared(s, *table, name)) return;
  FieldBanner(s);
  DrawBox(s);
  const std::optional<std::string> file = AskIndexName(s, name);
  if (!file) return;
  const bool exists = sys::FileExists(*file);
  if (exists && !AskReplace(s)) return;

  s.UseColour("WHITE");
  const std::string label = "Enter the Key Expression: ";
  con.Say(18, 12, label);
  expr::Value entry = expr::Value::Character(std::string(254, ' '));
  ui::Form form(con);
  form.Get(18, 12 + static_cast<int>(label.size()), ui::BindValue("XKEY", &entry), "@!S30 ")
      .Valid([&s, &entry] { return FUNCKEY(s, &entry); });
  con.ShowCursor(true);
  const int k = form.Read();
  con.ShowCursor(false);
  const std::string key = ALLTRIM(entry.text());
  if (k == term::key::kEsc || key.empty()) return;

  if (exists) {
    // Nobody may be reading or changing through the old file while it is
    // replaced: the table is taken exclusively and our own opens let go.
    s.areas().Close();
    if (!F_CK_FIL(s, *table)) return;
    s.areas().Current().CloseIndexes();
  }
  table::WorkArea& t = s.areas().Current();
  const uint32_t count = t.RecCount();
  uint32_t done = 0;
  try {
    s.areas().BuildIndexes({*file}, {key}, [&done](uint32_t recno, uint32_t) { done = recno; });
  } catch (const sys::RunError& e) {
    s.areas().Close();
    std::string why;
    if (e.kind() == sys::ErrorKind::kOpen && e.os_error() == EWOULDBLOCK) {
      why = "The table or the index is in use at another station: no index built";
    } else if (e.kind() != sys::ErrorKind::kOpen && done < count) {
      // The key failed on one record: the one after the last one read.
      why = "No index built: stopped at record " + std::to_string(done + 1) + ": " + e.what();
    } else {
      why = "No index built: " + std::string(e.what()) + " " + e.subject();
    }
    ShowFailure(s, why, {{2323, 3}});
    return;
  }
  s.areas().Close();
}

}  // namespace varn::app
