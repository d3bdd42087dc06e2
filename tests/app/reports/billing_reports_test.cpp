// The invoice and payments reports as they reach the report file: heading,
// the two detail lines, member subtotals, totals and form feed; which
// records a choice of order, member, period and filters takes; and the
// refusal when an index file is missing.
#include "app/reports/billing_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/billing/print_blocks.h"
#include "app/reports/pdriver.h"
#include "app/reports/report_fixture.h"
#include "platform/sys/date.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
using Pages = std::vector<std::vector<std::string>>;

// Invoices: number, member, amount, date, description; "*" in front of the
// number marks the record deleted.
struct Bill {
  std::string number, member, amount, date, desc;
};

// Each test starts from empty invoice and payment tables, members "1" (ALPHA, GRP A) and "10"
// (BETA, GRP B) beside the sample member, and a period covering 2026.
class BillingReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Empty("MINVOICE", {"MINVOICE.NTX", "MINVMEMB.NTX"});
    Empty("PAYMENTS", {"PAYMENTS.NTX", "PAYMEMB.NTX"});
    AddMembers({Member("1", "ALPHA", "GRP A", "REG", "GOLD"),
                Member("10", "BETA", "GRP B", "REG", "GOLD")});
    Period("01/01/26", "12/31/26");
    s().SetText("D_NAME", "CITY CLUB");  // the first run's settings were read again
  }

  // The first run's sample records out of the way.
  void Empty(const char* table, const std::vector<const char*>& indexes) {
    table::WorkAreas& a = s().areas();
    a.Select(5);
    ASSERT_TRUE(a.Use(table, table::OpenOptions{.exclusive = true}));
    a.Current().Zap();
    a.CloseAll();
    for (const char* i : indexes) std::remove(i);
    ALLHERE(s());
    a.CloseAll();
    s().con().keyboard().Clear();  // ALLHERE queues the first run's menu choice
  }
  // Sets both dates in the session and saves every DA_ variable to dates.cfg; the dialog then
  // takes the period as stored with two Enters.
  void Period(const char* start, const char* end) {
    s().SetDate("DA_START", sys::FromMdy(start));
    s().SetDate("DA_END", sys::FromMdy(end));
    SaveVars(s(), "dates.cfg", "DA_*");
  }
  void AddInvoices(const std::vector<Bill>& bills, bool payments = false) {
    // Payments go to area 3 and invoices to area 5, the areas OpenMemberTables gives those tables.
    const int area = payments ? 3 : 5;
    ASSERT_TRUE(payments ? OpenBillingTables(s(), area, "PAYMENTS", "PAYMENTS", "PAYMEMB")
                         : OpenBillingTables(s(), area, "MINVOICE", "MINVOICE", "MINVMEMB"));
    for (const Bill& b : bills) {
      // A leading "*" is stripped from the number, and the appended record is then deleted under a
      // lock; it still counts in RecCount.
      const bool deleted = b.number[0] == '*';
      const std::string number = deleted ? b.number.substr(1) : b.number;
      // The description goes to CHECK for payments and DESC for invoices. Member "1" gets GRP A
      // and any other member GRP B, as the members added in SetUp have.
      AddRecord(s(), area,
                {{payments ? "PAYMENT" : "INVOICE", number},
                 {"MEMBER", b.member},
                 {"AMOUNT", b.amount},
                 {"DATE", b.date},
                 {payments ? "CHECK" : "DESC", b.desc},
                 {"GROUP", b.member == "1" ? "GRP A" : "GRP B"},
                 {"TYPE", "REG"},
                 {"CLASS", "GOLD"}});
      if (deleted) {
        table::WorkArea& t = *s().areas().Area(area);
        t.LockRecord();
        t.Delete();
        t.Unlock();
      }
    }
    // Every table is closed so the report or browse under test opens them itself.
    s().areas().CloseAll();
  }
  // The dialog: order (1 number, 2 member), the member picker's row (0:
  // all members), group code ("" none), the report file.
  void Dialog(int order, int member_row, const std::string& group, const std::string& file) {
    if (order == 1) keys().AddKey(key::kUp);  // the list starts on entry 2
    keys().AddKey(key::kEnter);
    keys().AddKeys({key::kEnter, key::kEnter});  // the period as stored
    if (member_row == 0) {
      keys().AddKey('N');
    } else {
      keys().AddKey('Y');
      // member_row counts from 1: row 1 is member "1" with no Down and row 2 is member "10" with
      // one, as the heading test shows.
      for (int i = 1; i < member_row; ++i) keys().AddKey(key::kDown);
      keys().AddKey(key::kEnter);
    }
    AnswerFilter(group);
    keys().AddKeys({'N', 'N'});  // type, class
    keys().AddKey(key::kEnter);  // lines per page as stored
    keys().AddKeys({'N', key::kCtrlY});
    keys().AddText(file);
    keys().AddKey(key::kEnter);
  }
  // Centred places text on an 80-column line: "CITY CLUB", 9 characters, starts at (80 - 9) / 2 =
  // 35, and "INVOICE REPORT" starts at 33.
  static PageBuilder Heading(const std::string& title) {
    PageBuilder p;
    p.Centred(1, title).At(1, 65, "Page: 1");
    p.Centred(3, "CITY CLUB").At(3, 65, "Date: 12/12/26");
    p.At(4, 65, "Time: 10:00:00");
    return p;
  }
  // The lines after the heading of a one-page report, then the totals.
  std::vector<std::string> Body(const std::string& file) {
    const Pages pages = ReadPages(Path(file));
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages.back().empty());
    const std::vector<std::string>& p = pages.front();
    return std::vector<std::string>(p.begin() + (p.size() > 10 ? 10 : 0), p.end());
  }
};

