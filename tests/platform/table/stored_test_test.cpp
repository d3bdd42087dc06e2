// Conditions tested on stored records (StoredTest, WorkArea::NextStored)
// against the evaluator, which is what they must answer.
#include "platform/table/stored_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/date.h"
#include "platform/table/work_areas.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::TempDir;

const int32_t kToday = sys::DayNumber(2024, 3, 15);

class StoredTestTest : public ::testing::Test {
 protected:
  StoredTestTest() : clock_(kToday, 0), areas_(clock_, context_) { context_.variables = &vars_; }

  // NAME C10, AMT N8.2, OK L, NOTES M; every field given as its stored
  // bytes, so blanks and odd letters reach the file as they are.
  struct Row {
    std::string name, amt, ok;
    bool deleted;
  };
  void MakeTable(const std::vector<Row>& rows, bool exclusive = true) {
    WorkArea::Create(
        dir_ / "t",
        {{"NAME", 'C', 10, 0}, {"AMT", 'N', 8, 2}, {"OK", 'L', 1, 0}, {"NOTES", 'M', 10, 0}},
        kToday);
    OpenOptions o;
    o.exclusive = true;
    ASSERT_TRUE(areas_.Use(dir_ / "t", o));
    WorkArea& t = areas_.Current();
    for (const Row& r : rows) {
      t.AppendBlank();
      t.PutRaw(0, r.name);
      t.PutRaw(1, std::string(8 - r.amt.size(), ' ') + r.amt);
      t.PutRaw(2, r.ok);
      if (r.deleted) t.Delete();
    }
    t.Commit();
    if (!exclusive) {
      areas_.Close();
      ASSERT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}));
    }
  }

  // The records NextStored finds with `test`, from the first to the last.
  std::set<uint32_t> Found(const std::function<bool(const char*)>& test) {
    WorkArea& t = areas_.Current();
    std::set<uint32_t> found;
    for (uint32_t n = t.NextStored(1, t.RecCount(), test); n != 0;
         n = t.NextStored(n + 1, t.RecCount(), test)) {
      found.insert(n);
    }
    return found;
  }

  // The records the evaluator finds the condition true for.
  std::set<uint32_t> Evaluated(expr::Expression& condition) {
    WorkArea& t = areas_.Current();
    std::set<uint32_t> found;
    for (uint32_t n = 1; n <= t.RecCount(); ++n) {
      t.Goto(n);
      if (condition.EvaluateLogical()) found.insert(n);
    }
    return found;
  }

  TempDir dir_;
  sys::FixedClock clock_;
  expr::VariableStore vars_;
  expr::Context context_;
  WorkAreas areas_;
};

TEST_F(StoredTestTest, AnswersAsTheEvaluatorForEveryConditionOfTheSimpleForm) {
  MakeTable({{"SMITH", "150", "T", false},
             {"SMITHSON", "-5.5", "F", true},
             {"", "0", " ", false},
             {"smith", "100", "y", false},
             {"\xE9"
              "CLAIR",
              "12.5", "N", false},
             {"SMI", "", "T", false},
             {"ZZZZZZZZZZ", "99999.99", "F", false},
             {"SM TH", "-0.01", "Y", false}});
  const char* const conditions[] = {
      // Text: "=" with and without SET EXACT, "==" on every byte, the
      // order by byte value, the field on either side, "$" both ways.
      "NAME = \"SMITH\"",
      "NAME == \"SMITH\"",
      "NAME == \"SMITH     \"",
      "NAME <> \"SMITH\"",
      "NAME # \"SMI\"",
      "NAME < \"SMITH\"",
      "NAME <= \"smith\"",
      "NAME > \"M\"",
      "NAME >= \"\"",
      "NAME = \"\"",
      "NAME > \"\xE9\"",
      "\"SMITH\" = NAME",
      "\"SMITHSON  \" = NAME",
      "\"\" = NAME",
      "\"SMI\" < NAME",
      "\"MIT\" $ NAME",
      "NAME $ \"XXSMITH     YY\"",
      "\"\" $ NAME",
      // Numbers, a blank field as 0, a folded negative constant.
      "AMT > 100",
      "AMT >= 100",
      "AMT = 0",
      "AMT <> 12.5",
      "AMT < -1",
      "-5.5 = AMT",
      "100 < AMT",
      "AMT == 150",
      // Logicals: T, t, Y, y true; F, N, blank false.
      "OK",
      ".NOT. OK",
      "OK = .T.",
      ".F. == OK",
      "OK <> .F.",
      "OK > .F.",
      // Joined.
      "AMT > 100 .AND. OK",
      "NAME = \"S\" .OR. .NOT. OK",
      ".NOT. (AMT > 50 .OR. NAME = \"Z\") .AND. OK",
      "!OK .OR. AMT <= 0",
  };
  for (const char* text : conditions) {
    SCOPED_TRACE(text);
    context_.settings.exact = false;
    expr::Expression condition = areas_.Compile(text);
    const std::optional<StoredTest> test = areas_.StoredTestOf(condition);
    ASSERT_TRUE(test.has_value());
    // SET EXACT is read at every test, as at every evaluation.
    for (bool exact : {false, true}) {
      context_.settings.exact = exact;
      EXPECT_EQ(Found(*test), Evaluated(condition)) << "exact " << exact;
    }
  }
  context_.settings.exact = false;
  // The table of cases means something: a few answers written out.
  auto found = [&](const char* text) {
    expr::Expression condition = areas_.Compile(text);
    return Found(*areas_.StoredTestOf(condition));
  };
  EXPECT_EQ(found("NAME = \"SMITH\""), (std::set<uint32_t>{1, 2}));
  EXPECT_EQ(found("OK"), (std::set<uint32_t>{1, 4, 6, 8}));
  EXPECT_EQ(found("AMT = 0"), (std::set<uint32_t>{3, 6}));
}

