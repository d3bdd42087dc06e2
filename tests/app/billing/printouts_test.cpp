// The receipt, invoice and statement pages, row by row and column by
// column, as they reach the printer port's file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "app/billing/counter_lock.h"
#include "app/billing/invoice.h"
#include "app/billing/payprint.h"
#include "app/labels/labels.h"
#include "app/members/member_actions.h"
#include "app/members/member_tables.h"
#include "app/records/text_import.h"
#include "app/reports/statement.h"
#include "platform/table/mem_file.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

// 39 pairs of "- " make 78 characters; keeping 77 ends the rule on a dash.
const std::string kRule = [] {
  std::string r;
  for (int i = 0; i < 39; ++i) r += "- ";
  return r.substr(0, 77);  // trailing blank dropped, as the file is read
}();

// The member tables, plus the organisation settings that every letterhead prints. Each test starts
// from these values.
class PrintoutTest : public MemberTablesTest {
 protected:
  void SetUp() override {
    MemberTablesTest::SetUp();
    s().SetText("D_NAME", "CITY CLUB");
    s().SetText("D_ADDR1", "1 MAIN ST");
    s().SetText("D_ADDR2", "");
    s().SetText("D_CITY", "SPRINGFIELD, IL 62701");
    s().SetText("D_TELE", "(217) 555-0100");
  }
  // The letterhead rows shared by the pages: name, address, city.
  static int Letterhead(PageBuilder& p, int row, bool addr2, const std::string& city_right = "") {
    p.Centred(row, "CITY CLUB").At(row, 65, "Date: 12/12/26");
    p.Centred(row + 1, "1 MAIN ST").At(row + 1, 65, "Time: 10:00:00");
    // Name and first address take two rows. An organisation second address line takes the next row
    // and pushes the city row down one.
    row += 2;
    if (addr2) p.Centred(row++, "SUITE 5");
    p.Centred(row, "SPRINGFIELD, IL 62701");
    if (!city_right.empty()) p.At(row, 65, city_right);
    // Returns the city row, so callers can place what follows it. Starting at 7, that is 9, or 10
    // with SUITE 5.
    return row;
  }
  // The member block from the name row; the codes follow at `codes_row`.
  static void MemberBlock(PageBuilder& p, int row, bool addr2, int codes_row) {
    p.At(row, 12, "SMITH").At(row, 52, "(217) 555-0001");
    p.At(row + 1, 12, "12 ELM ST");
    row += 2;
    // The member's second address line shifts only the city. The codes stay at the row the caller
    // gives.
    if (addr2) p.At(row++, 12, "APT 4");
    p.At(row, 12, "SPRINGFIELD, IL 62701");
    p.At(codes_row, 1, "Group: GRP A").At(codes_row, 40, "  Pay Method: 1");
    p.At(codes_row + 1, 1, "Class: GOLD").At(codes_row + 1, 40, "      Status: Active");
    p.At(codes_row + 2, 1, " Type: REGULAR").At(codes_row + 2, 40, "Initial Date: 01/02/90");
  }
  // Adds the member from SmithMember to table 1, with ADDRESS2 only when asked.
  void AddSmith(bool addr2) {
    Fields f = SmithMember();
    if (addr2) f.push_back({"ADDRESS2", "APT 4"});
    AddRecord(s(), 1, f);
  }
};

