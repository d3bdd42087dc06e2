// The five member lists as they reach the printer file: heading, options
// and filter lines, detail columns, paging and the closing form feed.
#include "app/reports/member_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reports/report_fixture.h"
#include "platform/table/mem_file.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
using Pages = std::vector<std::vector<std::string>>;

// Checks the five member lists byte for byte in their printed files. Members are added through the
// fixture's helpers. The tests then queue dialog answers, run one list, and split the file into
// pages at form feeds. Each expected sheet is built with PageBuilder, placing texts at row and
// column. Heading gives the block every sheet starts with, and the right-hand column sits fifteen
// before the width. The results show a member the fixture already holds, TW-5555 TONY WATCHER,
// which sorts after the numeric members.
class MemberListTest : public ReportTest {
 protected:
  // The page heading every list starts a sheet with, in width W.
  static PageBuilder Heading(const std::string& title, int width, int page) {
    // For example, width 80 puts Page, Date and Time at column 65, and width 132 puts them at 117.
    const int right = width - 15;
    PageBuilder p;
    // This centres the title: "MEMBER LIST #1" has 14 characters, so at width 80 it starts at (80
    // - 14) / 2 = 33.
    p.At(1, (width - static_cast<int>(title.size())) / 2, title);
    p.At(1, right, "Page: " + std::to_string(page));
    // "CITY CLUB" is the trimmed company name from the session, centred the same way: (80 - 9) / 2
    // = 35.
    p.At(3, (width - 9) / 2, "CITY CLUB").At(3, right, "Date: 12/12/26");
    p.At(4, right, "Time: 10:00:00");
    return p;
  }
  // Fills every field the expanded lists print. The number is repeated in the name so each row can
  // be told apart. The second address line and first name vary, because they decide how many lines
  // a member takes.
  static Fields Full(const std::string& number, const std::string& address2,
                     const std::string& firstname) {
    return {{"MEMBER", number},
            {"NAME", "SMITH " + number},
            {"FIRSTNAME", firstname},
            {"ADDRESS1", "12 ELM ST"},
            {"ADDRESS2", address2},
            {"CITY", "SPRINGFIELD"},
            {"STATE", "IL"},
            {"ZIP", "62701"},
            {"PHONE1", "(217) 555-0001"},
            {"PHONE2", "(217) 555-0002"},
            {"DATE", "01/02/90"},
            {"LASTDATE", "01/15/95"},
            {"BALANCE", "120"},
            {"DUES", "10"},
            {"PAYHIST", "35.5"},
            {"GROUP", "GRP A"},
            {"TYPE", "REGULAR"},
            {"CLASS", "GOLD"},
            {"CUSTOMER", "42"},
            {"COMMENT", "PAYS LATE"},
            {"PMETHOD", "1"},
            {"ACTIVE", "T"}};
  }
  // The end is clamped to the page size, so a short page gives fewer rows instead of reading past
  // its end.
  std::vector<std::string> Rows(const std::vector<std::string>& page, size_t from, size_t n) {
    return std::vector<std::string>(
        page.begin() + static_cast<long>(from),
        page.begin() + static_cast<long>(std::min(page.size(), from + n)));
  }
};

