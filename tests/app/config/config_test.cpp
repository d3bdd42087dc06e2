#include "app/config/config.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/settings.h"
#include "app/data/allhere.h"
#include "app/members/members.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/mem_file.h"
#include "platform/table/work_area.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"

namespace varn::app {
namespace {

using testing::AppTest;

// Keys written into test scripts. Kept apart from the typed text because a
// hex escape would swallow a following letter.
const std::string kClear = "\x19";  // Ctrl-Y: blank the field from the cursor
const std::string kEnter = "\r";
const std::string kEsc = "\x1b";
const std::string kDown = "\x18";
const std::string kSnap = "\xF7";  // a key bound to take a picture of the screen

std::string Show(const expr::Value& v) {
  if (v.IsCharacter()) return v.text();
  if (v.IsNumeric()) return std::to_string(static_cast<long long>(v.number()));
  if (v.IsLogical()) return v.logical() ? "T" : "F";
  return "?";
}

std::string Render(const expr::VariableStore& vars) {
  std::string out;
  vars.ForEachMatching("D_*", [&](const std::string& name, const expr::Value& v) {
    out += name + "=" + Show(v) + "\n";
  });
  return out;
}

class ConfigTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    std::filesystem::create_directory(Path("AR"));
    std::filesystem::create_directory(Path("DATA"));
    std::filesystem::create_directory(Path("DATA2"));
    std::filesystem::create_directory(Path("EMPTY"));
    std::filesystem::create_directory(Path("LETTERS"));
    std::filesystem::create_directory(Path("FAKE"));
    const std::vector<table::FieldDef> fields = {{"MEMBER", 'C', 12, 0}};
    table::WorkArea::Create("AR/CUSTOMER.DBF", fields, s().Today());
    for (const char* t : {"MEMBERS.DBF", "PAYMENTS.DBF", "MINVOICE.DBF", "MEMBMEMO.DBF"}) {
      table::WorkArea::Create(std::string("DATA/") + t, fields, s().Today());
      table::WorkArea::Create(std::string("DATA2/") + t, fields, s().Today());
      WriteFile(std::string("FAKE/") + t, "not a table");
    }
    Fresh();
  }

  // A new program run with the default settings stored in both copies; the
  // data lives in DATA\ so the two copies are different files.
  void Fresh() {
    NewSession();
    SetDefaultSettings(s());
    s().SetText("D_DBLOC", "DATA\\");
    COLORSET(s(), false);
    SaveVars(s(), kStartupSettingsFile, "D_*");
    SaveVars(s(), DataSettingsFile(s()), "D_*");
    defaults_ = Memory();
    s().con().keyboard().Bind(0xF7, [this](const term::WaitContext&) {
      snap_.clear();
      for (int r = 0; r < term::kRows; ++r) snap_.push_back(s().con().screen().RowText(r));
    });
  }

  static void WriteFile(const std::string& name, const std::string& text) {
    FILE* f = fopen(name.c_str(), "wb");
    fputs(text.c_str(), f);
    fclose(f);
  }

  std::string Memory() { return Render(s().vars()); }
  static std::string Stored(const std::string& file) {
    expr::VariableStore vars;
    table::LoadMemFile(vars, sys::ResolveDosPath(file));
    return Render(vars);
  }
  std::string Value(const char* name) { return Show(s().vars().Get(name)); }

  bool RunPage(int page, const std::string& keys) {
    this->keys().AddText(keys);
    return PCONFIG(s(), page);
  }

  // The text at (row, col) of the last snapshot, as UTF-8, `length` cells long.
  std::string SnapAt(int row, int col, size_t length) {
    if (snap_.empty()) return "(no snapshot)";
    return term::Cp437ToUtf8(snap_[row].substr(col, length));
  }

  std::vector<std::string> snap_;
  std::string defaults_;
};

struct Expect {
  const char* setting;
  std::string value;
};

