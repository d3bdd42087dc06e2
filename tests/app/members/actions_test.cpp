// What the member screen does for a member: posting payments, the notes
// editor with the text import, and two stations posting at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/settings.h"
#include "app/billing/invoice.h"
#include "app/billing/payprint.h"
#include "app/billing/print_blocks.h"
#include "app/data/allhere.h"
#include "app/data/table_layouts.h"
#include "app/labels/labels.h"
#include "app/members/member_actions.h"
#include "app/members/member_tables.h"
#include "app/members/members.h"
#include "app/members/payments.h"
#include "app/records/text_import.h"
#include "app/reports/statement.h"
#include "other_program.h"
#include "platform/sys/date.h"
#include "platform/sys/write_point.h"
#include "platform/table/mem_file.h"
#include "platform/table/work_areas.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "platform/ui/insert_mode.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

// The member tables, and another station whose run is cut short.
class StationTest : public MemberTablesTest {
 protected:
  // Runs `change` on the first member in a forked run of its own (sharing
  // no open file with this one), killed at its write `k`; `code` gets how it
  // ended: 0 done, 1 not done, sys::kWriteFaultExitCode killed.
  void RunKilledAtWrite(uint64_t k, const std::function<bool()>& change, int* code) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      NewSession();
      OpenMemberTables(s());
      s().areas().Select(1);
      s().areas().Current().GoTop();
      sys::TEST_SetWriteFault(sys::WriteFault::kExit, k);
      _exit(change() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    *code = WEXITSTATUS(status);
  }
};

using PaymentTest = StationTest;

TEST_F(PaymentTest, PostingMovesBalanceHistoryAndDueDates) {
  const int32_t today = s().Today();
  s().SetNum("D_DAY1", 1);
  const struct {
    const char* name;
    Fields member;       // over SmithMember(): BALANCE 120, DUES 10, method 1, next 02/15/95
    std::string typed;   // before PgDn; empty takes the proposal
    bool refused_first;  // the proposal is refused before typing
    double balance, payhist;
    const char* last;  // LASTDATE after
    const char* next;  // NEXTDATE after
  } cases[] = {
      {"proposal 10.00", {}, "", false, 110, 10, "02/15/95", "03/01/95"},
      {"25.00 instead", {}, "25", false, 95, 25, "02/15/95", "02/15/95"},
      {"balance 0.00: proposal refused",
       {{"BALANCE", "0"}},
       "5",
       true,
       -5,
       5,
       "02/15/95",
       "02/15/95"},
      {"balance below dues",
       {{"BALANCE", "20"}, {"DUES", "50"}},
       "",
       false,
       0,
       20,
       "02/15/95",
       "03/01/95"},
      {"method 0 settles today", {{"PMETHOD", "0"}}, "", false, 110, 10, "12/12/26", "12/12/26"},
      {"no next date settles today",
       {{"NEXTDATE", ""}},
       "",
       false,
       110,
       10,
       "12/12/26",
       "01/01/27"},
      {"refund", {}, "-25", false, 145, -25, "02/15/95", "02/15/95"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fields f = SmithMember();
    f[0].second = "M-" + std::to_string(200 + number);
    f.insert(f.end(), c.member.begin(), c.member.end());
    AddRecord(s(), 1, f);
    if (c.refused_first) keys().AddKeys({key::kPgDn});
    keys().AddText(c.typed);
    keys().AddKeys({key::kPgDn});
    PaymentEntry(s());
    ++number;

    EXPECT_EQ(s().areas().selected(), 1);
    EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), c.balance);
    EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), c.payhist);
    EXPECT_EQ(MemberDate("LASTDATE"), c.last);
    EXPECT_EQ(MemberDate("NEXTDATE"), c.next);
    // Payments are numbered from 1, one above the highest.
    table::WorkArea& pay = *s().areas().Area(3);
    ASSERT_EQ(pay.RecCount(), static_cast<uint32_t>(number));
    EXPECT_EQ(pay.GetNumber(pay.FieldIndex("PAYMENT")), number);
    EXPECT_EQ(RTRIM(pay.GetString(pay.FieldIndex("MEMBER"))), f[0].second);
    EXPECT_EQ(pay.GetDate(pay.FieldIndex("DATE")), today);
    EXPECT_DOUBLE_EQ(pay.GetNumber(pay.FieldIndex("AMOUNT")), c.payhist);
    EXPECT_EQ(pay.GetString(pay.FieldIndex("GROUP")), "GRP A   ");
  }
}

TEST_F(PaymentTest, EscPostsNothing) {
  AddRecord(s(), 1, SmithMember());
  keys().AddText("50");
  keys().AddKeys({key::kEsc});
  PaymentEntry(s());
  EXPECT_EQ(s().areas().Area(3)->RecCount(), 0u);
  EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 120);
  EXPECT_EQ(MemberDate("LASTDATE"), "01/15/95");
}

const char kTooLargeRow[] =
    "     Amount too large for this member's totals; the payment was not posted!";

// The tables' files, read from disk, for "nothing was written" checks.
std::string TableBytes(const std::string& dir) {
  std::string all;
  for (const char* name : {"MEMBERS.DBF", "PAYMENTS.DBF", "MEMBERS.NTX", "PAYMENTS.NTX"}) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    all += std::string(std::istreambuf_iterator<char>(in), {}) + '|';
  }
  return all;
}

