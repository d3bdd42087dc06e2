// The ageing report: the past-due amount alone, then the report file with
// each dues option, its filters, paging and the summary page.
#include "app/reports/ageing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reports/report_fixture.h"
#include "platform/sys/date.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
using Pages = std::vector<std::vector<std::string>>;

// Each case gives a method, dues of 25 and a due date `days_past` before today. The expected
// amount is one period's dues for the due date plus one more per full period since. E.g. method 6
// with a period of 10 and 25 days past: 25 / 10 = 2 full periods, plus 1, times 25 = 75. A due
// date one day ahead gives 0.
TEST(PastDueTest, ChargesOnePeriodFromTheDueDateAndOneMorePerFullPeriod) {
  const int32_t today = sys::DayNumber(2026, 12, 12);
  const CustomPeriods days{10, 14, 21};
  struct Case {
    const char* what;
    int method;
    int days_past;  // today - NEXTDATE
    double expected;
    CustomPeriods periods = {10, 14, 21};
  };
  // The last two cases give method 6 or 8 a period of 0 or -5, which counts as 1, so 3 days past
  // is 3 + 1 periods, 100.
  const Case cases[] = {
      {"monthly, due today", 1, 0, 25},
      {"monthly, less than a period past", 1, 29, 25},
      {"monthly, exactly one period past", 1, 30, 50},
      {"monthly, 45 days past", 1, 45, 50},
      {"monthly, several periods past", 1, 95, 100},
      {"monthly, due tomorrow", 1, -1, 0},
      {"every 2 months", 2, 60, 50},
      {"quarterly, 182 days past", 3, 182, 75},
      {"semi-annually", 4, 181, 25},
      {"annually", 5, 365, 50},
      {"every D_DAY6 days", 6, 25, 75},
      {"every D_DAY7 days", 7, 14, 50},
      {"every D_DAY8 days", 8, 20, 25},
      {"on call", 0, 400, 0},
      {"unknown method", 9, 400, 0},
      {"period 0 counts as 1", 6, 3, 100, {0, 14, 21}},
      {"period -5 counts as 1", 8, 2, 75, {10, 14, -5}},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(FPASTDUE(c.method, 25, today - c.days_past, today, c.periods), c.expected)
        << c.what;
  }
  // No due date: nothing is due, whatever the method.
  for (int method = 0; method <= 9; ++method) {
    EXPECT_EQ(FPASTDUE(method, 25, 0, today, days), 0) << method;
  }
}

class AgeingTest : public ReportTest {
 protected:
  int32_t Today() { return s().Today(); }
  // Today is 12/12/26 in these tests, so Days(-45) is "10/28/26", the next date 10001 shows on the
  // sheet.
  std::string Days(int from_today) { return sys::ToMdy(Today() + from_today); }
  // Every member gets balance 7.50 and last date 01/15/26; an empty `next` leaves NEXTDATE blank.
  // std::to_string writes six decimals, e.g. "25.000000", which AddRecord reads back as 25.
  Fields Dues(const std::string& number, const std::string& group, int method, double dues,
              const std::string& next) {
    Fields f = Member(number, "NAME " + number, group, "T1", "C1");
    f.push_back({"PMETHOD", std::to_string(method)});
    f.push_back({"DUES", std::to_string(dues)});
    f.push_back({"BALANCE", "7.5"});
    f.push_back({"LASTDATE", "01/15/26"});
    if (!next.empty()) f.push_back({"NEXTDATE", next});
    return f;
  }
  // Two groups, a deleted member, every reason to be left out. With the
  // sample member TW-5555 (GROUP A, dues 10, due in 30 days, on call).
  void AddFixture() {
    // The past-due amounts behind the cases: 10001, monthly 25 at 45 days, gives 50, and 10002,
    // quarterly 10 at 182 days, gives 30. 10003 is due tomorrow, 10005 is on call, 10006 has no
    // dues, 10007 has no due date and 10004 is deleted below, so each of these shows 0.
    AddMembers({Dues("10001", "G1", 1, 25, Days(-45)), Dues("10002", "G2", 3, 10, Days(-182)),
                Dues("10003", "G1", 1, 25, Days(1)), Dues("10004", "G2", 1, 25, Days(-10)),
                Dues("10005", "G1", 0, 5, Days(-100)), Dues("10006", "G2", 1, 0, Days(-5)),
                Dues("10007", "G1", 2, 15, "")});
    // 10004 is found by Seek on member number and deleted under a record lock. Every table is then
    // closed so AGEING opens them itself.
    ASSERT_TRUE(OpenMembersForReport(s()));
    table::WorkArea& t = s().areas().Current();
    ASSERT_TRUE(t.Seek("10004"));
    t.LockRecord();
    t.Delete();
    t.Unlock();
    s().areas().CloseAll();
  }
  // The dialog: member order, the group filter, the dues option (1-3),
  // lines per page, to `file`.
  void Answer(const std::string& group, int dues, const std::string& lines,
              const std::string& file) {
    keys().AddKey(key::kEnter);
    AnswerFilter(group);
    keys().AddKeys({'N', 'N'});
    // Each Up moves one entry back from option 3, so option 1 takes two Ups and option 3 none.
    for (int i = dues; i < 3; ++i) keys().AddKey(key::kUp);
    keys().AddKey(key::kEnter);
    keys().AddText(lines);
    keys().AddKeys({key::kEnter, 'N', key::kCtrlY});
    keys().AddText(file);
    keys().AddKey(key::kEnter);
  }
  struct Listing {
    std::vector<std::string> members;
    double pastdue = 0;  // the column's sum
    std::string total;   // the summary's
  };
  // Sheets are every page but the last two, which are the summary and the empty page after the
  // closing form feed. Member lines start at row 9 under the heading, with the member in columns
  // 1-12 and the past-due amount in 119-128. The summary's row 13 reads "     Total Past Due
  // Amount: $50.00", so from column 29 on it is "50.00".
  Listing Run(const std::string& group, int dues) {
    Answer(group, dues, "55", "AGE.TXT");
    AGEING(s());
    const Pages pages = ReadPages(Path("AGE.TXT"));
    Listing l;
    for (size_t p = 0; p + 2 < pages.size(); ++p) {
      for (size_t r = 9; r < pages[p].size(); ++r) {
        l.members.push_back(pages[p][r].substr(1, 12));
        l.pastdue += std::stod(pages[p][r].substr(119, 10));
      }
    }
    const auto& summary = pages[pages.size() - 2];
    if (summary.size() > 13) l.total = summary[13].substr(29);
    // Removed so the next run in the loop writes the file afresh.
    std::remove(Path("AGE.TXT").c_str());
    return l;
  }
};

