// SORT DATABASE: a new table holding the records of a table in the order
// of one of its fields. The new table never takes the place of a file that
// is there (the table itself least of all), and it is written under a
// temporary name beside its place and renamed only when complete, so a
// failure leaves no half-sorted table behind.
#include <optional>
#include <string>

#include "app/base/message_row.h"
#include "app/shell/helpers.h"
#include "app/shell/settings.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/sys/write_point.h"
#include "platform/table/transfer.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {
namespace {

constexpr int kKeyWidth = 254;

bool HasDirectory(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

// The sorted table's file for a typed name: in the data directory unless
// the name has a directory, ".DBF" added when it has no extension.
std::string TargetFile(Session& s, const std::string& name) {
  std::string file = HasDirectory(name) ? name : DataDir(s) + name;
  return HasExtension(file) ? file : file + ".DBF";
}

// Why the sorted table may not be written as `name`, or "" when it may:
// it is the table itself, or a file of that name is there already (as
// typed, as a table or as a memo file of that name).
std::string TargetRefusal(Session& s, const std::string& table, const std::string& name) {
  const std::string file = TargetFile(s, name);
  const std::string plain = HasDirectory(name) ? name : DataDir(s) + name;
  if (sys::IdentityOf(file) && sys::IdentityOf(file) == sys::IdentityOf(table)) {
    return "The sorted table cannot be the table itself: " + name;
  }
  if (IsOwnFile(s, file) || IsOwnFile(s, DropExtension(file) + ".DBT")) {
    return "That is one of the program's own files: " + name;
  }
  for (const std::string& f : {plain, file, DropExtension(file) + ".DBT"}) {
    if (sys::FileExists(f) || sys::IsDirectory(f)) {
      const size_t slash = f.find_last_of("\\/:");
      return "A file of that name is there already: " +
             UPPER(slash == std::string::npos ? f : f.substr(slash + 1));
    }
  }
  return "";
}

// FUNCKEY1: the sort key is one field of the table, not a memo. An entry
// with a character no field name has is cleared with a tone, as is one
// naming no field or a memo field, which row 24 explains.
bool FUNCKEY1(Session& s, expr::Value* entry) {
  VARN_PROC(s, "FUNCKEY1");
  const std::string key = ALLTRIM(entry->text());
  if (key.empty()) return true;
  std::string refusal;
  bool quiet = key.find_first_of(", -+<>.") != std::string::npos;
  if (!quiet) {
    const table::WorkArea& t = s.areas().Current();
    const int f = t.FieldIndex(key);
    if (f < 0) {
      refusal = "The table has no field " + key;
    } else if (t.fields()[f].type == 'M') {
      refusal = "A memo field cannot be a sort key: " + key;
    } else {
      return true;
    }
  }
  if (quiet) {
    TTONE(s, 2323, 1);
  } else {
    ShowFailure(s, refusal, {{2323, 1}});
  }
  *entry = expr::Value::Character(std::string(kKeyWidth, ' '));
  s.con().keyboard().Push(term::key::kHome);
  s.con().keyboard().Push(term::key::kCtrlY);
  return false;
}

void RemoveQuietly(const std::string& dos_name) {
  if (sys::FileExists(dos_name)) sys::EraseFile(dos_name);
}

void RenameInto(const std::string& from, const std::string& to) {
  const int err = sys::RenamePath(sys::ResolveDosPath(from), sys::ResolveDosPath(to));
  if (err != 0) throw sys::RunError(sys::ErrorKind::kOpen, "rename failed", {}, to, err);
}

}  // namespace

void FSORT(Session& s) {
  VARN_PROC(s, "FSORT");
  term::Console& con = s.con();
  ToolBox(s, "BLUE", term::Rect{16, 10, 20, 74}, 20, 64);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ SORT A DATABASE ▐"), 16);
  s.UseColour("WHITE");
  std::string name;
  const std::optional<std::string> table =
      AskTableName(s, 17, 12, "Enter Database Name: ", 30, &name);
  if (!table) return;
  if (!OpenShared(s, *table, name)) return;
  s.UseColour("YELLOW");
  con.Say(17, 33, name);
  FieldBanner(s);

  s.UseColour("WHITE");
  const std::string label = "Enter Name of Sorted File: ";
  con.Say(18, 12, label);
  expr::Value target_entry = expr::Value::Character(PAD(DropExtension(name), 70));
  {
    ui::Form form(con);
    form.Get(18, 12 + static_cast<int>(label.size()), ui::BindValue("XSORT", &target_entry), "@S30")
        .Valid([&] {
          const std::string typed = UPPER(ALLTRIM(target_entry.text()));
          if (typed.empty()) return true;
          const std::string refusal = TargetRefusal(s, *table, typed);
          if (refusal.empty()) return true;
          ShowFailure(s, refusal, {{2323, 1}});
          return false;
        });
    con.ShowCursor(true);
    const int k = form.Read();
    con.ShowCursor(false);
    if (k == term::key::kEsc) return;
  }
  const std::string target_name = UPPER(ALLTRIM(target_entry.text()));
  if (target_name.empty()) return;
  s.UseColour("YELLOW");
  con.Say(18, 39, target_name);

  s.UseColour("WHITE");
  const std::string key_label = "Enter the Key Expression: ";
  con.Say(19, 12, key_label);
  expr::Value key_entry = expr::Value::Character(std::string(kKeyWidth, ' '));
  {
    ui::Form form(con);
    form.Get(19, 12 + static_cast<int>(key_label.size()), ui::BindValue("XKEY", &key_entry),
             "@!S30 ")
        .Valid([&s, &key_entry] { return FUNCKEY1(s, &key_entry); });
    con.ShowCursor(true);
    const int k = form.Read();
    con.ShowCursor(false);
    if (k == term::key::kEsc) return;
  }
  const std::string key = ALLTRIM(key_entry.text());
  if (key.empty()) return;

  const std::string target = TargetFile(s, target_name);
  const std::string memo = DropExtension(target) + ".DBT";
  std::string temp, temp_memo;
  bool memo_moved = false;
  try {
    // A name no file has, claimed beside the target, with no memo file of
    // its stem either: nothing of anybody's is overwritten on the way.
    temp = NewFileBeside(target, ".DBT");
    temp_memo = DropExtension(temp) + ".DBT";
    table::SortToTable(s.areas().Current(), key, temp, s.Today());
    s.areas().Close();
    // The name was free when it was typed; another station may have taken
    // it since, and its file is not to be replaced.
    const std::string taken = TargetRefusal(s, *table, target_name);
    if (!taken.empty()) throw sys::RunError(sys::ErrorKind::kOpen, taken);
    if (sys::FileExists(temp_memo)) {
      RenameInto(temp_memo, memo);
      memo_moved = true;
    }
    RenameInto(temp, target);
  } catch (const sys::RunError& e) {
    s.areas().Close();
    if (!temp.empty()) {
      RemoveQuietly(temp);
      RemoveQuietly(temp_memo);
    }
    if (memo_moved) RemoveQuietly(memo);
    ShowFailure(s, "Nothing sorted: " + std::string(e.what()) + " " + e.subject(), {{2323, 3}});
    return;
  }
}

}  // namespace varn::app
