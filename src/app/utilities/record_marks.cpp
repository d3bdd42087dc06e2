// DELETE RECORDS and RECALL RECORDS: the deletion mark of every record that
// meets a condition. Other stations may be working on the table, so each
// record is changed only under its lock (or under the file lock, when that
// is granted at once), and only after the condition and the mark have been
// tested again on the record as it is under the lock.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/data/open.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "app/utilities/util_steps.h"
#include "platform/sys/error.h"
#include "platform/table/stored_test.h"
#include "platform/term/cp437.h"

namespace varn::app {
namespace {

/// How many numbers of records left alone row 24 lists before "...".
constexpr size_t kListedMisses = 8;

std::string MissedText(const std::vector<uint32_t>& missed) {
  std::string text = std::to_string(missed.size()) + " record" + (missed.size() == 1 ? "" : "s") +
                     " could not be locked and stayed unchanged:";
  for (size_t i = 0; i < missed.size() && i < kListedMisses; ++i) {
    text += " " + std::to_string(missed[i]);
  }
  if (missed.size() > kListedMisses) text += " ...";
  return text;
}

}  // namespace

void FDELETE(Session& s, bool recall) {
  VARN_PROC(s, recall ? "FRECALL" : "FDELETE");
  term::Console& con = s.con();
  ToolBox(s, "BLUE", term::Rect{16, 1, 23, 78}, 23, 68);
  s.UseColour("INVERSE");
  CENTER1(s,
          term::Utf8ToCp437(recall ? "▌ RECALL SELECTED RECORDS (Marked as Deleted) ▐"
                                   : "▌ DELETE SELECTED RECORDS (Not Already Deleted) ▐"),
          16);
  s.UseColour("BLUE");
  std::string name;
  const std::optional<std::string> table =
      AskTableName(s, 17, 5, "Enter Database Name: ", 30, &name);
  if (!table || !OpenShared(s, *table, name)) return;
  s.UseColour("YELLOW");
  con.Say(17, 26, name);
  FieldBanner(s);

  s.UseColour("GREEN");
  con.Say(19, 5, "Sample condition:   COST > 100 ");
  s.UseColour("WHITE");
  const std::optional<std::string> condition = AskCondition(
      s, 18, 5, recall ? "Recall Records For Condition: " : "Delete Records For Condition: ", 32);
  table::WorkArea& t = s.areas().Current();
  t.ClearFilter();
  if (!condition || condition->empty()) {
    s.areas().Close();
    return;
  }
  // FILT has accepted it; compiled again so that a record it cannot be
  // worked out for stops the run instead of passing as "not met".
  const std::shared_ptr<TypedExpression> typed = CompileTyped(s, *condition);
  s.UseColour("YELLOW");
  con.Say(20, 5, "CONDITION: " + condition->substr(0, 60));
  const std::string label = recall ? "Number of Records Recalled: " : "Number of Records Deleted: ";
  con.Say(21, 5, label);
  const int count_col = 5 + static_cast<int>(label.size());

  const bool whole_file = t.LockFile();
  uint32_t count = 0;
  std::vector<uint32_t> missed;
  std::string failure;
  auto wanted = [&] { return t.Deleted() == recall && typed->expression.EvaluateLogical(); };
  // Records are first looked at where they are stored, by their mark and,
  // when the condition only compares fields with constants, by the
  // condition too; only those that pass become current and are tested in
  // full, so a condition that wants few of many records costs little more
  // than reading them.
  const std::optional<table::StoredTest> quick = s.areas().StoredTestOf(typed->expression);
  const auto candidate = [&](const char* record) {
    return (record[0] == '*') == recall && (!quick || (*quick)(record));
  };
  const uint32_t last = t.RecCount();
  s.UseColour("CYAN");
  for (uint32_t next = 1; failure.empty();) {
    uint32_t n = next;  // the record a failure names
    try {
      n = t.NextStored(next, last, candidate);
      if (n == 0) break;
      next = n + 1;
      t.Goto(n);
      if (!wanted()) continue;
      if (!whole_file) {
        const bool locked = LockCurrentRecord(s);
        s.UseColour("CYAN");  // a wait's notice may have changed it
        if (!locked) {
          missed.push_back(n);
          continue;
        }
        // Another station may have changed it before the lock was granted.
        if (!wanted()) {
          t.Unlock();
          continue;
        }
      }
      if (recall) {
        t.Recall();
      } else {
        t.Delete();
      }
      if (whole_file) {
        t.Commit();
      } else {
        t.Unlock();
      }
      ++count;
      con.Say(21, count_col, std::to_string(count));
    } catch (const sys::RunError& e) {
      failure = "Stopped at record " + std::to_string(n) + ": " + e.what();
    }
  }
  t.Unlock();
  s.areas().Close();
  if (!failure.empty()) {
    SayMessageIn(s, "WHITE", failure);
    TTONE(s, 2323, 1);
  } else if (!missed.empty()) {
    SayMessageIn(s, "WHITE", MissedText(missed));
    TTONE(s, 2323, 1);
  }
  s.UseColour("RBLINK");
  CENTER1(s, "Press any key to continue...", 22);
  con.WaitKey(99);
}

}  // namespace varn::app