TEST_F(AgeingTest, DuesOptionAndFiltersChooseTheMembersAndTheTotalIsTheColumnsSum) {
  AddFixture();
  struct Case {
    std::string group;
    int dues;
    std::vector<std::string> members;
    std::string total;
  };
  // Members are cut 12 wide from the sheet, so expected numbers are padded with blanks to match.
  auto padded = [](std::vector<std::string> v) {
    for (auto& m : v) m.resize(12, ' ');
    return v;
  };
  // Option 1 lists 10001, 10002 and 10005, whose due dates have passed. Option 2 adds 10003 and
  // TW-5555, due ahead, and option 3 adds 10006 with no dues and 10007 with no due date. The total
  // stays 50 + 30 = 80.00 because the added members owe nothing past due.
  const Case cases[] = {
      {"", 1, {"10001", "10002", "10005"}, "80.00"},
      {"", 2, {"10001", "10002", "10003", "10005", "TW-5555"}, "80.00"},
      {"", 3, {"10001", "10002", "10003", "10005", "10006", "10007", "TW-5555"}, "80.00"},
      {"G2", 3, {"10002", "10006"}, "30.00"},
      {"G1", 1, {"10001", "10005"}, "50.00"},
  };
  for (const Case& c : cases) {
    const Listing l = Run(c.group, c.dues);
    const std::string what = "group '" + c.group + "' option " + std::to_string(c.dues);
    EXPECT_EQ(l.members, padded(c.members)) << what;
    EXPECT_EQ(l.total, c.total) << what;
    EXPECT_DOUBLE_EQ(l.pastdue, std::stod(c.total)) << what;
  }
}

// At 55 lines per page every member would fit one sheet. The Esc stops the listing after 10001,
// leaving one member line at row 9 and a summary total of that member's 50.00. The three pages are
// the sheet, the summary and the empty page.
TEST_F(AgeingTest, EscStopsTheListingAndTheSummaryCountsWhatWasListed) {
  AddFixture();
  Answer("", 3, "55", "AGE.TXT");
  keys().AddKey(key::kEsc);  // read by the poll after the first member
  AGEING(s());
  const Pages pages = ReadPages(Path("AGE.TXT"));
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(pages[0].size(), 10u);
  EXPECT_EQ(pages[0][9].substr(1, 5), "10001");
  EXPECT_EQ(pages[1][13], "     Total Past Due Amount: $50.00");
}