// BALANCE and PAYHIST are N 10.2: a payment that would push either past it
// is refused before anything is written.
TEST_F(PaymentTest, PaymentTooLargeForTheTotalsIsRefusedWhole) {
  const struct {
    const char* name;
    const char* balance;
    const char* payhist;
    double amount;
    bool posts;
  } cases[] = {
      {"new member, 999999.99", "0", "0", 999999.99, true},
      {"new member, 1000000.00", "0", "0", 1000000, false},
      {"history 9999999.98 + 0.01", "0", "9999999.98", 0.01, true},
      {"history 9999999.98 + 0.02", "0", "9999999.98", 0.02, false},
      {"balance 9999999.00, refund 1.00", "9999999", "0", -1, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fields f = SmithMember();
    f[0].second = "T-" + std::to_string(n++);
    f.insert(f.end(), {{"BALANCE", c.balance}, {"PAYHIST", c.payhist}});
    AddRecord(s(), 1, f);
    s().areas().Select(1);
    const uint32_t payments = s().areas().Area(3)->RecCount();
    const std::string before = TableBytes(dir());
    keys().clear_tones();
    s().con().ClearRect(term::Rect{24, 0, 24, 79});
    EXPECT_EQ(PostPayment(s(), PaymentInput{c.amount, "", "", "", ""}, false), c.posts);
    if (c.posts) {
      EXPECT_EQ(s().areas().Area(3)->RecCount(), payments + 1);
      EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), std::stod(c.balance) - c.amount);
      EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), std::stod(c.payhist) + c.amount);
      continue;
    }
    EXPECT_EQ(Row(24), kTooLargeRow);
    EXPECT_EQ(keys().tones(), (std::vector<term::HeadlessBackend::ToneRecord>{{2323, 2}}));
    EXPECT_EQ(TableBytes(dir()), before);
  }
}

// The amount field refuses such an amount too, and stays open.
TEST_F(PaymentTest, AmountFieldRefusesAnAmountTheTotalsCannotTake) {
  Fields f = SmithMember();
  f.insert(f.end(), {{"BALANCE", "0"}});
  AddRecord(s(), 1, f);
  constexpr int kPeek = 0x7777;  // bound: looks at row 24 during the refusal
  std::string seen;
  s().con().keyboard().Bind(kPeek, [&](const term::WaitContext&) { seen = Row(24); });
  const std::string before = TableBytes(dir());
  keys().AddText("1000000");
  keys().AddKeys({key::kPgDn, kPeek});
  keys().AddTimeOut();
  keys().AddText("500");
  keys().AddKeys({key::kPgDn});
  PaymentEntry(s());
  EXPECT_EQ(seen, kTooLargeRow);
  EXPECT_EQ(keys().tones(), (std::vector<term::HeadlessBackend::ToneRecord>{{2323, 2}}));
  EXPECT_EQ(s().areas().Area(3)->RecCount(), 1u);
  EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), -500);
}

// The check is made again under the member's lock, on the member as another
// station left it after the form was read.
TEST_F(PaymentTest, TotalsChangedElsewhereAfterEntryRefuseThePosting) {
  AddRecord(s(), 1, SmithMember());
  s().areas().Select(8);
  s().areas().Use("MEMBERS", table::OpenOptions{}, "OTHERM");
  table::WorkArea& other = s().areas().Current();
  other.GoTop();
  ASSERT_TRUE(other.LockRecord());
  other.PutNumber(other.FieldIndex("PAYHIST"), 9999999.98);
  other.Unlock();
  s().areas().Select(1);
  const std::string before = TableBytes(dir());
  keys().AddTimeOut();
  EXPECT_FALSE(PostPayment(s(), PaymentInput{0.02, "", "", "", ""}, true));
  EXPECT_EQ(Row(24), kTooLargeRow);
  EXPECT_EQ(TableBytes(dir()), before);
  EXPECT_EQ(s().areas().Area(3)->RecCount(), 0u);
  // The member was let go again.
  EXPECT_TRUE(other.LockRecord());
}

TEST_F(PaymentTest, LastReceiptIsTheMembersLastPayment) {
  AddRecord(s(), 1, SmithMember());
  for (const char* p : {"4", "9", "6"}) {
    AddRecord(s(), 3, {{"PAYMENT", p}, {"MEMBER", "M-120"}, {"AMOUNT", "1"}});
  }
  AddRecord(s(), 3, {{"PAYMENT", "12"}, {"MEMBER", "M-121"}, {"AMOUNT", "1"}});
  s().areas().Select(1);
  s().areas().Area(1)->GoTop();
  LastReceipt(s());
  const auto pages = ReadPages(Path("LPT1.OUT"));
  ASSERT_EQ(pages.size(), 2u);
  int found = 0;
  for (const std::string& line : pages[0]) found += line.rfind(" Receipt #: 6", 0) == 0;
  EXPECT_EQ(found, 1);
}

TEST_F(PaymentTest, LastReceiptWithoutAMemberPrintsNothing) {
  AddRecord(s(), 3, {{"PAYMENT", "3"}, {"MEMBER", "M-121"}, {"AMOUNT", "1"}});
  s().areas().Select(1);
  s().areas().Area(1)->GoTop();
  ASSERT_TRUE(s().areas().Area(1)->Eof());
  LastReceipt(s());
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
}

// --- Notes and the text import ---------------------------------------------

class NotesTest : public MemberTablesTest {
 protected:
  void SetUp() override {
    MemberTablesTest::SetUp();
    var::INVOICE.Set(s(), 0);
    SaveVars(s(), "invoice.cfg", var::INVOICE.name());
    AddRecord(s(), 1, SmithMember());
    s().areas().Select(1);
    s().areas().Area(1)->GoTop();
  }
  std::string Notes() {
    table::WorkArea& n = *s().areas().Area(2);
    return n.Eof() ? "<none>" : n.GetMemo(n.FieldIndex("NOTES"));
  }
  // Opens the notes, imports `file` with F2 and saves with Ctrl-W.
  void Import(const std::string& file) {
    keys().AddKeys({key::kF2});
    keys().AddText(file);
    keys().AddKeys({key::kEnter});
    keys().AddTimeOut();  // ends a refusal's wait, if there is one
    keys().AddKeys({key::kCtrlW});
    MemberNotes(s());
  }
};

TEST_F(NotesTest, NewNotesRecordEvenWhenLeftWithEsc) {
  keys().AddKeys({key::kEsc});
  MemberNotes(s());
  EXPECT_EQ(Notes(), " ");
  EXPECT_FALSE(s().con().keyboard().IsBound(key::kF2));
}