TEST_F(PrintoutTest, ReceiptKeepsItsRowsWhateverTheAddressLines) {
  const struct {
    bool org_addr2, member_addr2, balance;
    int copies;
  } cases[] = {{false, false, false, 1}, {true, true, false, 1}, {true, false, true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.org_addr2 << c.member_addr2 << c.balance);
    // Removing the port file means each case reads only the pages its own PAYPRINT wrote.
    std::remove(Path("LPT1.OUT").c_str());
    s().SetText("D_ADDR2", c.org_addr2 ? "SUITE 5" : "");
    s().SetFlag("D_USEBAL", c.balance);
    s().SetNum("D_PCOPIES", c.copies);
    s().SetText("D_PPORT", "1");
    AddSmith(c.member_addr2);
    AddRecord(s(), 3,
              {{"PAYMENT", "7"},
               {"MEMBER", "M-120"},
               {"AMOUNT", "10"},
               {"DATE", "12/12/26"},
               {"CHECK", "CHK 101"}});
    PAYPRINT(s());

    PageBuilder p;
    p.Centred(1, "PAYMENT RECEIPT");
    // The receipt number and phone go on the row after the city, which moves with the
    // organisation's second line. The rule at row 15 does not move.
    const int city = Letterhead(p, 7, c.org_addr2);
    p.At(city + 1, 1, "Receipt #: 7").Centred(city + 1, "(217) 555-0100");
    p.At(15, 1, kRule);
    p.At(18, 1, "Payment Received From:  (M-120)");
    // The member name is on row 21 and the codes on row 27 in every case.
    MemberBlock(p, 21, c.member_addr2, 27);
    p.At(31, 1, kRule);
    // The Balance heading and its underline are appended only when D_USEBAL is set. The balance
    // value on row 38 follows the same rule.
    p.At(36, 6,
         std::string("    Amount   Comments                         Date    ") +
             (c.balance ? "      Balance" : ""));
    p.At(37, 6,
         std::string("----------   ------------------------------   --------") +
             (c.balance ? "   ----------" : ""));
    p.At(38, 6, "     10.00").At(38, 19, "CHK 101").At(38, 52, "12/12/26");
    if (c.balance) p.At(38, 63, "    120.00");
    p.At(45, 15, "Thank You!");
    p.At(48, 15, "__________________________");

    const auto pages = ReadPages(Path("LPT1.OUT"));
    // ReadPages yields one page per copy plus a final empty one.
    ASSERT_EQ(pages.size(), static_cast<size_t>(c.copies) + 1);
    for (int i = 0; i < c.copies; ++i) EXPECT_EQ(pages[i], p.Lines(49)) << "copy " << i;
    EXPECT_TRUE(pages.back().empty());
  }
}

TEST_F(PrintoutTest, InvoiceEntryNumbersStoresAndPrints) {
  // Automatic invoicing is on and port 2 is chosen, so the pages land in LPT2.OUT.
  s().SetFlag("D_AUTOI", true);
  s().SetText("D_IPORT", "2");
  AddSmith(false);
  // Esc leaves the counter alone; two entries take two numbers.
  keys().AddKeys({key::kEsc});
  INVOICE(s());
  // After Esc, table 5 has no record and, as the later counter check shows, no number was taken.
  EXPECT_EQ(s().areas().Area(5)->RecCount(), 0u);
  for (const char* desc : {"MONTHLY DUES", "HALL RENT"}) {
    // Each entry starts from table 1, the member table. Enter opens the entry, then the
    // description is typed and confirmed.
    s().areas().Select(1);
    keys().AddKeys({key::kEnter});
    keys().AddText(desc);
    keys().AddKeys({key::kEnter});
    INVOICE(s());
  }
  table::WorkArea& inv = *s().areas().Area(5);
  ASSERT_EQ(inv.RecCount(), 2u);
  // Record 2 is the second entry, HALL RENT, so it got number 2.
  inv.Goto(2);
  EXPECT_EQ(inv.GetNumber(inv.FieldIndex("INVOICE")), 2);
  // Character fields come back padded to their width: MEMBER to 12, GROUP to 8.
  EXPECT_EQ(inv.GetString(inv.FieldIndex("MEMBER")), "M-120       ");
  EXPECT_EQ(inv.GetNumber(inv.FieldIndex("AMOUNT")), 10);
  EXPECT_EQ(inv.GetString(inv.FieldIndex("DESC")).substr(0, 10), "HALL RENT ");
  EXPECT_EQ(inv.GetString(inv.FieldIndex("GROUP")), "GRP A   ");
  expr::VariableStore counter;
  table::LoadMemFile(counter, Path("invoice.cfg"));
  // The counter file holds the last number issued.
  EXPECT_EQ(counter.GetNumber("INVOICE"), 2);

  PageBuilder p;
  // The first page is invoice 1, the MONTHLY DUES entry.
  p.Centred(1, "INVOICE").At(1, 60, "Invoice #: 1");
  Letterhead(p, 4, false);
  p.Centred(7, "(217) 555-0100");
  p.At(10, 1, kRule);
  p.At(12, 12, "Bill To:  (M-120)");
  MemberBlock(p, 14, false, 19);
  p.At(24, 1, kRule);
  p.At(27, 6, "    Amount   Description                      Date Due");
  p.At(28, 6, "----------   ------------------------------   --------");
  p.At(29, 6, "     10.00").At(29, 19, "MONTHLY DUES").At(29, 52, "02/15/95");
  p.At(33, 45, "Amount Remitted: ______________");
  p.At(36, 1, kRule);
  p.At(40, 15, "Thank You!");
  p.At(42, 15, "__________________________");
  const auto pages = ReadPages(Path("LPT2.OUT"));
  // Two invoices plus the trailing empty page.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], p.Lines(43));
}

