// APPEND FROM: the records of another table, an SDF or a DELIMITED file
// added to a table. The run holds the target's file lock, so no other
// station's append interleaves; a source that is the target itself is
// refused, as the run would read the records it writes. Values that had to
// be cut, or could not be stored, are counted below the result.
#include <string>
#include <vector>

#include "app/base/message_row.h"
#include "app/data/open.h"
#include "app/shell/helpers.h"
#include "app/shell/settings.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/transfer.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"

namespace varn::app {
namespace {

enum AppendKind { kStandard = 1, kSdf = 2, kDelimited = 3 };

// The source as a file name: the data directory before a name without a
// directory, ".DBF" when only that exists; "" when no such file.
std::string SourceFile(Session& s, const std::string& typed) {
  const std::string base =
      typed.find_first_of("\\/:") == std::string::npos ? DataDir(s) + typed : typed;
  if (sys::FileExists(base) && !sys::IsDirectory(base)) return base;
  if (sys::FileExists(base + ".DBF")) return base + ".DBF";
  return "";
}

// The source entry, asked again after a refusal; nullopt on Esc or empty.
std::optional<std::string> AskSource(Session& s, int kind, const std::string& target) {
  term::Console& con = s.con();
  const char* what = kind == kSdf ? "SDF File" : kind == kDelimited ? "DELIMITED File" : "Database";
  const std::string label = std::string("Enter ") + what + " Name To Append Data FROM: ";
  expr::Value value = expr::Value::Character(std::string(50, ' '));
  for (;;) {
    s.UseColour("WHITE");
    con.Say(10, 5, label);
    std::string file;
    ui::Form form(con);
    form.Get(10, 5 + static_cast<int>(label.size()), ui::BindValue("XFILE", &value), "@S24")
        .Valid([&] {
          file = SourceFile(s, ALLTRIM(value.text()));
          return ALLTRIM(value.text()).empty() || !file.empty();
        });
    con.ShowCursor(true);
    const int k = form.Read();
    con.ShowCursor(false);
    if (k == term::key::kEsc || ALLTRIM(value.text()).empty()) return std::nullopt;
    std::string refusal;
    if (sys::IdentityOf(file) == sys::IdentityOf(target)) {
      refusal = "A table cannot be appended into itself: " + file;
    } else if (kind == kStandard && !ISDBF(file)) {
      refusal = "Not a database: " + file;
    }
    if (refusal.empty()) return file;
    ShowFailure(s, refusal, {{2323, 1}});
  }
}

// "k of m": the target's fields that a field of the source table matches
// by name.
std::string MatchedFields(table::WorkArea& target, const std::string& source, Session& s) {
  bool net = false;
  std::unique_ptr<table::WorkArea> from =
      table::WorkArea::Open(source, table::OpenOptions{}, 0, &net);
  if (!from) return "";
  int matched = 0;
  for (const table::FieldInfo& f : target.fields()) {
    if (from->FieldIndex(f.name) >= 0) ++matched;
  }
  (void)s;
  return std::to_string(matched) + " of " + std::to_string(target.fields().size());
}

}  // namespace

void FAPPEND(Session& s) {
  VARN_PROC(s, "FAPPEND");
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{0, 0, 24, 79});
  ToolBox(s, "BLUE", term::Rect{1, 0, 23, 79}, 23, 68);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ APPEND FROM ▐"), 1);
  s.UseColour("WHITE");
  con.Say(4, 5, "Enter Nothing For Listing Of Current Directory...");
  std::string name;
  const std::optional<std::string> target =
      AskTableName(s, 3, 5, "Enter Database Name To Append Data Into: ", 19, &name);
  if (!target) return;
  s.UseColour("YELLOW");
  con.Say(6, 5, "Append Data Into ");
  s.UseColour("CYAN");
  con.Say(6, 22, name);
  s.UseColour("WHITE");
  con.Say(8, 5, "Type of Append: ");
  const std::vector<ui::MenuPrompt> prompts = {
      {8, 25, "Standard", "Append From A Normal Database (.DBF)           "},
      {8, 38, "SDF", "Append From A System Data Format ASCII File    "},
      {8, 46, "DELIMITED", "Append From An ASCII File With Comma Delimiters"},
  };
  const int kind = ui::MenuTo(con, prompts, s.menu_settings());
  if (kind == 0) return;
  const std::optional<std::string> source = AskSource(s, kind, *target);
  if (!source) return;
  const int after = 22 + static_cast<int>(name.size());
  s.UseColour("YELLOW");
  con.Say(6, after, " From ");
  s.UseColour("CYAN");
  con.Say(6, after + 6, *source);
  s.UseColour("BLUE");
  for (const term::Rect& r :
       {term::Rect{12, 15, 22, 65}, term::Rect{13, 16, 21, 64}, term::Rect{14, 17, 20, 63},
        term::Rect{15, 18, 19, 62}, term::Rect{16, 19, 18, 61}}) {
    con.ClearRect(r);
    con.Frame(r, term::FrameStyle::kSingle);
  }
  s.UseColour("WBLINK");
  con.Say(12, 20, "Hold those horses while I do this APPEND!");

  if (!OpenShared(s, *target, name)) return;
  table::WorkArea& t = s.areas().Current();
  bool held = LockFileWithRetries(s);
  if (held) {
    // The append byte and the indexes' write locks are held for the run as
    // well: with the file lock ours no other station appends or writes an
    // index meanwhile, and each record is then added without taking and
    // dropping them again.
    try {
      t.HoldForAppend();
    } catch (const sys::RunError&) {
      t.Unlock();
      held = false;
    }
  }
  if (!held) {
    s.areas().Close();
    ShowFailure(s, "The table is in use at another station: nothing was appended", {{2323, 3}});
    return;
  }
  const uint32_t before = t.RecCount();
  std::string failure;
  std::string matched;
  table::AppendCounts counts;
  try {
    switch (kind) {
      case kStandard:
        matched = MatchedFields(t, *source, s);
        table::AppendFromTable(t, *source, s.Today(), &counts);
        break;
      case kSdf:
        table::AppendFromSdf(t, *source, &counts);
        break;
      default:
        table::AppendFromDelimited(t, *source, &counts);
        break;
    }
  } catch (const sys::RunError& e) {
    failure = std::string("Stopped: ") + e.what() + " " + e.subject();
  }
  const uint32_t added = t.RecCount() - before;
  t.Unlock();
  s.areas().Close();

  con.ClearRect(term::Rect{12, 15, 22, 65});
  ClearMessageRow(s);
  s.UseColour("WHITE");
  con.Say(15, 5, "There Were ");
  s.UseColour("RBLINK");
  const std::string count = std::to_string(added);
  con.Say(15, 16, count);
  s.UseColour("WHITE");
  con.Say(15, 16 + static_cast<int>(count.size()), " Records Appended Into " + name.substr(0, 30));
  if (!matched.empty()) con.Say(16, 5, "Fields matched by name: " + matched);
  if (counts.cut > 0 || counts.unconvertible > 0) {
    con.Say(17, 5,
            "Values cut to fit: " + std::to_string(counts.cut) +
                "   Not convertible, left empty: " + std::to_string(counts.unconvertible));
  }
  if (!failure.empty()) SayMessage(s, failure);
  s.UseColour("RBLINK");
  con.Say(19, 5, "Press Any Key To Continue...");
  TTONE(s, 123, 1);
  TTONE(s, 1233, 1);
  con.WaitKey(99);
}

}  // namespace varn::app