// 103 is dated 2025, outside SetUp's 2026 period, and 104 is deleted, so with that period the
// invoice report lists 101 and 102 only: 25 + 40.50 = 65.50.
const std::vector<Bill> kBills = {
    {"101", "1", "25", "12/01/26", "DUES DEC"},
    {"102", "10", "40.5", "11/15/26", "FEES"},
    {"103", "1", "10", "01/05/25", "OLD DUES"},
    {"*104", "10", "99", "11/20/26", "CANCELLED"},
};

// Member order puts each member's invoices under a subtotal, member "1" before "10". Each invoice
// takes two lines, the second giving the member and date from column 10.
TEST_F(BillingReportTest, InvoiceReportInMemberOrderLaysOutEveryLine) {
  AddInvoices(kBills);
  Dialog(2, 0, "", "INV.TXT");
  INVOICES(s());
  const Pages pages = ReadPages(Path("INV.TXT"));
  ASSERT_EQ(pages.size(), 2u);
  PageBuilder p = Heading("INVOICE REPORT");
  p.At(5, 1, "Options -> Indexed by Member Number   For all members");
  p.At(6, 1, "           All Groups   All Types   All Classes");
  p.At(8, 1, "Invoice  Description                        Amount Group    Type     Class");
  p.At(9, 1, "-------- ------------------------------ ---------- -------- -------- --------");
  p.At(10, 1, "     101 DUES DEC                            25.00 GRP A    REG      GOLD");
  p.At(11, 10, "(1) 12/01/26");
  p.At(12, 41, "----------");
  p.At(13, 12, "Member (1) Total ->").At(13, 41, "     25.00");
  p.At(15, 1, "     102 FEES                                40.50 GRP B    REG      GOLD");
  p.At(16, 10, "(10) 11/15/26");
  p.At(17, 41, "----------");
  p.At(18, 11, "Member (10) Total ->").At(18, 41, "     40.50");
  p.At(20, 39, "------------");
  p.At(21, 19, "*** Report Total ->").At(21, 39, "       65.50");
  EXPECT_EQ(pages[0], p.Lines(22));
  EXPECT_TRUE(pages[1].empty());
  // Byte for byte: CR LF lines, the closing form feed last.
  const std::string out = Slurp("INV.TXT");
  EXPECT_NE(out.find("\r\n          (1) 12/01/26\r\n"), std::string::npos);
  // The last line ends in the total's digits followed straight by the form feed, with no CR LF
  // before it.
  EXPECT_EQ(out.substr(out.size() - 3), "50\f");
}