TEST_F(ConfigTest, EachPageStoresItsSettingOnAccept) {
  struct Case {
    int page;
    std::string keys;
    std::vector<Expect> expect;
  };
  const std::vector<Case> cases = {
      {1, kClear + "ACME CLUB" + kEnter, {{"D_NAME", "ACME CLUB"}}},
      {2,
       kClear + "12 Main St" + kEnter + kClear + kEnter + kClear + "  Springfield" + kEnter,
       {{"D_ADDR1", "12 Main St"}, {"D_ADDR2", ""}, {"D_CITY", "Springfield"}}},
      {3, kClear + "555-1234" + kEnter, {{"D_TELE", "555-1234"}}},
      {4, kClear + "1000" + kEnter, {{"D_MEMBER", "1000"}}},
      {5, kEnter, {{"D_DAY", "1"}}},
      {5, kDown + kDown + kEnter + "15", {{"D_DAY", "3"}, {"D_DAY2", "15"}}},
      {6, kClear + "SENIOR" + kEnter, {{"D_TYPE", "SENIOR"}}},
      {7, kClear + "NORTH" + kEnter, {{"D_GROUP", "NORTH"}}},
      {8, kClear + "GOLDCARD", {{"D_CLASS", "GOLDCARD"}}},
      {9, kClear + "AR\\" + kEnter, {{"D_CUSLOC", "AR\\"}}},
      {9, kClear + kEnter, {{"D_CUSLOC", ""}}},
      {10, kClear + "DATA2\\" + kEnter, {{"D_DBLOC", "DATA2\\"}}},
      {10, kClear + kEnter, {{"D_DBLOC", ""}}},
      {11, kClear + "LETTERS\\" + kEnter, {{"D_LETLOC", "LETTERS\\"}}},
      {12, "2", {{"D_PPORT", "2"}}},
      {13, "4", {{"D_PCOPIES", "4"}}},
      {14, "N", {{"D_AUTOP", "F"}}},
      {15, "Y", {{"D_USEBAL", "T"}}},
      {16, kClear + "Thanks a lot" + kEnter, {{"D_DEFPAY", "Thanks a lot"}}},
      {17, "3", {{"D_SPORT", "3"}}},
      {18, "6", {{"D_SCOPIES", "6"}}},
      {19, kClear + "Please pay" + kEnter, {{"D_DEFSTM", "Please pay"}}},
      {20, "2", {{"D_IPORT", "2"}}},
      {21, "5", {{"D_ICOPIES", "5"}}},
      {22, kEnter, {{"D_AUTOI", "F"}}},  // the bar starts on N for a false setting
      {23, kClear + "Due now" + kEnter, {{"D_DEFBILL", "Due now"}}},
      {24, "3", {{"D_LPORT", "3"}}},
      {25, "Y", {{"D_AUTOL", "T"}}},
      {26, kDown + kEnter, {{"D_PRINT", "LASER"}}},
      {27, "2", {{"D_PORT", "2"}}},
      {28, "N", {{"D_VISUAL", "F"}}},
      {29, kDown + kEnter, {{"D_AINDEX", "F"}}},
      {30, kClear + "Donation" + kEnter, {{"D_PTITLE", "Donation"}}},
      {31, kClear + "Bill" + kEnter, {{"D_ITITLE", "Bill"}}},
      {32, "N", {{"D_COLOR", "F"}}},
      {33, "N", {{"D_INTEN", "F"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    Fresh();
    ASSERT_TRUE(RunPage(c.page, c.keys));
    for (const Expect& e : c.expect) EXPECT_EQ(Value(e.setting), e.value) << e.setting;
    // Everything in memory is what the data copy now holds.
    EXPECT_EQ(Stored(DataSettingsFile(s())), Memory());
    // The start-up copy keeps the change too, or the next start would
    // write the old value back over the data copy.
    EXPECT_EQ(Stored(kStartupSettingsFile), Memory());
    // One Down waits for the menu.
    EXPECT_EQ(s().con().keyboard().pending(), 1u);
    EXPECT_EQ(s().con().Inkey(), term::key::kDown);
  }
}

TEST_F(ConfigTest, NewDataDirectoryGetsTheDataCopyAndTheStartupCopyPointsThere) {
  ASSERT_TRUE(RunPage(10, kClear + "DATA2\\" + kEnter));
  EXPECT_TRUE(sys::FileExists("DATA2/varnmem.cfg"));
  expr::VariableStore startup;
  table::LoadMemFile(startup, sys::ResolveDosPath(kStartupSettingsFile));
  EXPECT_EQ(startup.GetText("D_DBLOC"), "DATA2\\");
}

TEST_F(ConfigTest, EscLeavesEverySettingAsStored) {
  struct Case {
    int page;
    std::string keys;
  };
  std::vector<Case> cases = {
      // Earlier fields of the same page were already changed.
      {2, kClear + "A" + kEnter + kClear + "B" + kEnter + kEsc},
      // The method was chosen (D_DAY changed) before the Esc in the day entry.
      {5, kDown + kDown + kDown + kDown + kDown + kDown + kEnter + "30" + kEsc},
      {5, kDown + kEsc},
      {10, kClear + "DATA2\\" + kEsc},
      {26, kDown + kEsc},
  };
  for (int page = 1; page <= 33; ++page) {
    const bool text = page <= 4 || (page >= 6 && page <= 11) || page == 16 || page == 19 ||
                      page == 23 || page == 30 || page == 31;
    cases.push_back({page, (text ? kClear + "Z" : std::string()) + kEsc});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " keys " + c.keys);
    Fresh();
    const std::string before = Memory();
    EXPECT_FALSE(RunPage(c.page, c.keys));
    EXPECT_EQ(Memory(), before);
    EXPECT_EQ(Stored(DataSettingsFile(s())), before);
    EXPECT_EQ(s().con().keyboard().pending(), 1u);
  }
}

TEST_F(ConfigTest, DueDateMethodSixWithThirtyDays) {
  ASSERT_TRUE(RunPage(
      5, kDown + kDown + kDown + kDown + kDown + kDown + kSnap + kEnter + kSnap + "30" + kEnter));
  EXPECT_EQ(Value("D_DAY"), "7");
  EXPECT_EQ(Value("D_DAY6"), "30");
  // Member maintenance reads the data copy before it shows the payment codes.
  EXPECT_EQ(Stored(DataSettingsFile(s())), Memory());
  // The list shows each method with its current day; the choice is echoed.
  EXPECT_EQ(SnapAt(13, 10, 28), "7   Every 60 Number of Days ");
  EXPECT_EQ(SnapAt(16, 5, 39), "Selected -> 6   Every 50 Number of Days");
  EXPECT_EQ(SnapAt(18, 5, 43), "Enter Number of Days Between Payments:   50");
  EXPECT_EQ(SnapAt(24, 0, 22), "Esc (Exit)   F1 (Help)");
  // The whole screen is back as it was.
  EXPECT_EQ(s().con().screen().RowTextTrimmed(24), "");
}

TEST_F(ConfigTest, EntryRulesRefuseValuesOutsideThem) {
  const std::string abs = "C:" + dir();
  struct Case {
    int page;
    std::string typed;  // refused; the page is then left with Esc
  };
  const std::vector<Case> cases = {
      {12, "4"},
      {12, "0"},
      {17, "4"},
      {20, "4"},
      {24, "4"},
      {27, "4"},
      {13, "0"},
      {13, "7"},
      {18, "7"},
      {21, "0"},
      {30, kClear + kEnter},
      {31, kClear + "   " + kEnter},
      {11, kClear + "LETTERS" + kEnter},
      {11, kClear + abs + "/LETTERS" + kEnter},
      {11, kClear + "NOSUCH\\" + kEnter},
      {10, kClear + "EMPTY\\" + kEnter},
      {10, kClear + "NOSUCH\\" + kEnter},
      {10, kClear + "FAKE\\" + kEnter},  // files named like the tables, but no tables
      {10, kClear + "DATA2" + kEnter},   // a prefix without its separator
      {9, kClear + "EMPTY\\" + kEnter},
      {5, kDown + kEnter + "32"},
      {5, kDown + kDown + kDown + kDown + kDown + kDown + kEnter + "0" + kEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " typed " + c.typed);
    Fresh();
    const std::string before = Memory();
    EXPECT_FALSE(RunPage(c.page, c.typed + kEsc));
    EXPECT_EQ(Memory(), before);
  }
}

TEST_F(ConfigTest, FormLetterDirectoryMustExistAndEndInASeparator) {
  const std::string abs = "C:" + dir();
  struct Case {
    std::string entry;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"LETTERS", false},
      {"LETTERS\\", true},
      {"letters/", true},
      {"NOSUCH\\", false},
      {abs + "\\LETTERS", false},
      {abs + "\\LETTERS\\", true},
      {"", true},
      {"C:", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Fresh();
    EXPECT_EQ(RunPage(11, kClear + c.entry + kEnter + kEsc), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(Value("D_LETLOC"), c.entry);
    }
  }
}

TEST_F(ConfigTest, PagesShowTitlePromptAndExplanation) {
  struct Case {
    int page;
    int row, col;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1, 10, 24, "▌ ASSOCIATION or COMPANY NAME ▐"},
      {1, 11, 5, "Enter Your Company Name: Your Organization"},
      {2, 14, 5, "City, State  ZIP: Anycity, FL 555555-5555"},
      {9, 8, 3, "directory).  Be sure to include the rightmost slash, ie:  \\VARNAR\\"},
      {14, 10, 5, "Automatically Print Payment Receipt?  (Y/N)"},
      {20, 11, 5, "Enter Your Invoice Printer Port (1,2,3): 1"},
      {26, 15, 5, "Enter Your Report Printer Type -> STANDARD"},
      {30, 14, 5, "Enter Payment Title: Payment     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    Fresh();
    RunPage(c.page, kSnap + kEsc);
    EXPECT_EQ(SnapAt(c.row, c.col, term::Utf8ToCp437(c.text).size()), c.text);
  }
}

TEST_F(ConfigTest, MenuMovesOnToTheNextEntryAfterAPage) {
  s().SetText("D_NAME", "never stored");
  // Page 12 is accepted; Enter then opens the entry the highlight moved to.
  keys().AddText(kSnap + std::string(11, kDown[0]) + kEnter + "2" + kEnter + "4" + kEsc);
  CONFIG(s());
  EXPECT_EQ(Value("D_PPORT"), "2");
  EXPECT_EQ(Value("D_PCOPIES"), "4");
  EXPECT_EQ(Value("D_NAME"), "Your Organization             ");  // read from the data copy
  EXPECT_EQ(SnapAt(0, 43, 6), "CONFIG");
  EXPECT_EQ(SnapAt(2, 0, 26), "║     CONFIGURATION      ║");
  EXPECT_EQ(SnapAt(3, 0, 26), "╟────────────────────────╢");
  EXPECT_EQ(SnapAt(4, 2, 20), "Association Name    ");
  EXPECT_EQ(s().con().screen().RowTextTrimmed(0), "");
}

// The editor inside a program run: the settings it stores are the ones the
// member screen and the receipts use next.
class ConfigInUseTest : public AppTest {};

TEST_F(ConfigInUseTest, MemberScreenAndReceiptUseTheNewSettings) {
  PUBLIC(s());
  ALLHERE(s());
  COLORSET(s(), false);
  s().con().keyboard().Clear();  // the first run's queued menu choice
  std::string codes;
  s().con().keyboard().Bind(0xF7, [&](const term::WaitContext&) {
    codes = term::Cp437ToUtf8(s().con().screen().RowText(12).substr(14, 30));
  });
  // Page 1 (organisation name), then page 5 (the highlight moved on to 2).
  keys().AddText(kEnter + kClear + "ACME CLUB" + kEnter + kDown + kDown + kDown + kEnter +
                 std::string(6, kDown[0]) + kEnter + "30" + kEnter + kEsc);
  CONFIG(s());
  keys().AddKeys({term::key::kAltF1, 0xF7, term::key::kEnter, term::key::kAltP, term::key::kEsc});
  MEMBERS(s());
  EXPECT_EQ(codes, " 6     Every 30 Number of Days");
  std::string receipt = sys::ReadWholeFile("LPT1.OUT").value_or("");
  EXPECT_NE(receipt.find("ACME CLUB"), std::string::npos) << receipt;
  EXPECT_EQ(receipt.find("Your Organization"), std::string::npos);
}

// Settings another station saved while this one sat at the main menu reach
// the member screen's printouts.
TEST_F(ConfigInUseTest, MemberScreenLoadsTheSettingsSavedElsewhere) {
  PUBLIC(s());
  ALLHERE(s());
  COLORSET(s(), false);
  s().con().keyboard().Clear();  // the first run's queued menu choice
  s().SetText("D_DEFSTM", "SAVED AT ANOTHER STATION");
  SaveVars(s(), DataSettingsFile(s()), kSettingsPattern);
  s().SetText("D_DEFSTM", "Thank You!");
  keys().AddKeys({term::key::kAltS, term::key::kEnter, term::key::kEnter, term::key::kEsc});
  MEMBERS(s());
  std::string statement;
  for (const char* port : {"LPT1.OUT", "LPT2.OUT", "LPT3.OUT"}) {
    statement += sys::ReadWholeFile(port).value_or("");
  }
  EXPECT_NE(statement.find("SAVED AT ANOTHER STATION"), std::string::npos) << statement;
}

}  // namespace
}  // namespace varn::app