TEST_F(NotesTest, ImportTakesTextAndRefusesWhatIsNotText) {
  std::string lines;  // 400 lines of 80 bytes: exactly 32,000
  for (int i = 0; i < 400; ++i) lines += std::string(78, 'a' + i % 26) + "\r\n";
  std::string with_bell = lines.substr(0, 1000);
  with_bell[599] = 7;  // byte 600: past the part looked at
  // Editor commands in the file are text: Esc, Ctrl-W, Ctrl-Y, and F1's code.
  const std::string commands = std::string("a\x1b") + "b\x17" + "c\x19" + "d\x1c" + "e";
  const std::string zero = std::string("before") + '\0' + "after";
  const struct {
    const char* name;
    std::string content;  // empty name below: no file
    std::string notes;    // what the notes hold after
    std::vector<term::HeadlessBackend::ToneRecord> tones;
  } cases[] = {
      {"exactly 32,000 bytes", lines, lines + " ", {}},
      {"32,001 bytes", lines + "x", " ", {{2323, 2}, {3432, 3}}},
      {"byte 600 is a control byte", with_bell, with_bell + " ", {}},
      {"a control byte in the first 512",
       "ab\x03"
       "cd",
       " ",
       {{3432, 3}, {2323, 2}}},
      {"editor commands as text", commands, commands + " ", {}},
      {"a zero byte ends the text", zero, "before ", {}},
      {"no such file", "", " ", {{3432, 3}, {2323, 2}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fields f = SmithMember();
    f[0].second = "N-" + std::to_string(n);
    AddRecord(s(), 1, f);
    const std::string file = "IMP" + std::to_string(n++) + ".TXT";
    if (!c.content.empty()) std::ofstream(Path(file), std::ios::binary) << c.content;
    keys().clear_tones();
    Import(file);
    EXPECT_EQ(Notes(), c.notes);
    EXPECT_EQ(keys().tones(), c.tones);
    EXPECT_EQ(s().areas().selected(), 1);
  }
}

TEST_F(NotesTest, ImportInsertsAtTheCursor) {
  std::ofstream(Path("MID.TXT"), std::ios::binary) << "NEW ";
  AddRecord(s(), 2, {{"MEMBER", "M-120"}});
  {
    table::WorkArea& n = *s().areas().Area(2);
    n.LockRecord();
    n.PutMemo(n.FieldIndex("NOTES"), "OLD TEXT");
    n.Unlock();
  }
  s().areas().Area(1)->GoTop();
  keys().AddKeys({key::kRight, key::kRight, key::kRight, key::kRight});
  Import("MID.TXT");
  EXPECT_EQ(Notes(), "OLD NEW TEXT");
}

// --- Two stations -------------------------------------------------------------

// Both stations on one member (the member's lock keeps them in turn) and
// each on its own member (only the payments table is shared): every payment
// is in, under a number of its own, and every balance is exact.
TEST_F(PaymentTest, TwoStationsPostingAtOnceLoseNothing) {
  constexpr int kEach = 500;
  AddRecord(s(), 1,
            {{"MEMBER", "M-1"}, {"BALANCE", "2000"}, {"PMETHOD", "1"}, {"NEXTDATE", "02/15/95"}});
  AddRecord(s(), 1,
            {{"MEMBER", "M-2"}, {"BALANCE", "2000"}, {"PMETHOD", "1"}, {"NEXTDATE", "02/15/95"}});
  const struct {
    const char* name;
    const char* members[2];  // the member each station posts to
  } cases[] = {{"one member", {"M-1", "M-1"}}, {"two members", {"M-1", "M-2"}}};
  double paid[2] = {0, 0};
  uint32_t posted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s().areas().CloseAll();  // each station opens its own files
    pid_t children[2];
    for (int station = 0; station < 2; ++station) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int status = 0;
        try {
          Session st(std::make_unique<term::HeadlessBackend>(),
                     std::make_unique<sys::FixedClock>(sys::DayNumber(2026, 12, 12), 0));
          SetDefaultSettings(st);
          OpenMemberTables(st);
          const PaymentInput in{1.25, "CASH", "", "", ""};
          for (int i = 0; i < kEach; ++i) {
            st.areas().Select(1);
            if (!st.areas().Current().Seek(std::string(c.members[station]))) _exit(2);
            // A refusal (the member held by the other station) posts
            // nothing; post again until this payment is in.
            while (!PostPayment(st, in, false)) {
            }
          }
        } catch (...) {
          status = 1;
        }
        _exit(status);
      }
      children[station] = child;
      paid[c.members[station][2] - '1'] += kEach * 1.25;
    }
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    posted += 2 * kEach;

    OpenMemberTables(s());
    table::WorkArea& member = *s().areas().Area(1);
    for (const char* m : {"M-1", "M-2"}) {
      ASSERT_TRUE(member.Seek(std::string(m)));
      EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 2000 - paid[m[2] - '1']) << m;
      EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), paid[m[2] - '1']) << m;
    }
    table::WorkArea& pay = *s().areas().Area(3);
    ASSERT_EQ(pay.RecCount(), posted);
    std::set<int> numbers;
    for (uint32_t r = 1; r <= pay.RecCount(); ++r) {
      pay.Goto(r);
      numbers.insert(static_cast<int>(pay.GetNumber(pay.FieldIndex("PAYMENT"))));
    }
    EXPECT_EQ(numbers.size(), posted);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), static_cast<int>(posted));
  }
}

