// Standard and folder labels from the report menu: the dialog at its own
// rows, six printer lines per label, copies in a row, the filters, no form
// feed, and the output-file refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/labels/labels.h"
#include "app/reports/report_fixture.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

class BatchLabelTest : public ReportTest {
 protected:
  // The label dialog: sort entry, the three filters ("" = N), copies, then
  // the output ("" = printer). The first-run member has its own type, so
  // the tests choose the type of theirs.
  void LabelDialog(int order, const std::string& group, const std::string& type,
                   const std::string& cls, const std::string& copies, const std::string& file) {
    for (int i = 1; i < order; ++i) keys().AddKey(key::kDown);
    keys().AddKey(key::kEnter);
    for (const std::string* code : {&group, &type, &cls}) AnswerFilter(*code);
    // One digit fills the field and ends it.
    keys().AddText(copies);
    AnswerOutput(file);
  }
  static Fields Address(const std::string& number, const std::string& name,
                        const std::string& address2, const std::string& city,
                        const std::string& state, const std::string& zip,
                        const std::string& group = "A") {
    return {{"MEMBER", number},     {"NAME", name},   {"ADDRESS1", "12 ELM ST"},
            {"ADDRESS2", address2}, {"CITY", city},   {"STATE", state},
            {"ZIP", zip},           {"GROUP", group}, {"TYPE", "REGULAR"},
            {"CLASS", "GOLD"},      {"ACTIVE", "T"}};
  }
  // One printed text line: column 5, cut or padded to 32.
  static std::string Line(const std::string& text) {
    return "\r\n     " + (text + std::string(32, ' ')).substr(0, 32);
  }
  void DeleteMember(const std::string& number) {
    ASSERT_TRUE(OpenMembersForReport(s()));
    ASSERT_TRUE(s().areas().Current().Seek(number));
    s().areas().Current().LockRecord();
    s().areas().Current().Delete();
    s().areas().Current().Unlock();
    s().areas().CloseAll();
  }
};

TEST_F(BatchLabelTest, StandardLabelsTakeSixLinesEachWithCopiesInARowAndNoFormFeed) {
  AddMembers({Address("10001", "TWO LINES", "APT 4", "SPRINGFIELD", "IL", "62701"),
              Address("10002", "ONE LINE", "", "SPRINGFIELD", "IL", "62701"),
              Address("10003", "NO STATE", "", "NOWHERE", "", ""),
              Address("10004", "LONG CITY", "", "ABCDEFGHIJKLMNOPQRSTUV", "IL", "62701-1234")});
  LabelDialog(1, "", "REGULAR", "", "3", "L.TXT");
  LABELS(s());

  const std::string two = Line("TWO LINES") + Line("12 ELM ST") + Line("APT 4") +
                          Line("SPRINGFIELD, IL 62701") + "\r\n\r\n";
  const std::string one =
      Line("ONE LINE") + Line("12 ELM ST") + Line("SPRINGFIELD, IL 62701") + "\r\n\r\n\r\n";
  // STATE and ZIP stay as stored: blank, they leave the city and three blanks.
  const std::string none = Line("NO STATE") + Line("12 ELM ST") + Line("NOWHERE") + "\r\n\r\n\r\n";
  const std::string cut = Line("LONG CITY") + Line("12 ELM ST") +
                          Line("ABCDEFGHIJKLMNOPQRSTUV, IL 62701") + "\r\n\r\n\r\n";
  std::string expected;
  for (const std::string* label : {&two, &one, &none, &cut}) {
    for (int c = 0; c < 3; ++c) expected += *label;
  }
  EXPECT_EQ(Slurp("L.TXT"), expected);
  EXPECT_EQ(Line("NOWHERE"), "\r\n     NOWHERE" + std::string(25, ' '));
}