TEST_F(BillingReportTest, ChoicesSelectTheRecordsTheySay) {
  // The subtotal rule: 41 blanks, then ten dashes under the amount column.
  const std::string dashes = std::string(41, ' ') + "----------";
  struct Case {
    const char* name;
    std::vector<Bill> bills;
    int order, member_row;
    const char *start, *end;
    std::vector<std::string> body;  // after the heading; the whole file when no heading
  };
  // Cases with no heading in the output check the whole file: an empty line, the rule and a 0.00
  // total. These are a member with no invoice in the period, or an empty table. In member order, a
  // member with no invoice in the period still gets a 0.00 subtotal.
  const std::vector<Case> cases = {
      {"member without invoices, member order",
       {{"102", "10", "40.5", "11/15/26", "FEES"}},
       2,
       1,
       "01/01/26",
       "12/31/26",
       {"", "                                       ------------",
        "                   *** Report Total ->         0.00"}},
      {"member without invoices, number order",
       {{"102", "10", "40.5", "11/15/26", "FEES"}},
       1,
       1,
       "01/01/26",
       "12/31/26",
       {"", "                                       ------------",
        "                   *** Report Total ->         0.00"}},
      {"a period that leaves member 1 out: its subtotal is 0.00",
       kBills,
       2,
       0,
       "11/01/26",
       "11/30/26",
       {dashes, "            Member (1) Total ->                0.00", "",
        "      102 FEES                                40.50 GRP B    REG      GOLD",
        "          (10) 11/15/26", dashes, "           Member (10) Total ->               40.50",
        "", "                                       ------------",
        "                   *** Report Total ->        40.50"}},
      {"number order has no subtotals",
       kBills,
       1,
       0,
       "01/01/25",
       "12/31/26",
       {"      101 DUES DEC                            25.00 GRP A    REG      GOLD",
        "          (1) 12/01/26",
        "      102 FEES                                40.50 GRP B    REG      GOLD",
        "          (10) 11/15/26",
        "      103 OLD DUES                            10.00 GRP A    REG      GOLD",
        "          (1) 01/05/25", "                                       ------------",
        "                   *** Report Total ->        75.50"}},
      {"member 1 is not member 10",
       kBills,
       1,
       1,
       "01/01/25",
       "12/31/26",
       {"      101 DUES DEC                            25.00 GRP A    REG      GOLD",
        "          (1) 12/01/26",
        "      103 OLD DUES                            10.00 GRP A    REG      GOLD",
        "          (1) 01/05/25", "                                       ------------",
        "                   *** Report Total ->        35.00"}},
      {"member 1 in member order stops after its subtotal",
       kBills,
       2,
       1,
       "12/01/26",
       "12/31/26",
       {"      101 DUES DEC                            25.00 GRP A    REG      GOLD",
        "          (1) 12/01/26", dashes, "            Member (1) Total ->               25.00", "",
        "                                       ------------",
        "                   *** Report Total ->        25.00"}},
      {"an empty table",
       {},
       2,
       0,
       "01/01/26",
       "12/31/26",
       {"", "                                       ------------",
        "                   *** Report Total ->         0.00"}},
  };
  // Each case writes its own file, RUN1.TXT onward, since earlier files are not removed.
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied again for each case so only that case's bills are in the table.
    Empty("MINVOICE", {"MINVOICE.NTX", "MINVMEMB.NTX"});
    AddInvoices(c.bills);
    Period(c.start, c.end);
    const std::string file = "RUN" + std::to_string(++run) + ".TXT";
    Dialog(c.order, c.member_row, "", file);
    INVOICES(s());
    EXPECT_EQ(Body(file), c.body);
  }
}

// Number order, member row 2 (member "10") and group GRP B. The heading names all three, and the
// only line is 102, since 104 is deleted.
TEST_F(BillingReportTest, HeadingNamesTheMemberAndTheFilters) {
  AddInvoices(kBills);
  Dialog(1, 2, "GRP B", "ONE.TXT");
  INVOICES(s());
  const Pages pages = ReadPages(Path("ONE.TXT"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0][5], " Options -> Indexed by Invoice Number   For Member: 10");
  EXPECT_EQ(pages[0][6], "            Group: GRP B   All Types   All Classes");
  EXPECT_EQ(pages[0][10],
            "      102 FEES                                40.50 GRP B    REG      GOLD");
}

// The payment number sits further left than an invoice number, with the check text in the
// description column; number order means no member subtotal.
TEST_F(BillingReportTest, PaymentsReportDiffersInItsTitlesAndFirstColumn) {
  AddInvoices({{"201", "1", "12", "12/02/26", "Check # 33838"}}, true);
  Dialog(1, 0, "", "PAY.TXT");
  PAYRPT(s());
  const Pages pages = ReadPages(Path("PAY.TXT"));
  ASSERT_EQ(pages.size(), 2u);
  PageBuilder p = Heading("PAYMENT REPORT");
  p.At(5, 1, "Options -> Indexed by Payment Number   For all members");
  p.At(6, 1, "           All Groups   All Types   All Classes");
  p.At(8, 1, "Payment  Description/Check Info             Amount Group    Type     Class");
  p.At(9, 1, "-------- ------------------------------ ---------- -------- -------- --------");
  p.At(10, 1, "   201   Check # 33838                       12.00 GRP A    REG      GOLD");
  p.At(11, 10, "(1) 12/02/26");
  p.At(12, 39, "------------");
  p.At(13, 19, "*** Report Total ->").At(13, 39, "       12.00");
  EXPECT_EQ(pages[0], p.Lines(14));
}

