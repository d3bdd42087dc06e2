// COPY (.DBF) TO: records of a table to a new table, an SDF or a DELIMITED
// text file, or its structure to an empty table. The engine's copy starts
// by truncating its target, so a target that is the source itself (or its
// memo or index, or one of the program's own files) is refused before
// anything is opened; and the copy is written to a temporary file beside
// the target and renamed into place only when it is complete, so a failure
// leaves no half-written output and an old target as it was.
#include <memory>
#include <string>
#include <vector>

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
#include "platform/sys/path.h"
#include "platform/sys/write_point.h"
#include "platform/table/transfer.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"

namespace varn::app {
namespace {

enum CopyKind { kStandard = 1, kSdf = 2, kDelimited = 3, kStructure = 4 };

bool HasDirectory(std::string_view name) {
  return name.find_first_of("\\/:") != std::string_view::npos;
}

void NestedFrames(Session& s, std::initializer_list<term::Rect> frames) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  for (const term::Rect& r : frames) {
    con.ClearRect(r);
    con.Frame(r, term::FrameStyle::kSingle);
  }
}

// Why `target` may not be written, or "" when it may.
std::string TargetRefusal(Session& s, const std::string& source, const std::string& target) {
  if (IsFileOfTable(s, source, target)) return "A table cannot be copied onto itself: " + target;
  if (IsOwnFile(s, target)) return "That is one of the program's own files: " + target;
  return "";
}

// The name entry of the target, asked again after a refusal. The target
// as a file name (".DBF" or ".TXT" added when it has no extension, the
// data directory put before a name without a directory); nullopt on Esc
// or an empty entry.
std::optional<std::string> AskTarget(Session& s, int kind, const std::string& source) {
  term::Console& con = s.con();
  const char* what = kind == kSdf ? "SDF File" : kind == kDelimited ? "DELIMITED File" : "Database";
  const std::string label = std::string("Enter ") + what + " Name To Copy Data TO: ";
  expr::Value value = expr::Value::Character(std::string(50, ' '));
  for (;;) {
    s.UseColour("WHITE");
    con.Say(10, 5, label);
    ui::Form form(con);
    form.Get(10, 5 + static_cast<int>(label.size()), ui::BindValue("XFILE", &value), "@S24");
    con.ShowCursor(true);
    const int k = form.Read();
    con.ShowCursor(false);
    const std::string name = UPPER(ALLTRIM(value.text()));
    if (k == term::key::kEsc || name.empty()) return std::nullopt;
    std::string target = HasDirectory(name) ? name : DataDir(s) + name;
    if (!HasExtension(target)) target += kind == kSdf || kind == kDelimited ? ".TXT" : ".DBF";
    const std::string refusal = TargetRefusal(s, source, target);
    if (refusal.empty()) return target;
    ShowFailure(s, refusal, {{2323, 1}});
  }
}

bool AskReplace(Session& s) {
  term::Console& con = s.con();
  NestedFrames(s,
               {term::Rect{14, 9, 20, 56}, term::Rect{15, 10, 19, 55}, term::Rect{16, 11, 18, 54}});
  TTONE(s, 2323, 2);
  s.UseColour("WHITE");
  con.Say(17, 17, " FILE ALREADY EXISTS!   ERASE? (Y/N) ");
  return ui::AskYesNo(con, 17, 49, 51, true, s.menu_settings()) == ui::YesNo::kYes;
}

void RemoveQuietly(const std::string& dos_name) {
  if (sys::FileExists(dos_name)) sys::EraseFile(dos_name);
}

// Moves the finished temporary table (or text file) onto `target`, the
// memo file with it; the replaced table's memo and index go, since they
// belonged to the old records.
void PutInPlace(const std::string& temp, const std::string& target, bool table) {
  const auto rename = [](const std::string& from, const std::string& to) {
    const int err = sys::RenamePath(sys::ResolveDosPath(from), sys::ResolveDosPath(to));
    if (err != 0) throw sys::RunError(sys::ErrorKind::kOpen, "rename failed", {}, to, err);
  };
  if (!table) {
    rename(temp, target);
    return;
  }
  const std::string temp_memo = DropExtension(temp) + ".DBT";
  const std::string memo = DropExtension(target) + ".DBT";
  RemoveQuietly(DropExtension(target) + ".NTX");
  if (sys::FileExists(temp_memo)) {
    rename(temp_memo, memo);
  } else {
    RemoveQuietly(memo);
  }
  rename(temp, target);
}

}  // namespace