TEST_F(PrintoutTest, InvoiceReprintTakesTheRecord) {
  s().SetNum("D_ICOPIES", 2);
  AddSmith(true);
  AddRecord(s(), 5,
            {{"INVOICE", "41"},
             {"MEMBER", "M-120"},
             {"AMOUNT", "12.99"},
             {"DESC", "BANQUET"},
             {"DATE", "12/01/26"}});
  s().areas().Select(5);
  // The second argument prints the record selected in table 5. Its number, 41, is taken from the
  // record rather than from the counter.
  INVOICE(s(), true);
  const auto pages = ReadPages(Path("LPT1.OUT"));
  ASSERT_EQ(pages.size(), 3u);
  // D_ICOPIES of 2 gives two identical pages.
  EXPECT_EQ(pages[0], pages[1]);
  ASSERT_GT(pages[0].size(), 29u);
  EXPECT_EQ(pages[0][1].substr(60), "Invoice #: 41");
  // Page rows and columns count from 0, and At column 1 leaves column 0 blank, hence the leading
  // space.
  EXPECT_EQ(pages[0][10], " " + kRule);  // the rule stays put with the second address line
  EXPECT_EQ(pages[0][19].substr(0, 13), " Group: GRP A");  // and the codes too
  EXPECT_EQ(pages[0][29].substr(6, 20), "     12.99   BANQUET");
}

TEST_F(PrintoutTest, StatementOfThirtyOnePaymentsContinuesOnPageTwo) {
  AddSmith(false);
  s().SetDate("DA_START", sys::DayNumber(2026, 1, 1));
  s().SetDate("DA_END", sys::DayNumber(2026, 12, 31));
  // Outside the period and another member's payment: not listed.
  AddRecord(s(), 3,
            {{"PAYMENT", "1"}, {"MEMBER", "M-120"}, {"AMOUNT", "99"}, {"DATE", "12/31/25"}});
  AddRecord(s(), 3,
            {{"PAYMENT", "2"}, {"MEMBER", "M-121"}, {"AMOUNT", "99"}, {"DATE", "06/01/26"}});
  for (int i = 0; i < 31; ++i) {
    // The 31st payment falls on DA_END itself, so the period's end is included.
    const int32_t day = i == 30 ? sys::DayNumber(2026, 12, 31) : sys::DayNumber(2026, 1, 1) + i;
    AddRecord(s(), 3,
              {{"PAYMENT", std::to_string(10 + i)},
               {"MEMBER", "M-120"},
               {"AMOUNT", "1"},
               {"DATE", sys::ToMdy(day)},
               {"CHECK", "CHK " + std::to_string(i + 1)}});
  }
  s().areas().Select(1);
  STATEPRN(s());
  // STATEPRN leaves table 3 selected, not the table 1 selected before it.
  EXPECT_EQ(s().areas().selected(), 3);

  auto head = [&](PageBuilder& p, int page) {
    p.Centred(1, "STATEMENT");
    p.Centred(2, "Period: 01/01/26 to 12/31/26");
    // The page number sits at the right of the city row.
    Letterhead(p, 4, false, "Page: " + std::to_string(page));
    p.Centred(7, "(217) 555-0100");
    p.At(9, 1, kRule);
    p.At(10, 1, "Payments Received From:  (M-120)");
    MemberBlock(p, 12, false, 17);
    p.At(20, 1, kRule);
    p.At(21, 6, "    Amount   Description                      Date");
    p.At(22, 6, "----------   ------------------------------   --------");
  };
  auto line = [](PageBuilder& p, int row, int i) {
    const int32_t day = i == 30 ? sys::DayNumber(2026, 12, 31) : sys::DayNumber(2026, 1, 1) + i;
    p.At(row, 6, "      1.00").At(row, 19, "CHK " + std::to_string(i + 1));
    p.At(row, 52, sys::ToMdy(day));
  };
  PageBuilder first, second;
  head(first, 1);
  // Page one holds 30 lines on rows 23 to 52, then the rule and the continuation notice. The 31st
  // line goes to page two.
  for (int i = 0; i < 30; ++i) line(first, 23 + i, i);
  first.At(53, 1, kRule).At(55, 5, "***   Continued...   ***");
  head(second, 2);
  line(second, 23, 30);
  second.At(24, 1, kRule);
  // The total is 31 payments of 1.00.
  second.At(25, 6, "     31.00").At(25, 18, "<- Total Payments This Period ***");
  second.At(26, 19, "   Current Balance (12/12/26) ->     120.00");
  second.At(28, 15, "Thank You!").At(30, 15, "__________________________");

  const auto pages = ReadPages(Path("LPT1.OUT"));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], first.Lines(56));
  EXPECT_EQ(pages[1], second.Lines(31));
}

