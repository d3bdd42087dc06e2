// The report kit: the report-file name rule and its mends, the page length
// and period files, Esc at prompts and mid-run, the glass, the valid-checks
// and the member panel.
#include "app/reports/report_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/billing/print_blocks.h"
#include "app/reports/member_lists.h"
#include "app/reports/report_fixture.h"
#include "platform/sys/date.h"
#include "platform/table/mem_file.h"
#include "platform/term/colour.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

// Single letters such as A, E and EX are refused, as are blank names, table and index files,
// COLORSET.DAT and .BAT files; case, a directory part and a trailing space do not get past the
// rule, while ordinary text files and a name with no extension pass.
TEST_F(ReportTest, FileNameRule) {
  const struct {
    const char* name;
    bool allowed;
  } cases[] = {{"A", false},
               {"E", false},
               {"EX", false},
               {"", false},
               {"   ", false},
               {"MEMBERS.DBF", false},
               {"members.ntx", false},
               {"COLORSET.DAT", false},
               {"sub\\colorset.dat ", false},
               {"RUN.BAT", false},
               {"Q.TXT", true},
               {"M1.TXT", true},
               {"10001.TXT", true},
               {"REPORT", true}};
  // Each name is checked against the session, and a failing case prints its name.
  for (const auto& c : cases) EXPECT_EQ(ReportFileNameAllowed(s(), c.name), c.allowed) << c.name;
}