TEST_F(BatchLabelTest, FiltersAndDeleteMarksSkipMembersButTheBarStillRuns) {
  AddMembers({Address("10001", "KEEP", "", "X", "IL", "1", "A"),
              Address("10002", "OTHER GROUP", "", "X", "IL", "1", "AB"),
              Address("10003", "DELETED", "", "X", "IL", "1", "A"),
              Fields{{"MEMBER", "10004"},
                     {"NAME", "OTHER TYPE"},
                     {"GROUP", "A"},
                     {"TYPE", "X"},
                     {"CLASS", "GOLD"}},
              Fields{{"MEMBER", "10005"},
                     {"NAME", "OTHER CLASS"},
                     {"GROUP", "A"},
                     {"TYPE", "REGULAR"},
                     {"CLASS", "SILVER"}}});
  DeleteMember("10003");
  LabelDialog(1, "A", "REGULAR", "GOLD", "1", "L.TXT");
  LABELS(s());
  EXPECT_EQ(Slurp("L.TXT"), Line("KEEP") + Line("12 ELM ST") + Line("X, IL 1") + "\r\n\r\n\r\n");
  // Five visited of five: the bar is full and no wider than its scale.
  EXPECT_EQ(Cells(22, 5, 70), term::Cp437ToUtf8(std::string(70, '\xDB')));
  EXPECT_EQ(Cells(22, 75, 1), "┤");
}

TEST_F(BatchLabelTest, FolderCaptionsEndInOneColumnAndTheStripShowsTheLastLabel) {
  AddMembers({Address("10001", "SMITH", "", "X", "IL", "1", "GRP A")});
  LabelDialog(1, "", "REGULAR", "", "1", "F.TXT");
  FLABELS(s());
  EXPECT_EQ(Slurp("F.TXT"),
            "\r\n     Member: 10001       "
            "\r\n     SMITH                           "
            "\r\n      Group: GRP A   "
            "\r\n       Type: REGULAR "
            "\r\n\r\n");
  // The label fed into the strip and stands at its foot.
  EXPECT_EQ(Cells(15, 47, 32), "│■┌──────────────────────────┐■│");
  EXPECT_EQ(Cells(16, 47, 32), "│■│Member: 10001             │■│");
  EXPECT_EQ(Cells(17, 47, 32), "│■│SMITH                     │■│");
  EXPECT_EQ(Cells(18, 47, 32), "│■│ Group: GRP A             │■│");
  EXPECT_EQ(Cells(19, 47, 32), "│■│  Type: REGULAR           │■│");
  EXPECT_EQ(Cells(20, 47, 32), "│■└──────────────────────────┘■│");
  EXPECT_EQ(Cells(7, 2, 44), "   Batch Folder Labels for Standard Label   ");
}

TEST_F(BatchLabelTest, NoMatchSendsNothingAndSaysSo) {
  AddMembers({Address("10001", "SMITH", "", "X", "IL", "1", "A")});
  std::string seen;
  OnKey(900, [&] { seen = Row(24); });
  LabelDialog(1, "", "NONE", "", "1", "");
  // The run polls the keyboard once per member (two with the first-run
  // one): no key there, then the key that reads the message.
  keys().AddKeys({term::HeadlessBackend::kTimeOut, term::HeadlessBackend::kTimeOut, 900});
  LABELS(s());
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
  EXPECT_NE(seen.find("No member matched the selection: nothing printed"), std::string::npos);
}

TEST_F(BatchLabelTest, OutputNamesAreRefusedBeforeTheOverwriteQuestion) {
  AddMembers({Address("10001", "SMITH", "", "X", "IL", "1", "A")});
  {
    std::ofstream letter(Path("DUES.LET"), std::ios::binary);
    letter << "Dear <NAME>\r\n";
  }
  // Refused: a letter, an index; the prompt stays open. "1.TXT" is a file,
  // not port 1. An existing file is kept on N and replaced on Y.
  keys().AddKeys({key::kEnter, 'N', 'Y', key::kCtrlY});
  keys().AddText("REGULAR");
  keys().AddKeys({key::kEnter, 'N', '1', 'N', key::kCtrlY});
  keys().AddText("DUES.LET");
  keys().AddKeys({key::kEnter, key::kCtrlY});
  keys().AddText("MEMBERS.NTX");
  keys().AddKeys({key::kEnter, key::kCtrlY});
  keys().AddText("1.TXT");
  keys().AddKey(key::kEnter);
  LABELS(s());
  EXPECT_EQ(Slurp("DUES.LET"), "Dear <NAME>\r\n");
  EXPECT_EQ(Slurp("1.TXT").substr(0, 10), "\r\n     SMI");
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));

  {
    std::ofstream keep(Path("LABELS.TXT"), std::ios::binary);
    keep << "KEEP";
  }
  keys().AddKeys({key::kEnter, 'N', 'N', 'N', '1', 'N', key::kEnter, 'N', key::kEsc});
  LABELS(s());
  EXPECT_EQ(Slurp("LABELS.TXT"), "KEEP");
}

}  // namespace
}  // namespace varn::app::testing
