// Receipts statements for all members: who gets one, the copies, the
// period, the summary page and the statement port.
#include "app/reports/receipts_statements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/data/open.h"
#include "app/reports/report_fixture.h"
#include "platform/table/mem_file.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
using Pages = std::vector<std::vector<std::string>>;

class StatementsTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    expr::VariableStore dates;
    dates.Set("DA_START", expr::Value::Date(sys::DayNumber(2026, 1, 1)));
    dates.Set("DA_END", expr::Value::Date(sys::DayNumber(2026, 11, 30)));
    table::SaveMemFile(dates, Path("dates.cfg"), "DA_*");
    // 10001 (G1): on both period ends, one deleted, one before the period.
    // 10002 (G1): paid only after the period. 10003 (G1): never paid.
    // 10004 (G2): deleted member. 10010 (G2): its number begins like 1001x's.
    // The first run's TW-5555 (GROUP A) paid on 11/12/26 and is due in 30 days.
    AddMembers({Dues("10001", "G1", Days(-10)), Dues("10002", "G1", Days(-10)),
                Dues("10003", "G1", Days(-10)), Dues("10004", "G2", Days(-10)),
                Dues("10010", "G2", Days(60))});
    ASSERT_TRUE(FOPENDB(s()));
    AddPayment(2, "10001", "12.25", "01/01/26");
    AddPayment(3, "10001", "20.25", "11/30/26");
    AddPayment(4, "10001", "5", "06/01/26");
    AddPayment(5, "10001", "99", "12/31/25");
    AddPayment(6, "10002", "40", "12/01/26");
    AddPayment(7, "10004", "1", "06/01/26");
    AddPayment(8, "1001", "77", "06/01/26");
    AddPayment(9, "10010", "3", "06/01/26");
    table::WorkArea& pay = *s().areas().Area(3);
    pay.Goto(4);
    pay.LockRecord();
    pay.Delete();
    pay.Unlock();
    table::WorkArea& members = *s().areas().Area(1);
    members.SetOrder(1);
    ASSERT_TRUE(members.Seek("10004"));
    members.LockRecord();
    members.Delete();
    members.Unlock();
    s().areas().CloseAll();
  }
  std::string Days(int from_today) { return sys::ToMdy(s().Today() + from_today); }
  Fields Dues(const std::string& number, const std::string& group, const std::string& next) {
    Fields f = Member(number, "NAME " + number, group, "T1", "C1");
    f.push_back({"DUES", "10"});
    f.push_back({"NEXTDATE", next});
    return f;
  }
  void AddPayment(int no, const std::string& member, const std::string& amount,
                  const std::string& date) {
    AddRecord(s(), 3,
              {{"PAYMENT", std::to_string(no)},
               {"MEMBER", member},
               {"AMOUNT", amount},
               {"DATE", date},
               {"CHECK", "CHECK " + std::to_string(no)}});
  }
  // The dialog: the period kept, member order, the group filter, the dues
  // option (1-3), to `file` or ("") the statement port.
  void Answer(const std::string& group, int dues, const std::string& file) {
    keys().AddKeys({key::kEnter, key::kEnter, key::kEnter});
    AnswerFilter(group);
    keys().AddKeys({'N', 'N'});
    for (int i = dues; i < 3; ++i) keys().AddKey(key::kUp);
    keys().AddKey(key::kEnter);
    AnswerOutput(file);
  }
  // The members whose statements a file holds, one entry per sheet.
  static std::vector<std::string> Statements(const Pages& pages) {
    std::vector<std::string> members;
    for (const auto& page : pages) {
      if (page.size() > 10 && page[10].rfind(" Payments Received From:  (", 0) == 0) {
        members.push_back(page[10].substr(27, page[10].size() - 28));
      }
    }
    return members;
  }
};

