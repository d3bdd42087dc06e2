// The notes report and the dump: sheets per member, the heading block,
// page numbers, the invoice and payment sections, and the default file of
// a member number that begins with a digit.
#include "app/reports/member_notes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/reports/report_fixture.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
using Pages = std::vector<std::vector<std::string>>;

// Checks the notes report (MNOTES) and the member dump (MDUMP) on their printed files. AddData
// puts notes into area 2, invoices into area 5 and payments into area 3 after FOPENDB. It then
// closes all areas so each report opens the tables itself. Each sheet opens with a heading block
// of the member's name, address and phones, built by Block. The note lines are compared after tab
// expansion and trimming, as NoteLine gives them. Page numbers run on across a member's sheets
// and, in the dump, across its sections.
class MemberNotesTest : public ReportTest {
 protected:
  static Fields Full(const std::string& number, const std::string& address2) {
    return {{"MEMBER", number},
            {"NAME", "SMITH"},
            {"FIRSTNAME", "ANNA"},
            {"ADDRESS1", "12 ELM ST"},
            {"ADDRESS2", address2},
            {"CITY", "SPRINGFIELD"},
            {"STATE", "IL"},
            {"ZIP", "62701"},
            {"PHONE1", "(217) 555-0001"},
            {"PHONE2", "(217) 555-0002"},
            {"DATE", "01/02/90"},
            {"NEXTDATE", "02/15/95"},
            {"BALANCE", "120"},
            {"PMETHOD", "1"},
            {"GROUP", "GRP A"},
            {"ACTIVE", "T"}};
  }
  // Line n of Note(): the tab expanded to the next multiple of 8, the
  // trailing blanks gone.
  static std::string NoteLine(int n) {
    std::string line = "LINE " + std::to_string(n) + " ";
    line.resize((line.size() / 8 + 1) * 8, ' ');
    return line + " end";
  }
  static std::string Note(int lines) {
    std::string text;
    // Each line holds a tab and trailing blanks and ends in CR LF, so the report has to expand the
    // tab and drop the blanks.
    for (int i = 1; i <= lines; ++i) text += "LINE " + std::to_string(i) + " \t end  \r\n";
    return text;
  }
  // Notes, invoices and payments through the member screen's tables.
  void AddData(const std::vector<std::pair<std::string, std::string>>& notes,
               const std::vector<Fields>& invoices, const std::vector<Fields>& payments) {
    ASSERT_TRUE(FOPENDB(s()));
    for (const auto& [member, text] : notes) {
      AddRecord(s(), 2, {{"MEMBER", member}});
      table::WorkArea& t = *s().areas().Area(2);
      // The note text is written between lock and unlock of the record that AddRecord just added.
      t.LockRecord();
      NoteFields(t).notes.Put(t, text);
      t.Unlock();
    }
    for (const Fields& f : invoices) AddRecord(s(), 5, f);
    for (const Fields& f : payments) AddRecord(s(), 3, f);
    s().areas().CloseAll();
  }
  void Delete(int area, uint32_t record) {
    ASSERT_TRUE(FOPENDB(s()));
    table::WorkArea& t = *s().areas().Area(area);
    // Goes by record number, not by key. The lock brackets the delete in the same way as the note
    // writes.
    t.Goto(record);
    t.LockRecord();
    t.Delete();
    t.Unlock();
    s().areas().CloseAll();
  }
  // The heading block rows of a sheet, from row 1.
  static PageBuilder Block(const std::string& label, int col, const std::string& number,
                           bool address2, int page) {
    // The text column follows the label length: "Notes For Member: " has 18 characters, so text
    // starts at 19, and the dump's 17-character label gives 18.
    PageBuilder p;
    p.At(1, 1, label + number).At(1, 65, "Page: " + std::to_string(page));
    p.At(2, col, "SMITH (ANNA)");
    p.At(3, col, "12 ELM ST").At(3, 65, "Date: 12/12/26");
    int r = 4;
    // A second address pushes the city, phones and rule down one row. The rule then lands on row 7
    // instead of 6.
    if (address2) p.At(r++, col, "APT 4");
    p.At(r, col, "SPRINGFIELD, IL 62701").At(r, 65, "Time: 10:00:00");
    p.At(r + 1, col, "(217) 555-0001  (217) 555-0002");
    p.At(r + 2, 1, std::string(78, '-'));
    return p;
  }
};