TEST_F(MemberListTest, ListOneHoldsTenMembersPerSheetAtTwentyOneLines) {
  std::vector<Fields> members;
  for (int i = 1; i <= 12; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%d", 10000 + i);
    members.push_back(Member(number, "NAME " + std::to_string(i), "", "T1", "C1"));
  }
  AddMembers(members);
  // "21" is the page length answer, as the numlines.cfg check below shows. The last text is the
  // output file.
  Dialog(1, "", "", "", "21", "Q.TXT");
  MEMLIST1(s());

  // The page length was stored before the run.
  expr::VariableStore stored;
  // The run stores the page length typed in the dialog into numlines.cfg before printing.
  table::LoadMemFile(stored, Path("numlines.cfg"));
  EXPECT_EQ(stored.GetNumber("NUMLINES"), 21);

  const Pages pages = ReadPages(Path("Q.TXT"));
  ASSERT_EQ(pages.size(), 3u);  // two sheets, then the closing form feed
  for (int sheet = 0; sheet < 2; ++sheet) {
    PageBuilder p = Heading("MEMBER LIST #1", 80, sheet + 1);
    p.At(5, 1, "Options -> Indexed by Member Number");
    p.At(6, 1, "           All Groups    All Types    All Classes");
    p.At(8, 1, "Member       Name                           Group    Type     Class");
    p.At(9, 1, "------------ ------------------------------ -------- -------- --------");
    // At 21 lines a sheet holds ten members: sheet 1 gets 1 to 10, and sheet 2 gets 11 and 12.
    const int first = sheet * 10 + 1, last = sheet == 0 ? 10 : 12;
    for (int i = first; i <= last; ++i) {
      // Detail rows start at row 10, right under the dashes at row 9.
      const int row = 10 + i - first;
      p.At(row, 1, std::to_string(10000 + i)).At(row, 14, "NAME " + std::to_string(i));
      p.At(row, 54, "T1").At(row, 63, "C1");
    }
    if (sheet == 1) {
      p.At(12, 1, "TW-5555").At(12, 14, "TONY WATCHER").At(12, 45, "GROUP A");
      p.At(12, 54, "Regular").At(12, 63, "XXX");
    }
    // Lines(n) covers rows 0 to n-1. Sheet 1 ends at row 19 with its tenth member, and sheet 2
    // ends at row 12 with TW-5555.
    EXPECT_EQ(pages[sheet], p.Lines(sheet == 0 ? 20 : 13)) << "sheet " << sheet + 1;
  }
  EXPECT_TRUE(pages[2].empty());
}

// With a port set and no file name given, the list goes to LPT1.OUT.
TEST_F(MemberListTest, ListTwoOnThePortIsOneSheetWithFourHandColumns) {
  s().SetText("D_PORT", "1");
  Dialog(2, "", "", "", "", "");
  MEMLIST2(s());
  const Pages pages = ReadPages(Path("LPT1.OUT"));
  ASSERT_EQ(pages.size(), 2u);
  PageBuilder p = Heading("MEMBER LIST #2", 80, 1);
  // This list has no Options or filter rows, so the column heading moves up from row 8 to row 6.
  p.At(6, 1, "Member       Name                              (1)      (2)      (3)      (4)");
  p.At(7, 1, "------------ ------------------------------ -------- -------- -------- --------");
  p.At(8, 1, "TW-5555").At(8, 14, "TONY WATCHER");
  for (int col : {45, 54, 63, 72}) p.At(8, col, "________");
  EXPECT_EQ(pages[0], p.Lines(9));
  EXPECT_TRUE(pages[1].empty());
}

TEST_F(MemberListTest, ExpandedOneUsesFiveLinesWithSecondAddressAndFourWithout) {
  AddMembers({Full("10001", "APT 4", "ANNA"), Full("10002", "", "")});
  Dialog(1, "", "", "", "", "EX1.TXT");
  MEMEXPD1(s());
  const Pages pages = ReadPages(Path("EX1.TXT"));
  ASSERT_EQ(pages.size(), 2u);
  PageBuilder p = Heading("EXPANDED MEMBER REPORT #1", 132, 1);
  p.At(5, 1, "Options -> Indexed by Member Number      All Groups      All Types      All Classes");
  p.At(6, 1, "                                                           Group");
  p.At(7, 1,
       "             Name                                          Type     Lastdate    Dues"
       "       Pay     Pay");
  p.At(8, 1,
       "Member       Address                        Phones 1 & 2   Class    Nextdate    "
       "Balance    History Method Date     Customer Active");
  p.At(9, 1,
       "------------ ------------------------------ -------------- -------- -------- "
       "---------- ---------- ------ -------- -------- ------");
  // A member takes five rows with a second address and four without. Each includes one blank
  // separator row, so 10001 uses rows 10 to 14 and 10002 uses 15 to 18.
  int row = 10;
  for (const char* number : {"10001", "10002"}) {
    const bool addr2 = std::string(number) == "10001";
    p.At(row, 1, number).At(row, 14, std::string("SMITH ") + number);
    p.At(row, 45, "(217) 555-0001").At(row, 60, "GRP A").At(row, 69, "01/15/95");
    p.At(row, 78, "     10.00").At(row, 89, "     35.50").At(row, 102, "1");
    p.At(row, 107, "01/02/90").At(row, 116, "    42").At(row, 126, "Yes");
    p.At(row + 1, 14, "12 ELM ST").At(row + 1, 45, "(217) 555-0002");
    // Full sets no NEXTDATE, so the empty date prints as its slashes only. Balance 120 prints as
    // 120.00, right-aligned in ten columns.
    p.At(row + 1, 60, "REGULAR").At(row + 1, 69, "  /  /  ").At(row + 1, 78, "    120.00");
    p.At(row + 2, 14, addr2 ? "APT 4" : "SPRINGFIELD, IL 62701").At(row + 2, 60, "GOLD");
    if (addr2) p.At(row + 3, 14, "SPRINGFIELD, IL 62701");
    row += addr2 ? 5 : 4;
  }
  EXPECT_EQ(Rows(pages[0], 0, 19), p.Lines(19));
  // Row 19 is where the fixture's own member begins. Only its number is checked.
  EXPECT_EQ(pages[0][19].substr(0, 8), " TW-5555");
}