// A table written by another tool may lack a field the program fills: the
// run-time error names the table and the field, and neither the table nor
// the member is changed.
TEST_F(PaymentTest, TableWithoutANeededFieldIsRefusedWhole) {
  struct Case {
    WorkAreaNo area;
    const char* file;
    const std::vector<table::FieldDef>& fields;
    const char* missing;
    std::function<void(Session&)> write;
  };
  const Case cases[] = {
      {WorkAreaNo::kPayments, "PAYMENTS", PaymentsFields(), "CHECK",
       [](Session& st) {
         PostPayment(st, PaymentInput{10, "", "", "", ""}, true);
       }},
      {WorkAreaNo::kInvoices, "MINVOICE", MinvoiceFields(), "DESC",
       [](Session& st) { StoreInvoice(st, 10, "Dues"); }},
  };
  AddRecord(s(), 1, SmithMember());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<table::FieldDef> fields;
    for (const table::FieldDef& f : c.fields) {
      if (f.name != c.missing) fields.push_back(f);
    }
    s().areas().Close(c.area);
    table::WorkArea::Create(std::string(c.file) + ".DBF", fields, s().Today());
    s().areas().Select(c.area);
    ASSERT_TRUE(s().areas().Use(c.file, table::OpenOptions{}));
    s().areas().Select(WorkAreaNo::kMembers);
    try {
      c.write(s());
      ADD_FAILURE() << "no error";
    } catch (const sys::RunError& e) {
      EXPECT_EQ(e.kind(), sys::ErrorKind::kUndefined);
      EXPECT_EQ(e.subject(), std::string(c.file) + "->" + c.missing);
    }
    EXPECT_EQ(s().areas().Area(c.area)->RecCount(), 0u);
    EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 120);
    EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), 0);
    // Nothing is left locked: the other station can take the member.
    s().areas().Select(8);
    s().areas().Use("MEMBERS", table::OpenOptions{}, "OTHERM");
    s().areas().Current().GoTop();
    EXPECT_TRUE(s().areas().Current().LockRecord());
    s().areas().Close();
  }
}

TEST_F(PaymentTest, RefusedAppendChangesNothing) {
  AddRecord(s(), 1, SmithMember());
  // Another station holds the payments table's file lock.
  s().areas().Select(9);
  s().areas().Use("PAYMENTS", table::OpenOptions{}, "OTHER");
  ASSERT_TRUE(s().areas().Current().LockFile());
  s().areas().Select(1);
  EXPECT_FALSE(PostPayment(s(), PaymentInput{10, "", "", "", ""}, true));
  EXPECT_NE(Row(24).find("the payment was not posted"), std::string::npos);
  EXPECT_EQ(s().areas().Area(3)->RecCount(), 0u);
  EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 120);
  EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), 0);
  EXPECT_EQ(MemberDate("LASTDATE"), "01/15/95");
  EXPECT_EQ(MemberDate("NEXTDATE"), "02/15/95");
  // The member was let go again.
  s().areas().Select(8);
  s().areas().Use("MEMBERS", table::OpenOptions{}, "OTHERM");
  s().areas().Current().GoTop();
  EXPECT_TRUE(s().areas().Current().LockRecord());
}

// A full disk at any write of a posting: row 24 says the payment was not
// posted, the tables are byte for byte as before, and with room again the
// same posting goes through, without a restart.
TEST_F(PaymentTest, FullDiskPostsNothingAndRoomAgainPosts) {
  AddRecord(s(), 1, SmithMember());
  auto bytes = [this](const char* file) {
    std::ifstream in(Path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (uint64_t k = 1;; ++k) {
    SCOPED_TRACE(k);
    const std::string payments = bytes("PAYMENTS.DBF"), members = bytes("MEMBERS.DBF");
    const uint32_t count = s().areas().Area(3)->RecCount();
    s().areas().Select(1);
    sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, k);
    const bool posted = PostPayment(s(), PaymentInput{10, "", "", "", ""}, true);
    sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
    if (posted) {
      EXPECT_GT(k, 2u);
      break;
    }
    EXPECT_NE(Row(24).find("Disk full: the payment was not posted!"), std::string::npos) << Row(24);
    EXPECT_TRUE(bytes("PAYMENTS.DBF") == payments);
    EXPECT_TRUE(bytes("MEMBERS.DBF") == members);
    EXPECT_EQ(s().areas().Area(3)->RecCount(), count);
    s().areas().Select(1);
    EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 120);
    ASSERT_LT(k, 50u);
  }
  EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 110);
  EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), 10);
  for (int order : {1, 2}) {
    table::WorkArea& pay = *s().areas().Area(3);
    pay.SetOrder(order);
    pay.GoTop();
    EXPECT_FALSE(pay.Eof());
    pay.Skip();
    EXPECT_TRUE(pay.Eof()) << "order " << order << " holds one payment";
  }
}

// A station killed at any write of a posting, started again the same day:
// the start repairs what the posting left, so the payment is whole (in the
// table, in both payment indexes, in the member's totals) or absent, and
// there is no blank payment record.
TEST_F(PaymentTest, PostingCutShortIsRepairedAtTheNextStart) {
  AddRecord(s(), 1, SmithMember());
  const auto post = [this] { return PostPayment(s(), PaymentInput{10, "", "", "", ""}, true); };
  int posted = 0;
  for (uint64_t k = 1;; ++k) {
    SCOPED_TRACE(k);
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(RunKilledAtWrite(k, post, &code));
    ASSERT_TRUE(code == 0 || code == sys::kWriteFaultExitCode) << code;
    // The next start, the same day.
    NewSession();
    ALLHERE(s());
    OpenMemberTables(s());
    s().areas().Select(1);
    s().areas().Current().GoTop();
    const double paid = MemberNumber("PAYHIST");
    EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 120 - paid);
    table::WorkArea& pay = *s().areas().Area(3);
    for (int order : {0, 1, 2}) {
      pay.SetOrder(order);
      double sum = 0;
      int n = 0;
      for (pay.GoTop(); !pay.Eof(); pay.Skip()) {
        EXPECT_NE(pay.GetString(pay.FieldIndex("MEMBER")).find_first_not_of(' '), std::string::npos)
            << "blank payment record " << pay.RecNo();
        if (!pay.Deleted()) sum += pay.GetNumber(pay.FieldIndex("AMOUNT"));
        ++n;
      }
      EXPECT_DOUBLE_EQ(sum, paid) << "order " << order;
      EXPECT_EQ(n, static_cast<int>(pay.RecCount())) << "order " << order;
    }
    if (code == 0) {
      ++posted;
      std::printf("[ measured ] posting: cut short at each of %llu write points, repaired\n",
                  static_cast<unsigned long long>(k - 1));
      break;
    }
    ASSERT_LT(k, 60u);
  }
  EXPECT_EQ(posted, 1);
}