// Twelve members fill a 21-line sheet, rows 9 to 20, so 10013 and the sample member TW-5555 go to
// sheet 2, which ends after its last member.
TEST_F(AgeingTest, FileHasHeadingColumnsTwelveMembersASheetAndTheSummary) {
  std::vector<Fields> members;
  for (int i = 1; i <= 13; ++i) members.push_back(Dues(std::to_string(10000 + i), "G1", 1, 25, ""));
  members[0] = Dues("10001", "G1", 1, 25, Days(-45));
  members[1] = Dues("10002", "G1", 6, 1234567.5, Days(1000));  // the age overflows its picture
  AddMembers(members);
  s().SetNum("D_DAY6", 10);
  SaveVars(s(), DataSettingsFile(s()), "D_*");  // the report reads the settings file again
  Answer("", 3, "21", "AGEING.TXT");
  AGEING(s());

  const std::string data = Slurp("AGEING.TXT");
  ASSERT_FALSE(data.empty());
  // The file ends on the summary's form feed, with nothing after it.
  EXPECT_EQ(data.back(), '\f');
  const Pages pages = ReadPages(Path("AGEING.TXT"));
  ASSERT_EQ(pages.size(), 4u);  // two sheets, the summary, nothing after its form feed
  EXPECT_TRUE(pages[3].empty());

  auto heading = [](int page) {
    PageBuilder p;
    p.At(1, 58, "AGEING REPORT").At(1, 116, "Page: " + std::to_string(page));
    p.At(3, 60, "CITY CLUB").At(3, 116, "Date: 12/12/26").At(4, 116, "Time: 10:00:00");
    p.At(5, 1, "Options -> Indexed by Member Number      All Groups   All Types   All Classes");
    p.At(7, 1,
         "Member       Name                           Group    Type     Class    #  Age LastDate "
         "NextDate       Dues    Balance    Pastdue");
    p.At(8, 1,
         "------------ ------------------------------ -------- -------- -------- - ---- -------- "
         "-------- ---------- ---------- ----------");
    return p;
  };
  auto row = [](PageBuilder& p, int r, const std::string& number, int method,
                const std::string& age, const std::string& next, const std::string& dues,
                const std::string& past) {
    p.At(r, 1, number).At(r, 14, "NAME " + number).At(r, 45, "G1").At(r, 54, "T1");
    p.At(r, 63, "C1").At(r, 72, std::to_string(method)).At(r, 74, age).At(r, 79, "01/15/26");
    p.At(r, 88, next).At(r, 97, dues).At(r, 108, "      7.50").At(r, 119, past);
  };
  PageBuilder p1 = heading(1);
  row(p1, 9, "10001", 1, "  45", "10/28/26", "     25.00", "     50.00");
  // The due date is 1000 days ahead, so the age is -1000 and shows as stars; nothing is past due.
  row(p1, 10, "10002", 6, "****", "09/07/29", "1234567.50", "      0.00");
  for (int i = 3; i <= 12; ++i) {
    // Members without a due date show a blank age, an empty date picture and 0.00 past due.
    row(p1, 8 + i, std::to_string(10000 + i), 1, "", "  /  /  ", "     25.00", "      0.00");
  }
  EXPECT_EQ(pages[0], p1.Lines(21));
  PageBuilder p2 = heading(2);
  row(p2, 9, "10013", 1, "", "  /  /  ", "     25.00", "      0.00");
  p2.At(10, 1, "TW-5555").At(10, 14, "TONY WATCHER").At(10, 45, "GROUP A").At(10, 54, "Regular");
  // TW-5555 is due 30 days ahead, so its age is -30; on call with method 0, it owes nothing past
  // due.
  p2.At(10, 63, "XXX").At(10, 72, "0").At(10, 74, " -30").At(10, 79, "11/12/26");
  p2.At(10, 88, "01/11/27").At(10, 97, "     10.00").At(10, 108, "    120.00");
  p2.At(10, 119, "      0.00");
  EXPECT_EQ(pages[1], p2.Lines(11));

  PageBuilder sum;
  sum.At(10, 5, "ACCOUNTS RECEIVABLE - PAST DUE SUMMARY").At(10, 65, "Date: 12/12/26");
  sum.At(13, 5, "Total Past Due Amount: $50.00");
  sum.At(14, 5, "                       ***************");
  sum.At(17, 5, "Payment Codes").At(19, 5, "Pay").At(20, 5, "Method    Description");
  sum.At(21, 5, "------    --------------------------------------------------");
  const std::vector<std::string> legend = {
      "  0       On Call... (Due Dates Not Used!)",
      "  1       Each Month at a Specified Day (1)",
      "  2       Every 2 Months at a Specified Day (31)",
      "  3       Every 3 Months (Quarterly) at a Specified Day (10)",
      "  4       Every 6 Months (Semi-annually) at a Specified Day (15)",
      "  5       Every Year (Annually) at a Specified Day (1)",
      "  6       Every 10 Number of Days",
      "  7       Every 60 Number of Days",
      "  8       Every 90 Number of Days"};
  // The legend fills rows 22 to 30, hence Lines(31); method 6 shows the D_DAY6 of 10 saved above.
  for (size_t i = 0; i < legend.size(); ++i) sum.At(22 + static_cast<int>(i), 5, legend[i]);
  EXPECT_EQ(pages[2], sum.Lines(31));
}

}  // namespace
}  // namespace varn::app::testing