TEST_F(MemberNotesTest, HundredLineNoteAtFiftyFiveTakesThreeSheetsPerMember) {
  AddMembers({Full("10001", "APT 4"), Full("10002", "")});
  AddData({{"10001", Note(100)}, {"10002", Note(100)}}, {}, {});
  keys().AddKey('N');
  Dialog(1, "", "", "", "55", "NOTES.TXT");
  MNOTES(s());
  const Pages pages = ReadPages(Path("NOTES.TXT"));
  ASSERT_EQ(pages.size(), 7u);  // three sheets each, nothing after the last form feed
  // At length 55 each sheet takes 48 note lines, whichever block height it has: 100 = 48 + 48 + 4.
  const int counts[] = {48, 48, 4};
  for (int m = 0; m < 2; ++m) {
    const bool address2 = m == 0;
    int line = 1;
    for (int sheet = 0; sheet < 3; ++sheet) {
      PageBuilder p =
          Block("Notes For Member: ", 19, m == 0 ? "10001" : "10002", address2, sheet + 1);
      // Notes begin on the row right after the rule, which is row 8 or 7.
      const int first = address2 ? 8 : 7;
      for (int i = 0; i < counts[sheet]; ++i, ++line) {
        p.At(first + i, 1, NoteLine(line));
      }
      EXPECT_EQ(pages[static_cast<size_t>(m * 3 + sheet)], p.Lines(first + counts[sheet]))
          << "member " << m + 1 << " sheet " << sheet + 1;
    }
  }
}

TEST_F(MemberNotesTest, EscWithinTheNotesStopsAtOnceAndEndsTheSheet) {
  AddMembers({Full("10001", ""), Full("10002", "")});
  AddData({{"10001", Note(100)}, {"10002", Note(100)}}, {}, {});
  keys().AddKey('N');
  Dialog(1, "", "", "", "55", "NOTES.TXT", {});
  keys().AddKey(key::kEsc);  // read by the poll after the first note line
  MNOTES(s());
  const Pages pages = ReadPages(Path("NOTES.TXT"));
  ASSERT_EQ(pages.size(), 2u);
  // Rows 0 to 6 are the block without a second address, and row 7 is the only note line printed.
  EXPECT_EQ(pages[0].size(), 8u);  // the heading block and one line
  EXPECT_EQ(pages[0][7], " " + NoteLine(1));
  EXPECT_TRUE(pages[1].empty());
}

TEST_F(MemberNotesTest, MemberNumberDefaultGoesToAFileNeverAPort) {
  s().SetText("D_PORT", "1");
  AddMembers({Full("10001", "")});
  AddData({{"10001", "ONE LINE"}}, {}, {});
  keys().AddKeys({key::kEnter, key::kCtrlY});  // a specific member
  keys().AddText("10001");
  // With no name typed, the file is named after the member: 10001.TXT, even though D_PORT is set.
  keys().AddKeys({key::kEnter, key::kEnter, 'N', key::kEnter});  // default file
  MNOTES(s());
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
  const Pages pages = ReadPages(Path("10001.TXT"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].back(), " ONE LINE");
}