TEST_F(PrintoutTest, InvoiceNumbersAreNeverIssuedTwice) {
  constexpr int kEach = 100;
  AddSmith(false);
  {
    // Another station holding the counter: nothing stored, nothing issued.
    CounterLock other(Path("invoice.lck"), 0);
    ASSERT_TRUE(other.held());
    EXPECT_EQ(StoreInvoice(s(), 10, "DUES", 0.05), 0);
    EXPECT_EQ(s().areas().Area(5)->RecCount(), 0u);
    EXPECT_NE(Row(24).find("nothing was stored"), std::string::npos);
    // A long wait is told on row 24, and Esc gives it up long before its end.
    std::string notice;
    s().con().keyboard().Bind(key::kF10, [&](const term::WaitContext&) { notice = Row(24); });
    // Forty time-outs keep the wait quiet before the notice appears. F10 then copies row 24 and
    // Esc gives the wait up.
    for (int i = 0; i < 40; ++i) keys().AddTimeOut();  // quiet, then the notice
    keys().AddKeys({key::kF10, key::kEsc});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(StoreInvoice(s(), 10, "DUES", 60), 0);
    // The wait asked for was 60 and Esc must end it well under 20 seconds. The lock is released
    // when the block ends.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_EQ(s().areas().Area(5)->RecCount(), 0u);
    EXPECT_NE(notice.find("Waiting for INVOICE.CFG, in use at another station... Esc gives up"),
              std::string::npos)
        << notice;
  }
  // The children open their own tables, so the parent's handles are closed first.
  s().areas().CloseAll();
  pid_t children[2];
  for (pid_t& child : children) {
    // Two processes each store kEach invoices at once, each with its own Session. A child exits
    // with 2 if a store issued no number and 1 on an exception. _exit skips the parent's atexit
    // handlers and static destructors in the child.
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int status = 0;
      try {
        Session st(std::make_unique<term::HeadlessBackend>(),
                   std::make_unique<sys::FixedClock>(sys::DayNumber(2026, 12, 12), 0));
        SetDefaultSettings(st);
        OpenMemberTables(st);
        for (int i = 0; i < kEach && status == 0; ++i) {
          st.areas().Select(1);
          if (StoreInvoice(st, 10, "DUES") == 0) status = 2;
        }
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The parent reopens the tables it closed before forking.
  OpenMemberTables(s());
  table::WorkArea& inv = *s().areas().Area(5);
  ASSERT_EQ(inv.RecCount(), 2u * kEach);
  std::set<int> numbers;
  for (uint32_t r = 1; r <= inv.RecCount(); ++r) {
    inv.Goto(r);
    numbers.insert(static_cast<int>(inv.GetNumber(inv.FieldIndex("INVOICE"))));
  }
  // 200 records carrying 200 distinct numbers, with the counter at 200, shows no number was issued
  // twice.
  EXPECT_EQ(numbers.size(), 2u * kEach);
  expr::VariableStore counter;
  table::LoadMemFile(counter, Path("invoice.cfg"));
  EXPECT_EQ(counter.GetNumber("INVOICE"), 2 * kEach);
}

}  // namespace
}  // namespace varn::app::testing