// A station killed after its payment record and before the member's
// change; another station then posts to the same member before anyone
// starts again, moving the member's history on. The start must still see
// that the first payment never reached the member, and take it out.
TEST_F(PaymentTest, PostingCutShortThenAnotherPostingToTheMemberIsRepaired) {
  AddRecord(s(), 1, SmithMember());
  const auto post = [this] { return PostPayment(s(), PaymentInput{10, "", "", "", ""}, true); };
  bool cut_between = false;
  for (uint64_t k = 1; !cut_between; ++k) {
    SCOPED_TRACE(k);
    ASSERT_LT(k, 60u) << "no write point between the payment and the member's change";
    int code = -1;
    ASSERT_NO_FATAL_FAILURE(RunKilledAtWrite(k, post, &code));
    ASSERT_EQ(code, sys::kWriteFaultExitCode);
    NewSession();
    OpenMemberTables(s());
    table::WorkArea& pay = *s().areas().Area(3);
    pay.GoBottom();
    cut_between = !pay.Eof() && pay.GetNumber(pay.FieldIndex("AMOUNT")) == 10;
    s().areas().Select(1);
    s().areas().Current().GoTop();
    if (cut_between) {
      ASSERT_DOUBLE_EQ(MemberNumber("PAYHIST"), 0);
      EXPECT_TRUE(PostPayment(s(), PaymentInput{25, "", "", "", ""}, true));
      EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), 25);
    }
    // The next start, the same day.
    NewSession();
    ALLHERE(s());
  }
  OpenMemberTables(s());
  s().areas().Select(1);
  s().areas().Current().GoTop();
  EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), 25);
  EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 95);
  table::WorkArea& pay = *s().areas().Area(3);
  for (int order : {0, 1, 2}) {
    pay.SetOrder(order);
    double sum = 0;
    for (pay.GoTop(); !pay.Eof(); pay.Skip())
      if (!pay.Deleted()) sum += pay.GetNumber(pay.FieldIndex("AMOUNT"));
    EXPECT_DOUBLE_EQ(sum, 25) << "order " << order;
  }
}

// --- The other changes over two tables, cut short or refused a write -------

// The other changes that write more than one file: an invoice (its counter
// and its record), a customer copy (the counter, the customer record and
// the member's customer number), a new member, a new notes record and notes
// saved over old ones (the memo text goes before the record that names it). Each
// is cut short at every write in turn, or meets a full disk there; after the
// next start (or at once, for the full disk) it is whole or absent: no blank
// record, no number issued twice or left to a record that is not there, no
// member pointing at a customer that is not there, every index holding
// every record once.
class CutShortTest : public StationTest {
 protected:
  struct Change {
    const char* name;
    std::function<bool()> run;       // in a fresh run: true when done
    std::function<int()> check;      // after the next start: how many done (0 or 1)
    std::vector<const char*> files;  // byte for byte as before a failed write
    bool leaves_row24 = true;        // the refusal is still on row 24 after it
    const char* says = nullptr;      // else: row 24 while the refusal waits
  };

