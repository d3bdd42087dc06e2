// Big labels: the lines of one label for the layouts that matter, the
// layout file read safely, LABELCON refusing a layout that cannot print,
// and labels printed from the browse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/labels/labels.h"
#include "app/reports/report_fixture.h"
#include "platform/table/mem_file.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

struct LayoutValues {
  bool flag = true, attn = true;
  int lines = 18, width = 40, column = 0, cos = 5, ads = 12;
};

class BigLabelTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    s().SetText("D_ADDR1", "1 MAIN ST");
    s().SetText("D_ADDR2", "");
    s().SetText("D_CITY", "TOWN, ST 10001");
    SaveVars(s(), DataSettingsFile(s()), "D_*");  // BIGLABEL reads them from there
  }
  void Use(const LayoutValues& l) {
    s().SetFlag("LAB_FLAG", l.flag);
    s().SetFlag("LAB_ATTN", l.attn);
    s().SetNum("LAB_LINES", l.lines);
    s().SetNum("LAB_WIDTH", l.width);
    s().SetNum("LAB_COLUMN", l.column);
    s().SetNum("LAB_COS", l.cos);
    s().SetNum("LAB_ADS", l.ads);
  }
  // The bytes of a label: `lines` lines, the texts of `at` (line number
  // from 1) centred in `width` from `column`.
  static std::string Label(const LayoutValues& l, const std::map<int, std::string>& at) {
    std::string bytes;
    for (int i = 1; i <= l.lines; ++i) {
      bytes += "\r\n";
      auto it = at.find(i);
      if (it == at.end() || it->second.empty()) continue;
      const int col = l.column + (l.width - static_cast<int>(it->second.size())) / 2;
      bytes += std::string(static_cast<size_t>(col), ' ') + it->second;
    }
    return bytes;
  }
  static Fields Person(const std::string& first, const std::string& address2) {
    return {{"MEMBER", "10001"},       {"NAME", "SMITH"},      {"FIRSTNAME", first},
            {"ADDRESS1", "12 ELM ST"}, {"ADDRESS2", address2}, {"CITY", "SPRINGFIELD"},
            {"STATE", "IL"},           {"ZIP", "62701"}};
  }
  // Adds the member under `number` and prints its label alone on LPT1.OUT.
  void PrintFor(Fields member, const std::string& number) {
    member[0].second = number;
    AddMembers({member});
    std::filesystem::remove(Path("LPT1.OUT"));
    ASSERT_TRUE(OpenMembersForReport(s()));
    ASSERT_TRUE(s().areas().Current().Seek(number));
    PRINTLAB(s());
    s().areas().CloseAll();
  }
};

TEST_F(BigLabelTest, LabelLinesForEachLayout) {
  const std::map<int, std::string> club = {
      {5, "CITY CLUB"}, {6, "1 MAIN ST"}, {7, "TOWN, ST 10001"}};
  const struct {
    const char* what;
    LayoutValues layout;
    Fields member;
    std::map<int, std::string> lines;
  } cases[] = {
      {"defaults",
       {},
       Person("JOHN", ""),
       {{5, "CITY CLUB"},
        {6, "1 MAIN ST"},
        {7, "TOWN, ST 10001"},
        {12, "SMITH"},
        {13, "JOHN"},
        {14, "12 ELM ST"},
        {15, "SPRINGFIELD, IL 62701"}}},
      {"flag off, second address line",
       {.flag = false},
       Person("JOHN", "APT 4"),
       {{12, "SMITH"},
        {13, "JOHN"},
        {14, "12 ELM ST"},
        {15, "APT 4"},
        {16, "SPRINGFIELD, IL 62701"}}},
      {"first name asked for but blank",
       {},
       Person("", ""),
       {{5, "CITY CLUB"},
        {6, "1 MAIN ST"},
        {7, "TOWN, ST 10001"},
        {12, "SMITH"},
        {13, "12 ELM ST"},
        {14, "SPRINGFIELD, IL 62701"}}},
      {"addressee line inside the return address", {.ads = 7}, Person("JOHN", ""), club},
      {"lines wider than the label are cut from its column",
       {.width = 8, .column = 3},
       Person("", ""),
       {{5, "CITY CLU"},
        {6, "1 MAIN S"},
        {7, "TOWN, ST"},
        {12, "SMITH"},
        {13, "12 ELM S"},
        {14, "SPRINGFI"}}},
  };
  int number = 20000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.layout);
    PrintFor(c.member, std::to_string(++number));
    EXPECT_EQ(Slurp("LPT1.OUT"), Label(c.layout, c.lines));
  }
}