// With an index file gone, the report shows the open error on row 24 with five tones, and the
// dialog's "Select Index" title never reaches row 6.
TEST_F(BillingReportTest, MissingIndexRefusesBeforeAnyQuestion) {
  std::remove("PAYMENTS.NTX");
  // Cleared first so only this refusal's tones are counted.
  keys().clear_tones();
  keys().AddKey(key::kEsc);  // ends the message's wait
  PAYRPT(s());
  EXPECT_EQ(Row(24).substr(5), "Sorry, but I could not open the database:  PAYMENTS.DBF!");
  EXPECT_EQ(keys().tones().size(), 5u);
  EXPECT_EQ(Row(6).find("Select Index"), std::string::npos);

  // The members' own index files are checked the same way.
  std::remove("MEMBZIP.NTX");
  // Another Esc, since this message also waits for a key.
  keys().AddKey(key::kEsc);
  INVOICES(s());
  EXPECT_NE(Row(24).find("could not open the database:  MEMBERS.DBF!"), std::string::npos);
}

// --- The invoice browse -------------------------------------------------

class InvoiceBrowseTest : public BillingReportTest {
 protected:
  void SetUp() override {
    BillingReportTest::SetUp();
    AddInvoices(kBills);
    // When the browse reads key 900 the hook stores screen row 24, and for 902 the whole screen,
    // so a script can capture the display at a chosen point.
    OnKey(900, [this] { seen_.push_back(Row(24)); });
    OnKey(902, [this] { seen_.push_back(Screen()); });
  }
  // The invoice table as the next browse will find it.
  table::WorkArea& Invoices() {
    s().areas().CloseAll();
    EXPECT_TRUE(OpenBillingTables(s(), 5, "MINVOICE", "MINVOICE", "MINVMEMB"));
    return *s().areas().Area(5);
  }
  std::string Field(table::WorkArea& t, const char* name) {
    return ALLTRIM(t.GetString(t.FieldIndex(name)));
  }
  std::vector<std::string> seen_;
};

TEST_F(InvoiceBrowseTest, EditWaitsForAnotherStationsLockAndEscWritesNothing) {
  // The other station takes invoice 101 once the browse is up.
  OnKey(901, [this] {
    table::WorkAreas& a = s().areas();
    const int selected = a.selected();
    a.Select(8);
    ASSERT_TRUE(a.Use("MINVOICE", table::OpenOptions{}, "OTHER"));
    a.Current().GoTop();
    ASSERT_TRUE(a.Current().LockRecord());
    a.Select(selected);
  });
  keys().AddKeys({901, key::kF2, key::kCtrlY});
  keys().AddText("999");
  keys().AddKey(key::kPgDn);
  // Thirty timeouts keep the wait running while the lock is held. Then 900 records the message,
  // the first Esc gives up and the second leaves the browse.
  for (int i = 0; i < 30; ++i) keys().AddTimeOut();
  keys().AddKeys({900, key::kEsc, key::kEsc});
  BINVOICE(s());
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0],
            "Waiting for record 1 of MINVOICE, in use at another station... Esc gives up");
  table::WorkArea& t = Invoices();
  t.Goto(1);
  // Giving up writes nothing: the typed 999 never reaches invoice 101.
  EXPECT_EQ(Field(t, "INVOICE"), "101");
}

TEST_F(InvoiceBrowseTest, AddingWritesOnlyWhatIsSavedDatedToday) {
  keys().AddKeys({key::kCtrlN, key::kEsc});  // nothing added
  keys().AddKeys({key::kCtrlN, key::kCtrlY});
  keys().AddText("555");
  keys().AddKeys({key::kPgDn, key::kEsc});
  BINVOICE(s());
  table::WorkArea& t = Invoices();
  // Four records come from kBills, the deleted 104 among them, plus the one saved.
  ASSERT_EQ(t.RecCount(), 5u);
  t.Goto(5);
  EXPECT_EQ(Field(t, "INVOICE"), "555");
  EXPECT_EQ(sys::ToMdy(t.GetDate(t.FieldIndex("DATE"))), "12/12/26");
  // The new record takes only today's date; type, group, class and member stay blank.
  EXPECT_EQ(Field(t, "TYPE") + Field(t, "GROUP") + Field(t, "CLASS") + Field(t, "MEMBER"), "");
}