  void SetUp() override {
    StationTest::SetUp();
    var::INVOICE.Set(s(), 0);
    SaveVars(s(), "invoice.cfg", var::INVOICE.name());
    AddRecord(s(), 1, SmithMember());
    // The companion's customer table in a directory of its own, with two
    // indexes whose keys only their headers tell.
    SetDefaultSettings(s());
    var::D_CUSLOC.Set(s(), "AR\\");
    SaveVars(s(), kStartupSettingsFile, "D_*");
    std::filesystem::create_directory(Path("AR"));
    table::WorkArea::Create("AR/CUSTOMER", {{"CUSTOMER", 'N', 6}, {"NAME", 'C', 30}}, s().Today());
    OpenCustomers();
    AddRecord(s(), 4, {{"CUSTOMER", "77"}, {"NAME", "EARLIER"}});
    s().areas().Area(4)->Unlock();
  }
  void OpenCustomers() {
    s().areas().Select(4);
    ASSERT_TRUE(s().areas().Use("AR/CUSTOMER", table::OpenOptions{}));
    if (!std::ifstream(Path("AR/CUSTOMER.NTX")).good())
      s().areas().BuildIndexes({"AR/CUSTOMER", "AR/CUSTNAME"}, {"CUSTOMER", "UPPER(NAME)"});
    s().areas().OpenIndexes({"AR/CUSTOMER", "AR/CUSTNAME"});
    s().SetFlag("D_CUSTOMER", true);
    s().areas().Select(1);
    s().areas().Current().GoTop();
  }
  // Records of the table in `area` in index order `order`, every one
  // checked not blank in `field`.
  int Walk(int area, int order, const char* field) {
    table::WorkArea& t = *s().areas().Area(area);
    t.SetOrder(order);
    int n = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(), ++n) {
      EXPECT_NE(t.GetString(t.FieldIndex(field)).find_first_not_of(' '), std::string::npos)
          << "blank record " << t.RecNo() << " in area " << area;
    }
    EXPECT_EQ(n, static_cast<int>(t.RecCount())) << "area " << area << " order " << order;
    return n;
  }
  double Counter() {
    expr::VariableStore vars;
    if (std::ifstream(Path("invoice.cfg")).good()) table::LoadMemFile(vars, Path("invoice.cfg"));
    const expr::Value* v = vars.Find("INVOICE");
    return v == nullptr ? 0 : v->number();
  }
  std::string Bytes(const std::string& file) {
    std::ifstream in(Path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // How often each record number stands in an index file, as ntx-keys, a
  // reader of its own, lists it.
  std::map<uint32_t, int> Entries(const std::string& file, const char* type) {
    const std::string cmd = std::string(VARN_SOURCE_DIR) + "/../shared/tools/ntx-keys " +
                            Path(file) + " " + type + " > " + Path("keys.out") + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << Bytes("keys.out");
    std::map<uint32_t, int> seen;
    std::istringstream lines(Bytes("keys.out"));
    for (std::string line; std::getline(lines, line);)
      if (line.find('\t') != std::string::npos)
        ++seen[std::stoul(line.substr(line.find('\t') + 1))];
    std::filesystem::remove(Path("keys.out"));
    return seen;
  }

  std::vector<Change> Changes() {
    return {
        {"invoice",
         [this] { return StoreInvoice(s(), 10, "DUES", 1) != 0; },
         [this] {
           const int n = Walk(5, 1, "MEMBER");
           EXPECT_EQ(Walk(5, 2, "MEMBER"), n);
           EXPECT_DOUBLE_EQ(Counter(), n) << "the counter matches the invoices stored";
           return n;
         },
         {"MINVOICE.DBF", "invoice.cfg"}},
        {"customer copy",
         [this] {
           OpenCustomers();
           CopyMemberToCustomer(s());
           return MemberNumber("CUSTOMER") != 0;
         },
         [this] {
           OpenCustomers();
           table::WorkArea& c = *s().areas().Area(4);
           int n = 0;
           std::map<uint32_t, int> each;
           for (uint32_t r = 1; r <= c.RecCount(); ++r) {
             c.Goto(r);
             EXPECT_NE(c.GetString(1).find_first_not_of(' '), std::string::npos) << "blank " << r;
             n += c.GetNumber(0) == 78;
             each[r] = 1;
           }
           EXPECT_DOUBLE_EQ(MemberNumber("CUSTOMER"), n == 1 ? 78 : 0);
           EXPECT_EQ(Entries("AR/CUSTOMER.NTX", "numeric"), each);
           EXPECT_EQ(Entries("AR/CUSTNAME.NTX", "char"), each);
           return n;
         },
         {"AR/CUSTOMER.DBF", "MEMBERS.DBF"}},
        {"new member",
         [this] {
           keys().AddText("M-2");
           keys().AddKeys({key::kEnter, key::kEsc});
           AddMember(s());
           return s().areas().Area(1)->RecCount() == 2;
         },
         [this] {
           const int n = Walk(1, 1, "MEMBER");
           EXPECT_EQ(Walk(1, 2, "MEMBER"), n);
           return n - 1;
         },
         {"MEMBERS.DBF"},
         false},
        {"new notes record",
         [this] {
           keys().AddKeys({key::kEsc});
           MemberNotes(s());
           return s().areas().Area(2)->RecCount() == 1;
         },
         [this] { return Walk(2, 1, "MEMBER"); },
         {"MEMBMEMO.DBF", "MEMBMEMO.DBT"},
         false},
        // After the one above when the disk is full: the record is there,
        // and only its text changes.
        {"notes saved",
         [this] {
           keys().ClearScript();
           said_.clear();
           s().con().keyboard().Bind(kSnap, [this](const term::WaitContext&) { said_ = Row(24); });
           keys().AddText("SAVED");
           keys().AddKeys({key::kCtrlW, kSnap});
           MemberNotes(s());
           table::WorkArea& n = *s().areas().Area(2);
           return !n.Eof() && n.GetMemo(n.FieldIndex("NOTES")).starts_with("SAVED");
         },
         [this] {
           table::WorkArea& n = *s().areas().Area(2);
           int saved = 0;
           for (uint32_t r = 1; r <= n.RecCount(); ++r) {
             n.Goto(r);
             const std::string text = n.GetMemo(n.FieldIndex("NOTES"));
             EXPECT_TRUE(text == " " || text == "SAVED ") << "record " << r << ": " << text;
             saved += text == "SAVED ";
           }
           return Walk(2, 1, "MEMBER") == 1 ? saved : 0;
         },
         {"MEMBMEMO.DBF", "MEMBMEMO.DBT"},
         false,
         "Disk full: the notes were not saved!"},
    };
  }
  static constexpr int kSnap = 0x5002;
  std::string said_;  // row 24 when kSnap was read
};

TEST_F(CutShortTest, KilledAtAnyWriteTheNextStartLeavesItWholeOrAbsent) {
  // Every cut starts from the same files.
  NewSession();
  // Files by their path under the test directory.
  auto all_files = [this] {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir()))
      if (entry.is_regular_file())
        out.push_back(std::filesystem::relative(entry.path(), dir()).string());
    return out;
  };
  std::map<std::string, std::string> files;
  for (const std::string& name : all_files()) files[name] = Bytes(name);
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.name);
    for (uint64_t k = 1;; ++k) {
      SCOPED_TRACE(k);
      NewSession();
      for (const std::string& name : all_files())
        if (!files.count(name)) std::filesystem::remove(Path(name));
      for (const auto& [name, bytes] : files) std::ofstream(Path(name), std::ios::binary) << bytes;
      int code = -1;
      ASSERT_NO_FATAL_FAILURE(RunKilledAtWrite(k, c.run, &code));
      ASSERT_TRUE(code == 0 || code == sys::kWriteFaultExitCode) << code;
      NewSession();
      ALLHERE(s());
      OpenMemberTables(s());
      s().areas().Select(1);
      s().areas().Current().GoTop();
      const int done = c.check();
      if (code == 0) {
        EXPECT_EQ(done, 1);
        std::printf("[ measured ] %s: cut short at each of %llu write points, repaired\n", c.name,
                    static_cast<unsigned long long>(k - 1));
        break;
      }
      // Cut short: absent, or whole (completed by the start, or cut after
      // its last write that mattered).
      ASSERT_LE(done, 1);
      ASSERT_LT(k, 80u);
    }
  }
}