TEST_F(MemberListTest, ExpandedOneStartsANewSheetOnceLinesReachFiftyOne) {
  std::vector<Fields> members;
  for (int i = 1; i <= 11; ++i) members.push_back(Full(std::to_string(10000 + i), "", ""));
  AddMembers(members);
  Dialog(1, "", "", "", "", "EX1.TXT");
  MEMEXPD1(s());
  const Pages pages = ReadPages(Path("EX1.TXT"));
  ASSERT_EQ(pages.size(), 3u);
  // Counts the rows that start a member, meaning a non-blank character in column 1. Continuation
  // rows begin at column 14.
  auto numbers = [](const std::vector<std::string>& page) {
    std::vector<std::string> found;
    for (size_t r = 10; r < page.size(); ++r) {
      if (page[r].size() > 1 && page[r][1] != ' ') found.push_back(page[r].substr(1, 5));
    }
    return found;
  };
  EXPECT_EQ(numbers(pages[0]).size(), 10u);  // 11 + 10 * 4 = 51: the next needs 5 more
  // substr(1, 5) cuts TW-5555 to "TW-55". The second sheet holds the eleventh member and then the
  // fixture's one.
  EXPECT_EQ(numbers(pages[1]), (std::vector<std::string>{"10011", "TW-55"}));
  // Page 2 appears at column 117, the right column of a 132-wide sheet.
  EXPECT_EQ(pages[1][1].substr(117), "Page: 2");
}

// The second row holds the first name when one is set, and otherwise the city line. So ANNA takes
// three text rows and the member without a first name takes two, yet both step three rows.
TEST_F(MemberListTest, ExpandedTwoPutsTheCityLineSecondWithoutFirstName) {
  AddMembers({Full("10001", "", "ANNA"), Full("10002", "", "")});
  Dialog(1, "", "", "", "", "EX2.TXT");
  MEMEXPD2(s());
  const Pages pages = ReadPages(Path("EX2.TXT"));
  PageBuilder p;
  for (int i = 0; i < 2; ++i) {
    const int row = 10 + 3 * i;
    const std::string number = i == 0 ? "10001" : "10002";
    p.At(row, 1, number).At(row, 14, "SMITH " + number).At(row, 45, "(217) 555-0001");
    p.At(row, 60, "GRP A").At(row, 70, "Yes").At(row, 76, "PAYS LATE");
    p.At(row + 1, 14, i == 0 ? "ANNA" : "SPRINGFIELD, IL 62701");
    p.At(row + 1, 45, "(217) 555-0002").At(row + 1, 60, "REGULAR");
    if (i == 0) p.At(row + 2, 14, "SPRINGFIELD, IL 62701");
    p.At(row + 2, 60, "GOLD");
  }
  // Only rows 10 to 15, the two members, are compared. The heading of this list is checked by the
  // separate lines below.
  EXPECT_EQ(Rows(pages[0], 10, 6), Rows(p.Lines(16), 10, 6));
  EXPECT_EQ(pages[0][8],
            " Member       Name & Firstname & City/State  Phones 1 & 2   Class    Active "
            "Comments");
  EXPECT_EQ(pages[0][1].substr(112), "Page: 1");
}