TEST_F(InvoiceBrowseTest, MemberInfoAndReprintFollowTheInvoice) {
  // Two copies, so the reprint writes two invoice pages to LPT1.OUT.
  s().SetNum("D_ICOPIES", 2);
  // F3 on invoice 101 (member 1); then the invoice is given member 10 and
  // F3 and Alt-B follow it.
  keys().AddKeys({key::kF3, 902, key::kEsc});
  keys().AddKeys({key::kF2, key::kDown, key::kCtrlY});
  keys().AddText("10");
  keys().AddKeys({key::kPgDn, key::kF3, 902, key::kEsc});
  keys().AddKeys({key::kAltB, key::kEsc});
  BINVOICE(s());
  ASSERT_EQ(seen_.size(), 2u);
  // Row r of a captured screen, counting rows from 0, is the text after the r-th newline.
  auto row = [](const std::string& screen, int r) {
    size_t at = 0;
    for (int k = 0; k < r; ++k) at = screen.find('\n', at) + 1;
    return screen.substr(at, screen.find('\n', at) - at);
  };
  EXPECT_EQ(row(seen_[0], 2).substr(0, 37), "║ Member: 1             Name: ALPHA");
  EXPECT_EQ(row(seen_[0], 24).substr(0, 28), "Press any key to continue...");
  EXPECT_EQ(row(seen_[1], 2).substr(0, 36), "║ Member: 10            Name: BETA");
  const Pages pages = ReadPages(Path("LPT1.OUT"));
  ASSERT_EQ(pages.size(), 3u);  // two copies, then what follows the last form feed
  for (int i = 0; i < 2; ++i) {
    // Row 1 of each copy names the invoice; the bill-to line may be on any row, so the whole page
    // is searched.
    EXPECT_NE(pages[i][1].find("Invoice #: 101"), std::string::npos);
    bool billed_to_10 = false;
    for (const std::string& line : pages[i])
      billed_to_10 |= line.find("Bill To:  (10)") != std::string::npos;
    EXPECT_TRUE(billed_to_10);
  }
}

// Row 24 from column 58 shows the record over the record count. F5 finds invoice 102, digits typed
// in number order find 103, and F6 finds the record of member "1". F7 only sounds a tone and
// leaves the browse on record 1.
TEST_F(InvoiceBrowseTest, LookupsAndKeysWithoutAnOrder) {
  keys().AddKeys({key::kF5});
  keys().AddText("102");
  keys().AddKeys({key::kEnter, 900});                              // 0: invoice 102 (record 2)
  keys().AddKeys({'1', '0', '3', key::kEnter, 900});               // 1: typed in number order: 103
  keys().AddKeys({key::kF6, key::kCtrlY, '1', key::kEnter, 900});  // 2: member "1": record 1
  keys().AddKeys({key::kF7, 900});                                 // 3: a tone, nothing else
  keys().AddKey(key::kEsc);
  // Cleared so the last tone in the list comes from this browse.
  keys().clear_tones();
  BINVOICE(s());
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_EQ(seen_[0].substr(58), "2/4");
  EXPECT_EQ(seen_[1].substr(58), "3/4");
  EXPECT_EQ(seen_[2].substr(58), "1/4");
  EXPECT_EQ(seen_[3].substr(58), "1/4");
  ASSERT_FALSE(keys().tones().empty());
  EXPECT_EQ(keys().tones().back().hz, 4333);
}

// Alt-P opens the printer set-up over the browse. After two Escs, F2 must still edit invoice 1 and
// not the member table in area 1, whose first record stays TW-5555.
TEST_F(InvoiceBrowseTest, PrinterSetUpInTheBrowseLeavesTheKeysOnInvoices) {
  BindPrinterSetupKey(s());
  keys().AddKeys({key::kAltP, key::kEsc, key::kEsc});  // the driver list, the set-up screen
  keys().AddKeys({key::kF2, key::kCtrlY});
  keys().AddText("777");
  keys().AddKeys({key::kPgDn, key::kEsc});
  BINVOICE(s());
  table::WorkArea& t = Invoices();
  t.Goto(1);
  EXPECT_EQ(Field(t, "INVOICE"), "777");
  table::WorkArea& m = *s().areas().Area(1);
  m.Goto(1);
  EXPECT_EQ(Field(m, "MEMBER"), "TW-5555");
}

TEST_F(InvoiceBrowseTest, ReprintOnAnEmptyTablePrintsNothing) {
  Empty("MINVOICE", {"MINVOICE.NTX", "MINVMEMB.NTX"});
  keys().AddKeys({key::kAltB, key::kEsc});
  BINVOICE(s());
  EXPECT_EQ(Slurp("LPT1.OUT"), "");
}

}  // namespace
}  // namespace varn::app::testing