TEST_F(CutShortTest, FullDiskAtAnyWriteChangesNothingAndRoomAgainWorks) {
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.name);
    NewSession();
    OpenMemberTables(s());
    for (uint64_t k = 1;; ++k) {
      SCOPED_TRACE(k);
      std::vector<std::string> before;
      for (const char* f : c.files) before.push_back(Bytes(f));
      s().areas().Select(1);
      s().areas().Current().GoTop();
      sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, k);
      const bool done = c.run();
      sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
      if (done) break;
      for (size_t i = 0; i < c.files.size(); ++i)
        EXPECT_TRUE(Bytes(c.files[i]) == before[i]) << c.files[i] << " changed";
      if (c.leaves_row24) {
        EXPECT_NE(Row(24).find("Disk full: "), std::string::npos) << Row(24);
      } else if (c.says != nullptr) {
        EXPECT_NE(said_.find(c.says), std::string::npos) << said_;
      }
      EXPECT_EQ(c.check(), 0);
      ASSERT_LT(k, 80u);
    }
    NewSession();
    OpenMemberTables(s());
    s().areas().Select(1);
    s().areas().Current().GoTop();
    EXPECT_EQ(c.check(), 1);
  }
}

// Another program holds the payments table's append byte, or an index's
// lock byte: after three quiet seconds row 24 names the file, Esc gives up,
// and nothing is posted, not even once the other program lets go.
TEST_F(PaymentTest, HeldAppendOrIndexLockGivesUpOnEsc) {
  constexpr int kSnap = 0x5002;
  AddRecord(s(), 1, SmithMember());
  const struct {
    const char* file;
    off_t offset;
  } cases[] = {
      {"PAYMENTS.DBF", 1000000000}, {"PAYMENTS.NTX", 1000000000}, {"PAYMEMB.NTX", 1000000000}};
  std::string notice;
  s().con().keyboard().Bind(kSnap, [&](const term::WaitContext&) { notice = Row(24); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ::varn::testing::OtherProgram other(Path(c.file), c.offset);
    ASSERT_TRUE(other.held());
    notice.clear();
    for (int i = 0; i < 30; ++i) keys().AddKey(term::HeadlessBackend::kTimeOut);
    keys().AddKeys({kSnap, key::kEsc});
    const double start = s().con().Now();
    s().areas().Select(1);
    EXPECT_FALSE(PostPayment(s(), PaymentInput{10, "", "", "", ""}, true));
    EXPECT_GE(s().con().Now() - start, 2.99);
    EXPECT_EQ(notice,
              std::string("Waiting for ") + c.file + ", in use at another station... Esc gives up");
    EXPECT_NE(Row(24).find("the payment was not posted"), std::string::npos);
    other.Release();
    s().areas().Area(3)->GoTop();
    EXPECT_EQ(s().areas().Area(3)->RecCount(), 0u);
    s().areas().Select(1);
    s().areas().Current().GoTop();
    EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 120);
    EXPECT_DOUBLE_EQ(MemberNumber("PAYHIST"), 0);
  }
  // Free again, the payment goes in.
  s().areas().Select(1);
  EXPECT_TRUE(PostPayment(s(), PaymentInput{10, "", "", "", ""}, true));
  EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 110);
}

// Tables this station may only read: posting says so at once instead of
// waiting for a record lock that can never be had.
TEST_F(PaymentTest, ReadOnlyTablesRefuseAtOnce) {
  AddRecord(s(), 1, SmithMember());
  for (const char* table : {"PAYMENTS", "MEMBERS"}) {
    SCOPED_TRACE(table);
    OpenMemberTables(s());
    s().areas().Select(std::string(table) == "MEMBERS" ? 1 : 3);
    table::OpenOptions read_only;
    read_only.read_only = true;
    ASSERT_TRUE(s().areas().Use(table, read_only));
    s().areas().Current().GoTop();
    s().areas().Select(1);
    EXPECT_FALSE(PostPayment(s(), PaymentInput{10, "", "", "", ""}, true));
    EXPECT_EQ(Row(24),
              std::string("     ") + table + " is read-only here; the payment was not posted!");
    EXPECT_DOUBLE_EQ(MemberNumber("BALANCE"), 120);
  }
}

TEST_F(PaymentTest, PaymentBrowseFollowsTheHighlightedPayment) {
  AddRecord(s(), 1, SmithMember());
  Fields jones = SmithMember();
  jones[0].second = "M-121";
  jones[1].second = "JONES";
  AddRecord(s(), 1, jones);
  AddRecord(s(), 3, {{"PAYMENT", "5"}, {"MEMBER", "M-121"}, {"AMOUNT", "2"}});
  AddRecord(s(), 3, {{"PAYMENT", "6"}, {"MEMBER", "M-120"}, {"AMOUNT", "3"}});
  table::WorkArea& member = *s().areas().Area(1);
  member.SetOrder(2);  // name order, as after a find by name
  member.Seek(std::string("SMITH"));
  s().areas().Select(1);
  keys().AddKeys({key::kDown, key::kEsc});
  PaymentBrowse(s());
  EXPECT_EQ(s().areas().selected(), 1);
  EXPECT_EQ(member.order(), 2);
  // Down from the member's last payment shows the next member's.
  EXPECT_EQ(RTRIM(member.GetString(member.FieldIndex("MEMBER"))), "M-121");
}

TEST_F(PaymentTest, StatementPeriodIsKeptAndPrinted) {
  AddRecord(s(), 1, SmithMember());
  const struct {
    int last_key;
    bool printed;
  } cases[] = {{key::kEsc, false}, {key::kEnter, true}};
  for (const auto& c : cases) {
    std::remove(Path("LPT1.OUT").c_str());
    std::remove(Path("dates.cfg").c_str());
    keys().AddText("010126");  // fills the start date and moves on
    keys().AddKeys({c.last_key});
    s().areas().Select(1);
    MemberStatement(s());
    EXPECT_EQ(s().areas().selected(), 1);
    EXPECT_EQ(std::ifstream(Path("LPT1.OUT")).good(), c.printed);
    // The start date was completed before the last key: kept even after Esc.
    expr::VariableStore saved;
    table::LoadMemFile(saved, Path("dates.cfg"));
    EXPECT_EQ(sys::ToMdy(saved.GetDate("DA_START")), "01/01/26") << c.last_key;
  }
}