TEST_F(MemberNotesTest, DumpPrintsFieldsInvoicesPaymentsAndNotesOfThatMemberOnly) {
  // Member "1" beside "10" shows that only exact member numbers are picked. Nothing of 10's
  // appears.
  AddMembers({Full("1", "APT 4"), Full("10", "")});
  auto invoice = [](const char* no, const char* member, const char* amount, const char* desc) {
    return Fields{{"INVOICE", no},
                  {"MEMBER", member},
                  {"AMOUNT", amount},
                  {"DESC", desc},
                  {"DATE", "03/04/26"}};
  };
  auto payment = [](const char* no, const char* member, const char* amount, const char* check) {
    return Fields{{"PAYMENT", no},
                  {"MEMBER", member},
                  {"AMOUNT", amount},
                  {"CHECK", check},
                  {"DATE", "05/06/26"}};
  };
  AddData({{"1", Note(60)}, {"10", Note(3)}},
          {invoice("101", "1", "12.5", "DUES"), invoice("102", "10", "99", "NOT MINE"),
           invoice("103", "1", "7.25", "CANCELLED")},
          {payment("201", "1", "20", "CHECK 17"), payment("202", "10", "99", "NOT MINE"),
           payment("203", "1", "5", "BOUNCED")});
  Delete(5, 4);  // 103 (the first run's sample invoice is record 1)
  // The same count applies: payments 201 to 203 sit in records 2 to 4.
  Delete(3, 4);  // 203
  keys().AddKeys({key::kEnter, key::kCtrlY});
  keys().AddText("1");
  keys().AddKeys({key::kEnter});
  keys().AddText("55");
  keys().AddKeys({key::kEnter, 'N', key::kEnter});  // 1.TXT
  MDUMP(s());
  const Pages pages = ReadPages(Path("1.TXT"));
  ASSERT_EQ(pages.size(), 6u);  // fields, invoices, payments, two sheets of notes

  PageBuilder fields = Block("DUMP For Member: ", 18, "1", true, 1);
  fields.At(9, 1, "Field Name   Contents");
  fields.At(10, 1, "------------ ------------------------------------------------------------");
  // The block ends with its rule at row 7. Rows 9 and 10 are the field heading, and rows 11 to 34
  // hold one field each.
  ASSERT_EQ(pages[0].size(), 35u);
  EXPECT_EQ(std::vector<std::string>(pages[0].begin(), pages[0].begin() + 11), fields.Lines(11));
  EXPECT_EQ(pages[0][11], " MEMBER       1");
  EXPECT_EQ(pages[0][21], " DATE         01/02/90");
  // An empty date prints as its slashes, with the trailing blanks cut. CUSTOMER, unset in Full,
  // prints as 0.
  EXPECT_EQ(pages[0][22], " LASTDATE       /  /");
  EXPECT_EQ(pages[0][24], " BALANCE          120.00");
  EXPECT_EQ(pages[0][30], " CUSTOMER          0");
  EXPECT_EQ(pages[0][33], " PMETHOD      1");
  EXPECT_EQ(pages[0][34], " ACTIVE       T");

  PageBuilder inv;
  inv.At(1, 1, "INVOICE REPORT - Member: 1 (SMITH)");
  inv.At(2, 1, "Date: 12/12/26").At(2, 60, "Page: 2");
  inv.At(4, 1, " Invoice      Amount  Description                    Date");
  inv.At(5, 1, "--------  ----------  ------------------------------ --------");
  inv.At(6, 1, "     101").At(6, 11, "     12.50").At(6, 23, "DUES").At(6, 54, "03/04/26");
  inv.At(7, 1, "     103").At(7, 11, "      7.25").At(7, 23, "CANCELLED").At(7, 54, "03/04/26");
  // The deleted invoice is marked *DEL* but still counted in the total: 12.50 + 7.25 = 19.75.
  inv.At(7, 63, "*DEL*");
  inv.At(8, 11, "----------").At(9, 11, "     19.75");
  EXPECT_EQ(pages[1], inv.Lines(10));

  PageBuilder pay;
  pay.At(1, 1, "PAYMENTS/DONATIONS REPORT - Member: 1 (SMITH)");
  pay.At(2, 1, "Date: 12/12/26").At(2, 60, "Page: 3");
  pay.At(3, 1, "Payment     Amount  Description/Check Info         Date");
  pay.At(4, 1, "------- ----------  ------------------------------ --------");
  pay.At(5, 1, "   201").At(5, 9, "     20.00").At(5, 21, "CHECK 17").At(5, 52, "05/06/26");
  pay.At(6, 1, "   203").At(6, 9, "      5.00").At(6, 21, "BOUNCED").At(6, 52, "05/06/26");
  pay.At(6, 61, "*DEL*");
  // The same holds for payments: 20.00 + 5.00 = 25.00, with the deleted 203 included.
  pay.At(7, 11, "----------").At(8, 11, "     25.00");
  EXPECT_EQ(pages[2], pay.Lines(9));

  EXPECT_EQ(pages[3][1], Block("DUMP For Member: ", 18, "1", true, 4).Lines(8)[1]);
  // That is 8 block rows and 48 note lines. The 60 lines split as 48 and 12 over pages 4 and 5.
  EXPECT_EQ(pages[3].size(), 56u);  // the block, then 48 lines
  EXPECT_EQ(pages[4][1], Block("DUMP For Member: ", 18, "1", true, 5).Lines(8)[1]);
  EXPECT_EQ(pages[4].back(), " " + NoteLine(60));
  EXPECT_TRUE(pages[5].empty());
}

}  // namespace
}  // namespace varn::app::testing