TEST_F(StatementsTest, TwoCopiesEachThenTheSummaryOfFirstCopies) {
  s().SetNum("D_SCOPIES", 2);
  SaveVars(s(), DataSettingsFile(s()), "D_*");  // the report reads the settings file again
  Answer("G1", 3, "ST.TXT");
  RECSTMTS(s());
  const Pages pages = ReadPages(Path("ST.TXT"));
  ASSERT_EQ(pages.size(), 6u);  // two pairs, the summary, nothing after its form feed
  EXPECT_EQ(Statements(pages), (std::vector<std::string>{"10001", "10001", "10002", "10002"}));
  EXPECT_EQ(pages[0], pages[1]);
  EXPECT_EQ(pages[2], pages[3]);
  // Both ends of the period, the deleted payment too; not the one before it.
  PageBuilder lines;
  lines.At(0, 6, "     12.25").At(0, 19, "CHECK 2").At(0, 52, "01/01/26");
  lines.At(1, 6, "     20.25").At(1, 19, "CHECK 3").At(1, 52, "11/30/26");
  lines.At(2, 6, "      5.00").At(2, 19, "CHECK 4").At(2, 52, "06/01/26");
  EXPECT_EQ(std::vector<std::string>(pages[0].begin() + 23, pages[0].begin() + 26), lines.Lines(3));
  EXPECT_EQ(pages[0][27].substr(0, 16), "           37.50");
  // Paid, but not within the period: a statement of 0.00.
  EXPECT_EQ(pages[2][24].substr(0, 16), "            0.00");

  PageBuilder sum;
  sum.At(10, 1, "Statement Summany                                  Date: 12/12/26");
  sum.At(12, 1, "Company:").At(12, 10, "CITY CLUB");
  sum.At(13, 10, "Attn: Memberships").At(14, 10, "P.O. Box 5555");
  sum.At(15, 10, "Anycity, FL 555555-5555").At(16, 10, "800-555-5555");
  const std::string rule = pages[0][26];
  sum.At(19, 0, rule);
  sum.At(21, 5, " Total Statements Printed:  2 sets");
  sum.At(23, 0, rule);
  sum.At(25, 5, "Total Value of Statements:  $38");  // 37.50 in whole units
  sum.At(27, 0, rule);
  EXPECT_EQ(pages[4], sum.Lines(28));
  EXPECT_TRUE(pages[5].empty());
}

TEST_F(StatementsTest, DuesOptionFiltersAndPaymentsChooseWhoGetsOne) {
  struct Case {
    std::string group;
    int dues;
    std::vector<std::string> members;
    size_t sheets;  // with the summary and the empty end
  };
  const Case cases[] = {
      {"", 3, {"10001", "10002", "10010", "TW-5555"}, 6},
      {"", 1, {"10001", "10002"}, 4},
      {"", 2, {"10001", "10002", "TW-5555"}, 5},
      {"G2", 3, {"10010"}, 2},  // one statement: no summary
      {"G2", 1, {}, 1},         // nobody: an empty file
  };
  for (const Case& c : cases) {
    Answer(c.group, c.dues, "ST.TXT");
    if (std::filesystem::exists(Path("ST.TXT"))) keys().AddKey('Y');
    RECSTMTS(s());
    const Pages pages = ReadPages(Path("ST.TXT"));
    const std::string what = "group '" + c.group + "' option " + std::to_string(c.dues);
    EXPECT_EQ(Statements(pages), c.members) << what;
    EXPECT_EQ(pages.size(), c.sheets) << what;
  }
  EXPECT_EQ(Slurp("ST.TXT"), "");
}

TEST_F(StatementsTest, EscStopsAfterTheCurrentMembersCopies) {
  s().SetNum("D_SCOPIES", 2);
  SaveVars(s(), DataSettingsFile(s()), "D_*");
  Answer("", 3, "ST.TXT");
  keys().AddKey(key::kEsc);  // read by the poll after the first member
  RECSTMTS(s());
  const Pages pages = ReadPages(Path("ST.TXT"));
  EXPECT_EQ(Statements(pages), (std::vector<std::string>{"10001", "10001"}));
  EXPECT_EQ(pages.size(), 3u);  // one statement: no summary
}

TEST_F(StatementsTest, PrinterMeansTheStatementPort) {
  s().SetText("D_SPORT", "2");
  SaveVars(s(), DataSettingsFile(s()), "D_*");
  Answer("G2", 3, "");
  RECSTMTS(s());
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
  EXPECT_EQ(Statements(ReadPages(Path("LPT2.OUT"))), std::vector<std::string>{"10010"});
}

}  // namespace
}  // namespace varn::app::testing