void FCOPY2(Session& s) {
  VARN_PROC(s, "FCOPY2");
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{0, 0, 24, 79});
  ToolBox(s, "BLUE", term::Rect{1, 0, 23, 79}, 23, 68);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ COPY (.DBF) TO ▐"), 1);
  s.UseColour("YELLOW");
  con.Say(4, 5, "Enter Nothing For Listing Of Current Directory...");
  s.UseColour("WHITE");
  std::string name;
  const std::optional<std::string> source =
      AskTableName(s, 3, 5, "Enter Database Name To COPY FROM: ", 17, &name);
  if (!source) return;
  s.UseColour("YELLOW");
  con.Say(22, 5, "Copy Records From ");
  s.UseColour("WHITE");
  con.Say(22, 23, name.substr(0, 33));
  s.UseColour("WHITE");
  con.Say(8, 5, "Type of Copy To: ");
  const std::vector<ui::MenuPrompt> prompts = {
      {8, 25, "Standard", "Create A Normal Database (.DBF)           "},
      {8, 38, "SDF", "Create A System Data Format ASCII File    "},
      {8, 46, "DELIMITED", "Create An ASCII File With Comma Delimiters"},
      {8, 60, "STRUCTURE", "Create An Empty & Normal Database (.DBF)  "},
  };
  const int kind = ui::MenuTo(con, prompts, s.menu_settings());
  if (kind == 0) return;
  const std::optional<std::string> target = AskTarget(s, kind, *source);
  if (!target) return;
  if (sys::FileExists(*target)) {
    if (!AskReplace(s)) return;
    // A table another station has open is not replaced under its feet.
    if ((kind == kStandard || kind == kStructure) && ISDBF(*target)) {
      if (!F_CK_FIL(s, *target)) return;
      s.areas().Close();
    }
    con.ClearRect(term::Rect{14, 9, 20, 56});
  }

  std::shared_ptr<TypedExpression> typed;
  std::string condition;
  if (kind != kStructure) {
    s.UseColour("YELLOW");
    con.Say(13, 5, "Sample condition:   COST > 100 ");
    if (!OpenShared(s, *source, name)) return;
    FieldBanner(s);
    s.UseColour("WHITE");
    const std::optional<std::string> typed_condition =
        AskCondition(s, 12, 5, "Enter Condition: ", 32);
    s.areas().Current().ClearFilter();
    s.areas().Close();
    if (!typed_condition) return;
    condition = *typed_condition;
    if (!condition.empty()) {
      s.UseColour("YELLOW");
      con.Say(15, 5, "CONDITION: " + condition.substr(0, 50));
    }
  }
  const int after_source = 23 + static_cast<int>(name.substr(0, 33).size());
  s.UseColour("YELLOW");
  con.Say(22, after_source, " To ");
  s.UseColour("WHITE");
  con.Say(22, after_source + 4, target->substr(0, 33));
  NestedFrames(s, {term::Rect{13, 16, 21, 64}, term::Rect{14, 17, 20, 63},
                   term::Rect{15, 18, 19, 62}, term::Rect{16, 19, 18, 61}});
  s.UseColour("RBLINK");
  con.Say(17, 20, "Hold those camels while I do this COPY TO");

  if (!OpenShared(s, *source, name)) return;
  table::WorkArea& t = s.areas().Current();
  if (!condition.empty()) typed = CompileTyped(s, condition);
  std::function<bool()> test;
  if (typed) test = [typed] { return typed->expression.EvaluateLogical(); };
  const bool table_target = kind == kStandard || kind == kStructure;
  std::string temp;
  uint32_t copied = 0;
  try {
    temp = NewFileBeside(*target, table_target ? ".DBT" : "");
    switch (kind) {
      case kStandard:
        copied = table::CopyToTable(t, temp, test, s.Today());
        break;
      case kSdf:
        copied = table::CopyToSdf(t, temp, test);
        break;
      case kDelimited:
        copied = table::CopyToDelimited(t, temp, test);
        break;
      default:
        table::CopyStructure(t, temp, s.Today());
        break;
    }
    s.areas().Close();
    PutInPlace(temp, *target, table_target);
  } catch (const sys::RunError& e) {
    table::WorkArea* still_open = s.areas().Area();
    const std::string at = still_open == nullptr || still_open->Eof()
                               ? ""
                               : " at record " + std::to_string(still_open->RecNo());
    s.areas().Close();
    if (!temp.empty()) {
      RemoveQuietly(temp);
      if (table_target) RemoveQuietly(DropExtension(temp) + ".DBT");
    }
    ShowFailure(s, "Nothing copied" + at + ": " + e.what(), {{2323, 3}});
    return;
  }
  if (kind != kStandard) return;
  s.UseColour("GREEN");
  con.ClearRect(term::Rect{19, 1, 21, 78});
  s.UseColour("WHITE");
  con.Say(20, 22, "Number of records copied: ");
  s.UseColour("CYAN");
  con.Say(20, 48, std::to_string(copied));
  s.UseColour("RBLINK");
  con.Say(21, 24, "Press any key to continue...");
  con.WaitKey(99);
}

}  // namespace varn::app