TEST_F(BigLabelTest, LayoutFileGivesOnlyItsOwnNamesAndBadLayoutsFallBackToDefaults) {
  // Missing: written with the defaults.
  keys().AddKeys({key::kEsc, key::kEnter});
  BIGLABEL(s());
  expr::VariableStore file;
  table::LoadMemFile(file, Path("BIGLABEL.CFG"));
  EXPECT_EQ(file.GetNumber("LAB_LINES"), 18);
  EXPECT_TRUE(file.GetLogical("LAB_FLAG"));
  EXPECT_EQ(file.size(), 7u);

  // Some names, one of the wrong type, and a setting that is not the
  // layout's: only the layout's own, well-typed values are taken.
  expr::VariableStore partial;
  partial.Set("LAB_LINES", expr::Value::Number(20));
  partial.Set("LAB_WIDTH", expr::Value::Character("60"));
  partial.Set("D_NAME", expr::Value::Character("TAKEN OVER"));
  table::SaveMemFile(partial, Path("BIGLABEL.CFG"), "*");
  keys().AddKeys({key::kEsc, key::kEnter});
  BIGLABEL(s());
  EXPECT_EQ(s().Num("LAB_LINES"), 20);
  EXPECT_EQ(s().Num("LAB_WIDTH"), 40);
  EXPECT_EQ(s().Text("D_NAME"), "CITY CLUB");

  // Rules broken together (address line too low for the label), or a
  // damaged file: the defaults, and row 24 says so.
  partial.Set("LAB_LINES", expr::Value::Number(8));
  table::SaveMemFile(partial, Path("BIGLABEL.CFG"), "LAB_*");
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  keys().AddKeys({900, term::HeadlessBackend::kTimeOut, key::kEsc, key::kEnter});
  BIGLABEL(s());
  EXPECT_EQ(s().Num("LAB_LINES"), 18);
  EXPECT_NE(said.find("Label layout in BIGLABEL.CFG not valid: defaults used"), std::string::npos);
  {
    std::ofstream damaged(Path("BIGLABEL.CFG"), std::ios::binary | std::ios::trunc);
    damaged << "LAB_LINES";
  }
  s().SetNum("LAB_LINES", 30);
  keys().AddKeys({900, term::HeadlessBackend::kTimeOut, key::kEsc, key::kEnter});
  BIGLABEL(s());
  EXPECT_EQ(s().Num("LAB_LINES"), 18);
}

TEST_F(BigLabelTest, LabelConRefusesALayoutThatCannotPrintAndSavesAValidOne) {
  Use({});
  table::SaveMemFile(s().vars(), Path("BIGLABEL.CFG"), "LAB_*");
  const std::string before = Slurp("BIGLABEL.CFG");
  // Lines lowered to 9 with the addressee at line 12: refused (the message
  // waits for a key), then the form again; Esc drops the edits.
  keys().AddKeys({key::kDown, key::kDown, key::kCtrlY});
  keys().AddText("9");
  keys().AddKeys({key::kCtrlW, 900, term::HeadlessBackend::kTimeOut, key::kEsc});
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  LABELCON(s());
  EXPECT_EQ(Slurp("BIGLABEL.CFG"), before);
  EXPECT_EQ(s().Num("LAB_LINES"), 18);
  EXPECT_NE(said.find("Starting lines"), std::string::npos);

  // Lines 20 is valid: saved, no sample, exit.
  keys().AddKeys({key::kDown, key::kDown, key::kCtrlY});
  keys().AddText("20");
  keys().AddKeys({key::kCtrlW, 'N', 'Y'});
  LABELCON(s());
  expr::VariableStore file;
  table::LoadMemFile(file, Path("BIGLABEL.CFG"));
  EXPECT_EQ(file.GetNumber("LAB_LINES"), 20);
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
}

TEST_F(BigLabelTest, TwoLabelsFromTheBrowseAndALineFeedReachLptOne) {
  AddMembers({Person("JOHN", ""), Fields{{"MEMBER", "10002"}, {"NAME", "JONES"}}});
  // Print Member Label(s): Enter on the first, Down, Enter on the second,
  // Esc; then Line Feed; Esc moves to Exit, Enter leaves. The printer's
  // set-up codes go out once, first.
  s().SetText("XPSTRING", "\x1b@");
  keys().AddKeys({key::kEnter, key::kEnter, key::kDown, key::kEnter, key::kEsc});
  keys().AddKeys({key::kDown, key::kDown, key::kEnter, key::kEsc, key::kEnter});
  BIGLABEL(s());
  const LayoutValues d;
  const std::string first = Label(d, {{5, "CITY CLUB"},
                                      {6, "1 MAIN ST"},
                                      {7, "TOWN, ST 10001"},
                                      {12, "SMITH"},
                                      {13, "JOHN"},
                                      {14, "12 ELM ST"},
                                      {15, "SPRINGFIELD, IL 62701"}});
  const std::string second = Label(
      d, {{5, "CITY CLUB"}, {6, "1 MAIN ST"}, {7, "TOWN, ST 10001"}, {12, "JONES"}, {14, ",  "}});
  EXPECT_EQ(Slurp("LPT1.OUT"), "\x1b@" + first + second + "\r\n");
}

}  // namespace
}  // namespace varn::app::testing