// Alt-P prints the last receipt in the member browse; in the payment
// browse under it, the printer set-up key set aside there works again, and
// the browse still finds a payment by its number afterwards.
TEST_F(PaymentTest, PrinterSetUpKeyWorksInThePaymentBrowse) {
  AddRecord(s(), 1, SmithMember());
  AddRecord(s(), 3, {{"PAYMENT", "5"}, {"MEMBER", "M-120"}, {"AMOUNT", "2"}});
  AddRecord(s(), 3, {{"PAYMENT", "6"}, {"MEMBER", "M-120"}, {"AMOUNT", "3"}});
  int setups = 0;
  s().con().keyboard().Bind(key::kAltP, [&](const term::WaitContext&) { ++setups; });
  keys().AddKeys({key::kF4, key::kAltP, key::kF5});
  keys().AddText("6");
  keys().AddKeys({key::kEnter, key::kEsc, key::kEsc, key::kEsc});
  s().areas().Select(1);
  s().areas().Area(1)->GoTop();
  MemberBrowse(s());
  keys().ClearScript();
  EXPECT_EQ(setups, 1);
  EXPECT_TRUE(s().con().keyboard().IsBound(key::kAltP));
  table::WorkArea& pay = *s().areas().Area(3);
  EXPECT_EQ(pay.GetNumber(pay.FieldIndex("PAYMENT")), 6);
}

// The notes editor leaves insert mode on; a due date typed afterwards in
// the full-screen edit still goes in whole.
TEST_F(PaymentTest, DueDateTypedAfterTheNotesEditorIsStored) {
  AddRecord(s(), 1, SmithMember());
  table::WorkArea& m = *s().areas().Area(1);
  const int next = m.FieldIndex("NEXTDATE");
  ASSERT_GE(next, 0);
  keys().AddKeys({key::kF3, key::kEsc, key::kF2});
  for (int i = 0; i < next; ++i) keys().AddKey(key::kDown);
  keys().AddText("031527");
  keys().AddKeys({key::kCtrlW, key::kEsc, key::kEsc});
  s().areas().Select(1);
  m.GoTop();
  MemberBrowse(s());
  EXPECT_TRUE(ui::InsertMode());
  m.GoTop();
  EXPECT_EQ(MemberDate("NEXTDATE"), "03/15/27");
}

// F1 inside a form opened from the member browse names the procedure that
// runs the read, not the browse; in the browse itself it is DBEDIT. Every
// form shows the cursor in its field, also after the codes window (Alt-F1).
TEST_F(PaymentTest, FormsNameTheirProcedureAndShowTheCursor) {
  AddRecord(s(), 1, SmithMember());
  struct Case {
    std::vector<int> keys;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{key::kF1}, {"DBEDIT"}},
      {{key::kF2, key::kF1}, {"FEMPEDIT cursor"}},
      {{key::kCtrlN, key::kF1}, {"FMEMBERS cursor"}},
      {{key::kCtrlF1, key::kF1}, {"FMEMBERS cursor"}},
      {{key::kAltS, key::kF1}, {"FMEMBERS cursor"}},
      {{key::kF5, key::kF1}, {"FINDER cursor"}},
      {{key::kCtrlF1, key::kF1, key::kAltF1, ' ', key::kF1}, {"FMEMBERS cursor", "same place"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    std::pair<int, int> last{-1, -1};
    s().con().keyboard().Bind(key::kF1, [&](const term::WaitContext& w) {
      term::Console& con = s().con();
      const std::pair<int, int> here{con.row(), con.col()};
      if (here == last) {
        seen.push_back("same place");
      } else if (w.procedure == "DBEDIT") {
        seen.push_back(w.procedure);
      } else {
        seen.push_back(w.procedure + (con.cursor_visible() ? " cursor" : " hidden"));
      }
      last = here;
    });
    for (int k : c.keys) keys().AddKey(k);
    // Enough Esc keys to leave the form, any question and the browse.
    for (int i = 0; i < 6; ++i) keys().AddKey(key::kEsc);
    s().areas().Select(1);
    s().areas().Area(1)->GoTop();
    MemberBrowse(s());
    keys().ClearScript();
    EXPECT_EQ(seen, c.expected) << c.expected.front();
  }
}

// With no member on screen the keys that act on one do nothing; Alt-M
// only sounds its tone.
TEST_F(PaymentTest, KeysForAMemberDoNothingWithoutOne) {
  s().areas().Select(1);
  s().areas().Area(1)->GoTop();
  ASSERT_TRUE(s().areas().Area(1)->Eof());
  auto bytes = [this](const char* name) {
    std::ifstream in(Path(name), std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<none>");
  };
  const std::string invoice_cfg = bytes("invoice.cfg");
  const std::string notes = bytes("MEMBMEMO.DBF"), invoices = bytes("MINVOICE.DBF");
  keys().AddKeys(
      {key::kF3, key::kAltS, key::kAltB, key::kAltI, key::kEnter, key::kF2, key::kAltM, key::kEsc});
  MemberBrowse(s());
  EXPECT_EQ(keys().keys_left(), 0u);
  EXPECT_EQ(s().areas().Area(2)->RecCount(), 0u);
  EXPECT_EQ(s().areas().Area(5)->RecCount(), 0u);
  EXPECT_EQ(bytes("MEMBMEMO.DBF"), notes);
  EXPECT_EQ(bytes("MINVOICE.DBF"), invoices);
  EXPECT_EQ(bytes("invoice.cfg"), invoice_cfg);
  for (const char* port : {"LPT1.OUT", "LPT2.OUT", "LPT3.OUT"}) {
    EXPECT_EQ(bytes(port), "<none>") << port;
  }
  EXPECT_EQ(keys().tones(), (std::vector<term::HeadlessBackend::ToneRecord>{{232, 1}}));
}

}  // namespace
}  // namespace varn::app::testing