TEST_F(StoredTestTest, OtherConditionsAreLeftToTheEvaluator) {
  MakeTable({{"SMITH", "150", "T", false}}, /*exclusive=*/false);
  areas_.Select(2);
  OpenOptions o;
  ASSERT_TRUE(areas_.Use(dir_ / "t", o, "OTHER"));
  areas_.Select(1);
  const char* const conditions[] = {
      "UPPER(NAME) = \"SMITH\"",  // a function of the field
      "NOTES = \"x\"",            // a memo: another file, may fail
      "NAME = 5",                 // a type mismatch at run time
      "AMT $ \"1\"",              // likewise
      "NAME = NAME",              // no constant
      "OTHER->NAME = \"X\"",      // another area
      "RECNO() > 2",
      "DELETED()",
      ".T.",
      "AMT",  // not a condition
  };
  for (const char* text : conditions) {
    expr::Expression condition = areas_.Compile(text);
    EXPECT_FALSE(areas_.StoredTestOf(condition).has_value()) << text;
  }
  // A table opened again in the area is not the one the slots were
  // resolved on.
  expr::Expression stale = areas_.Compile("NAME = \"SMITH\"");
  ASSERT_TRUE(areas_.StoredTestOf(stale).has_value());
  ASSERT_TRUE(areas_.Use(dir_ / "t", o));
  EXPECT_FALSE(areas_.StoredTestOf(stale).has_value());
}

// The pass sees the file as it is: the current record's pending change is
// written first, ranges are kept, and a file read in pieces (a network
// file system: no mapping) gives the same records across piece ends.
TEST_F(StoredTestTest, NextStoredFindsWhatTheFileHolds) {
  std::vector<Row> rows(1200, Row{"X", "1", "F", false});
  for (uint32_t n : {1u, 511u, 512u, 513u, 1024u, 1200u}) rows[n - 1].deleted = true;
  MakeTable(rows);
  const auto marked = [](const char* record) { return record[0] == '*'; };
  const std::set<uint32_t> want = {1, 511, 512, 513, 1024, 1200};
  EXPECT_EQ(Found(marked), want);

  WorkArea& t = areas_.Current();
  t.Goto(700);
  t.Delete();  // pending, not yet written
  EXPECT_EQ(t.NextStored(600, 1200, marked), 700u);
  EXPECT_EQ(t.NextStored(701, 1023, marked), 0u);
  EXPECT_EQ(t.NextStored(1201, 5000, marked), 0u);
  EXPECT_EQ(t.RecNo(), 700u) << "the current record stays";
  t.Goto(700);
  t.Recall();
  t.Commit();

  const char* before = std::getenv("VARNMEM_NETWORK");
  const std::string saved = before ? before : "";
  setenv("VARNMEM_NETWORK", "1", 1);
  areas_.Close();
  ASSERT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}));
  EXPECT_EQ(Found(marked), want);
  if (before) {
    setenv("VARNMEM_NETWORK", saved.c_str(), 1);
  } else {
    unsetenv("VARNMEM_NETWORK");
  }
}

}  // namespace
}  // namespace varn::table