// A name beginning with digits still goes to a file and is not taken as a port, so LPT1.OUT must
// never be created.
TEST_F(ReportTest, ADigitFirstNameIsAFileAndThePortStaysUntouched) {
  Dialog(1, "", "", "", "", "10001.TXT");
  MEMLIST1(s());
  EXPECT_NE(Slurp("10001.TXT").find("MEMBER LIST #1"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
}

TEST_F(ReportTest, RefusedAndExistingNamesKeepThePromptOpen) {
  { std::ofstream(Path("OLD.TXT")) << "keep me"; }
  // A refused name, then an existing file declined with N and with Esc:
  // each time the prompt stays, so Esc there ends the report.
  for (const std::vector<int>& answer :
       {std::vector<int>{}, std::vector<int>{'N'}, std::vector<int>{key::kEsc}}) {
    // The first round has no extra answer and uses the refused name X.EXE; the next two decline
    // the overwrite question for OLD.TXT with N and then with Esc.
    const std::string name = answer.empty() ? "X.EXE" : "OLD.TXT";
    Dialog(1, "", "", "", "", name);
    for (int k : answer) keys().AddKey(k);
    // The prompt stays open after each refusal, so this Esc ends the report there, leaving X.EXE
    // absent and OLD.TXT untouched.
    keys().AddKey(key::kEsc);
    MEMLIST1(s());
    EXPECT_FALSE(std::filesystem::exists(Path("X.EXE")));
    EXPECT_EQ(Slurp("OLD.TXT"), "keep me");
  }
  // Y empties it for the report.
  Dialog(1, "", "", "", "", "OLD.TXT");
  std::string question;
  // Key 900 is a spare key whose handler copies row 24 while the overwrite question is still
  // showing, before Y answers it.
  OnKey(900, [&] { question = Row(24); });
  keys().AddKeys({900, 'Y'});
  MEMLIST1(s());
  EXPECT_EQ(question, " File OLD.TXT already exists.  Overwrite it? (Y/N)");
  EXPECT_EQ(Slurp("OLD.TXT").find("keep me"), std::string::npos);
  EXPECT_NE(Slurp("OLD.TXT").find("MEMBER LIST #1"), std::string::npos);
}

TEST_F(ReportTest, ARefusedNameIsSaidOnRow24AndTheKeyThatEndsItGoesOn) {
  Dialog(1, "", "", "", "", "X.EXE");
  std::string message;
  OnKey(900, [&] { message = Row(24); });
  // Ctrl-Y is not swallowed by the message: it also empties the name field, so Q.TXT is typed into
  // a blank field.
  keys().AddKeys({900, key::kCtrlY});  // Ctrl-Y ends the message and empties the name
  keys().AddText("Q.TXT");
  keys().AddKey(key::kEnter);
  MEMLIST1(s());
  EXPECT_EQ(message, " A report may not be written to X.EXE: choose another name");
  EXPECT_FALSE(std::filesystem::exists(Path("X.EXE")));
  EXPECT_NE(Slurp("Q.TXT").find("MEMBER LIST #1"), std::string::npos);
}

// The file cannot be made because its directory does not exist; the timeout ends the message's
// wait and Esc ends the report at the prompt.
TEST_F(ReportTest, AFileThatCannotBeCreatedIsNamedAndNothingGoesToAPort) {
  Dialog(1, "", "", "", "", "NODIR\\R.TXT");
  std::string message;
  OnKey(900, [&] { message = Row(24); });
  keys().AddKey(900);
  keys().AddTimeOut();
  keys().AddKey(key::kEsc);
  MEMLIST1(s());
  EXPECT_EQ(message, " Cannot create the file NODIR\\R.TXT");
  EXPECT_EQ(keys().tones().back().hz, 2323);
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
}

TEST_F(ReportTest, LinesPerPageOfTwentyIsRefusedAndEscKeepsTheFiles) {
  const std::string numlines = Slurp("numlines.cfg"), dates = Slurp("dates.cfg");
  // The refused 20 keeps the lines prompt open, so the printer answer and file name are typed into
  // that prompt and the Esc closes the report without writing.
  Dialog(1, "", "", "", "20", "Q.TXT");  // 20 is refused: the rest types into the prompt
  keys().AddKey(key::kEsc);
  MEMLIST1(s());
  EXPECT_EQ(Slurp("numlines.cfg"), numlines);
  EXPECT_FALSE(std::filesystem::exists(Path("Q.TXT")));
  EXPECT_EQ(s().areas().Area(1), nullptr);

  // Esc at each earlier prompt: nothing printed, nothing written.
  for (int prompts = 0; prompts < 5; ++prompts) {
    SCOPED_TRACE(prompts);
    const int answers[] = {key::kEnter, 'N', 'N', 'N', key::kEnter};
    for (int i = 0; i < prompts; ++i) keys().AddKey(answers[i]);
    keys().AddKey(key::kEsc);
    MEMLIST1(s());
    EXPECT_EQ(Slurp("numlines.cfg"), numlines);
    EXPECT_EQ(Slurp("dates.cfg"), dates);
    EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
  }
}

TEST_F(ReportTest, PeriodPromptWritesDatesCfgOnceConfirmed) {
  // A missing file: the values in memory (today - 365 and today) are offered.
  std::remove(Path("dates.cfg").c_str());
  keys().AddKeys({key::kEnter, key::kEnter});
  ASSERT_TRUE(AskPeriod(s(), 10, 3, "Start Date: ", 30, "End Date: "));
  // This reads 37 cells from row 10, column 3: the start label, the start date, and the end label
  // placed at column 30.
  EXPECT_EQ(Cells(10, 3, 37), "Start Date: 12/12/25       End Date: ");
  expr::VariableStore stored;
  table::LoadMemFile(stored, Path("dates.cfg"));
  EXPECT_EQ(sys::ToMdy(stored.GetDate("DA_START")), "12/12/25");
  EXPECT_EQ(sys::ToMdy(stored.GetDate("DA_END")), "12/12/26");

  // The file is read before the prompt: a value stored there is offered.
  s().SetDate("DA_START", sys::DayNumber(2026, 1, 1));
  SaveVars(s(), "dates.cfg", "DA_*");
  // Memory is cleared after saving, so an offered 01/01/26 shows the value was read from the file.
  s().SetDate("DA_START", 0);
  keys().AddKeys({key::kEnter, key::kEnter});
  ASSERT_TRUE(AskPeriod(s(), 10, 3, "Start Date: ", 30, "End Date: "));
  EXPECT_EQ(Cells(10, 15, 8), "01/01/26");

  // A date typed and confirmed becomes the stored default.
  keys().AddText("020226");  // fills the start date and moves on
  keys().AddKey(key::kEnter);
  ASSERT_TRUE(AskPeriod(s(), 10, 3, "Start Date: ", 30, "End Date: "));
  table::LoadMemFile(stored, Path("dates.cfg"));
  EXPECT_EQ(sys::ToMdy(stored.GetDate("DA_START")), "02/02/26");
}

TEST_F(ReportTest, EscMidRunStopsAfterTheCurrentMemberWithAFormFeed) {
  AddMembers({Member("10001", "ONE"), Member("10002", "TWO"), Member("10003", "THREE")});
  Dialog(1, "", "", "", "", "R.TXT");
  // The first poll finds no key, so TWO is printed; the Esc is read after TWO, which keeps THREE
  // out and still closes the file with a form feed.
  keys().AddTimeOut();  // the poll after the first member finds nothing
  keys().AddKey(key::kEsc);
  MEMLIST1(s());
  const std::string out = Slurp("R.TXT");
  EXPECT_NE(out.find("TWO"), std::string::npos);
  EXPECT_EQ(out.find("THREE"), std::string::npos);
  EXPECT_EQ(out.back(), '\f');
  EXPECT_EQ(s().areas().Area(1), nullptr);
}

TEST_F(ReportTest, MembersHeldExclusivelyElsewhereGiveTheMessageAndNoFile) {
  bool net = false;
  // The holder keeps MEMBERS open for the whole test, so the report cannot open it, shows the
  // row-24 message and writes no M1.TXT.
  auto holder =
      table::WorkArea::Open("MEMBERS", table::OpenOptions{true, false}, s().Today(), &net);
  ASSERT_NE(holder, nullptr);
  MEMLIST1(s());
  EXPECT_EQ(Row(24), "     Sorry, but I could not open the database:  MEMBERS.DBF!");
  EXPECT_FALSE(std::filesystem::exists(Path("M1.TXT")));
}

TEST_F(ReportTest, GlassLevels) {
  const struct {
    double count, total;
    int level;
  } cases[] = {{1, 0, 0}, {0, 10, 0}, {1, 10, 0}, {5, 10, 2}, {10, 10, 5}, {30, 10, 5}};
  for (const auto& c : cases) EXPECT_EQ(GlassLevel(c.count, c.total), c.level);

  auto attr = [&](int row, int col) {
    return term::AttrToPair(s().con().screen().at(row, col).attr);
  };
  // With no count the glass is drawn full, with sand at row 3 of the top bulb and none at row 16
  // of the bottom bulb.
  FHGLASS3(s());
  EXPECT_EQ(attr(3, 60), "W+/R");  // full of sand
  EXPECT_EQ(attr(16, 60), "W+/N");
  EXPECT_EQ(Cells(18, 57, 16), " PROGRESS GLASS ");
  FHGLASS3(s(), 5, 10);  // H = 2
  EXPECT_EQ(attr(4, 60), "W+/N");
  EXPECT_EQ(attr(5, 60), "W+/R");
  EXPECT_EQ(attr(14, 60), "W+/N");
  EXPECT_EQ(attr(15, 60), "W+/R");
  FHGLASS3(s(), 10, 10);
  EXPECT_EQ(attr(7, 60), "W+/N");
  EXPECT_EQ(attr(12, 60), "W+/R");
  FHGLASS3(s());
  // A total of 0 leaves the full glass from the previous call in place and writes nothing below
  // it, so row 21 stays blank.
  FHGLASS3(s(), 3, 0);  // an empty table draws nothing outside the bulbs
  EXPECT_EQ(attr(3, 60), "W+/R");
  EXPECT_EQ(Row(21), "");
}

TEST_F(ReportTest, ValidChecksSeekAndSound) {
  ASSERT_TRUE(OpenMembersForReport(s()));
  s().areas().Current().SetOrder(6);
  keys().clear_tones();
  // The group check runs through the expression evaluator, accepts a padded code and is called
  // here in either case.
  EXPECT_TRUE(s().Eval("OKGROUP('GROUP A ')").logical());
  EXPECT_FALSE(s().Eval("okgroup('NONE')").logical());
  s().areas().Current().SetOrder(1);
  EXPECT_TRUE(FOKMEM1(s(), "TW-5555"));
  // A member found by FOKMEM1 leaves the record at that member, so field 1 holds the name.
  EXPECT_EQ(ALLTRIM(s().areas().Current().GetString(1)), "TONY WATCHER");
  EXPECT_FALSE(FOKMEM1(s(), "NOBODY"));
  const auto& t = keys().tones();
  // Four tones are recorded across the four checks and are checked by pitch and by length in
  // ticks.
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].hz, 66);
  EXPECT_EQ(t[1].hz, 2222);
  EXPECT_EQ(t[2].ticks, 0.5);
  EXPECT_EQ(t[3].hz, 2323);
  EXPECT_EQ(t[3].ticks, 2);
}

TEST_F(ReportTest, MemberPanelLayout) {
  ASSERT_TRUE(OpenMembersForReport(s()));
  // The panel is drawn from the current record, which is the first-run member TW-5555 once the
  // member table is opened.
  F_INFO(s());
  EXPECT_EQ(Cells(1, 31, 18), "MEMBER INFORMATION");
  EXPECT_EQ(Cells(2, 2, 77),
            "Member: TW-5555       Name: TONY WATCHER (BLOCKHEAD)" + std::string(25, ' '));
  EXPECT_EQ(Cells(5, 2, 40), "Group: GROUP A   Method: 0  Anycity, FL ");
  EXPECT_EQ(Cells(7, 64, 12), "  <ACTIVE>  ");
  EXPECT_EQ(Cells(6, 67, 10), "    120.00");
}

}  // namespace
}  // namespace varn::app::testing