TEST_F(MemberListTest, ExpandedThreeDoubleSpacesOnRequest) {
  AddMembers({Full("10001", "", ""), Full("10002", "", "")});
  for (const bool twice : {false, true}) {
    SCOPED_TRACE(twice);
    // Each pass starts without the file, so the second pass is not asked about overwriting. The
    // extra dialog key answers double spacing.
    std::remove(Path("EX3.TXT").c_str());
    Dialog(1, "", "", "", "", "EX3.TXT", {twice ? 'Y' : 'N'});
    MEMEXPD3(s());
    const Pages pages = ReadPages(Path("EX3.TXT"));
    PageBuilder p;
    p.At(9, 1, "10001").At(9, 14, "SMITH 10001").At(9, 45, "GRP A").At(9, 54, "REGULAR");
    p.At(9, 63, "GOLD").At(9, 72, "01/15/95").At(9, 81, "  /  /  ").At(9, 90, "     10.00");
    p.At(9, 101, "    120.00").At(9, 114, "1").At(9, 120, "Yes");
    // The expected detail row is built with PageBuilder so its padding is the same as the printed
    // row's.
    const std::string line = p.Lines(10)[9];
    EXPECT_EQ(pages[0][6], "");
    EXPECT_EQ(pages[0][7].substr(0, 30), " Member       Name            ");
    EXPECT_EQ(pages[0][9], line);
    // Single spacing puts the second member on row 10. Double spacing leaves row 10 blank and puts
    // it on row 11.
    EXPECT_EQ(pages[0][twice ? 11 : 10].substr(1, 5), "10002");
    if (twice) {
      EXPECT_EQ(pages[0][10], "");
    }
  }
}

TEST_F(MemberListTest, FiltersCompareWholeCodesAndSkipDeletedMembers) {
  AddMembers({Member("10001", "IN A", "A", "T1"), Member("10002", "IN AB", "AB", "T1"),
              Member("10003", "GONE", "A", "T1")});
  // Marks 10003 deleted with its own steps: open, seek by member number, lock, delete, unlock. The
  // tables are closed afterwards, so MEMLIST1 opens them anew.
  ASSERT_TRUE(OpenMembersForReport(s()));
  s().areas().Current().SetOrder(1);
  ASSERT_TRUE(s().areas().Current().Seek("10003"));
  s().areas().Current().LockRecord();
  s().areas().Current().Delete();
  s().areas().Current().Unlock();
  s().areas().CloseAll();

  const struct {
    const char* group;
    const char* type;
    const char* filter_line;
    std::vector<std::string> names;
  } cases[] = {
      {"A", "", "            Group: A    All Types    All Classes", {"IN A"}},
      {"", "T1", "            All Groups    Type: T1    All Classes", {"IN A", "IN AB"}},
      {"A", "ZZ", "            Group: A    Type: ZZ    All Classes", {}},
  };
  // Group "A" must not match "AB". The deleted 10003 shares group A but never prints, and a type
  // no member has gives an empty list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter_line);
    std::remove(Path("F.TXT").c_str());
    Dialog(1, c.group, c.type, "", "", "F.TXT");
    MEMLIST1(s());
    const Pages pages = ReadPages(Path("F.TXT"));
    // Even a filter with no match prints its headed sheet and then the closing form feed.
    ASSERT_EQ(pages.size(), 2u);  // even no match prints its headed sheet
    EXPECT_EQ(pages[0][6], c.filter_line);
    std::vector<std::string> names;
    // The name column spans columns 14 to 43. Trailing blanks are cut before comparing.
    for (size_t r = 10; r < pages[0].size(); ++r) names.push_back(pages[0][r].substr(14, 30));
    for (std::string& n : names) n = n.substr(0, n.find_last_not_of(' ') + 1);
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(MemberListTest, EmptyTablePrintsOneFormFeed) {
  ASSERT_TRUE(OpenMembersForReport(s()));
  s().areas().Current().CloseIndexes();
  s().areas().CloseAll();
  table::WorkAreas& a = s().areas();
  a.Select(1);
  // The table is opened exclusively before Zap empties it.
  ASSERT_TRUE(a.Use("MEMBERS", table::OpenOptions{.exclusive = true}));
  a.Current().Zap();
  a.CloseAll();
  std::remove("MEMBERS.NTX");
  ALLHERE(s());  // rebuilds the missing index over the empty table
  s().areas().CloseAll();
  Dialog(1, "", "", "", "", "E0.TXT");
  MEMLIST1(s());
  // With no records, not even a heading is printed: the file is just the closing form feed.
  EXPECT_EQ(Slurp("E0.TXT"), "\f");
}

}  // namespace
}  // namespace varn::app::testing
