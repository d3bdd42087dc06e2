// CREATE DATABASE and the field-list checks: what the rows typed become,
// and what the browse refuses before the engine could.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/utilities/structure_editor.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_fixture.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
namespace fs = std::filesystem;

// Fixture for the create screen; FieldRow only queues keys, so every row must be queued before
// FMAKEDB runs and reads them.
class CreateTest : public UtilTest {
 protected:
  /// Keys for one field row typed from its name column: name, type and,
  /// for C and N, the width, and for N the decimals.
  void FieldRow(const std::string& name, char type, int len = 0, int dec = -1) {
    // An L row gets no width or decimals typed; the form supplies them, and the expected "PAID L 1
    // 0" shows a logical field comes out 1 wide with 0 decimals.
    keys().AddKey(key::kEnter);
    keys().AddText(name);
    keys().AddKeys({key::kEnter, key::kEnter, type});
    if (type == 'C' || type == 'N') {
      keys().AddKey(key::kEnter);
      keys().AddText(std::to_string(len));
      keys().AddKey(key::kEnter);
    }
    if (type == 'N') {
      keys().AddKey(key::kEnter);
      keys().AddText(std::to_string(dec));
      keys().AddKey(key::kEnter);
    }
  }
};

// The typed name "club" comes back upper-cased with .DBF added, both in the screen title and in
// the file that Structure reads.
TEST_F(CreateTest, TheRowsTypedBecomeTheTable) {
  std::string title;
  OnKey(900, [&] { title = Cells(4, 22, 35); });
  keys().AddText("club");
  keys().AddKeys({key::kEnter, 900});
  FieldRow("NAME", 'C', 30);
  FieldRow("AMOUNT", 'N', 10, 2);
  FieldRow("PAID", 'L');
  std::string rows;
  // Key 901 is queued after the three rows, so it reads screen rows 7, 8 and 9 before Ctrl-W
  // saves.
  OnKey(901, [&] { rows = Cells(7, 16, 47) + "|" + Cells(8, 16, 47) + "|" + Cells(9, 16, 47); });
  keys().AddKeys({901, key::kCtrlW});
  FMAKEDB(s());
  EXPECT_EQ(title, "▌ CREATE A NEW DATABASE: CLUB.DBF ▐");
  EXPECT_EQ(rows,
            "NAME       ║ C          ║  30       ║   0      |"
            "AMOUNT     ║ N          ║  10       ║   2      |"
            "PAID       ║ L          ║   1       ║   0      ");
  EXPECT_EQ(Structure("CLUB.DBF"), "NAME C 30 0;AMOUNT N 10 2;PAID L 1 0;");
}

// Decimals must stay below width minus one. N 3 2 is refused because 2 is not below 3-1=2, and the
// entry stays in the decimals, where Ctrl-Y and "1" make it 3 1. N 4 2 passes because 2 is below
// 3.
TEST_F(CreateTest, DecimalsMustBeLessThanTheWidthLessOne) {
  keys().AddText("NUMS");
  keys().AddKey(key::kEnter);
  FieldRow("SMALL", 'N', 3, 2);  // refused: stays in the decimals
  keys().AddKey(key::kCtrlY);
  keys().AddText("1");
  keys().AddKey(key::kEnter);
  FieldRow("WIDER", 'N', 4, 2);
  keys().AddKey(key::kCtrlW);
  FMAKEDB(s());
  EXPECT_EQ(Structure("NUMS.DBF"), "SMALL N 3 1;WIDER N 4 2;");
  // The refusal sounds a tone, and the first tone recorded is that one.
  ASSERT_FALSE(backend_->tones().empty());
  EXPECT_EQ(backend_->tones()[0], (term::HeadlessBackend::ToneRecord{232, 0.1}));
}

// Two runs against one snapshot of the directory: Ctrl-W with no rows only reports on row 24, and
// Esc after a typed row discards it, so no file appears either way.
TEST_F(CreateTest, NoRowsCreateNothingAndEscNothingEither) {
  const std::string files = Files();
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  keys().AddText("EMPTY");
  keys().AddKeys({key::kEnter, key::kCtrlW, 900});
  FMAKEDB(s());
  keys().AddText("GONE");
  keys().AddKey(key::kEnter);
  FieldRow("NAME", 'C', 10);
  keys().AddKey(key::kEsc);
  FMAKEDB(s());
  EXPECT_NE(said.find("No fields: nothing was created"), std::string::npos) << said;
  EXPECT_EQ(Files(), files);
}

// MEMBERS is already in the first-run data, so the name entry refuses it with exactly one tone and
// Esc leaves without creating anything.
TEST_F(CreateTest, AnExistingNameIsRefusedInTheEntry) {
  keys().AddText("MEMBERS");
  keys().AddKeys({key::kEnter, key::kEsc});
  FMAKEDB(s());
  ASSERT_EQ(backend_->tones().size(), 1u);
  EXPECT_EQ(backend_->tones()[0], (term::HeadlessBackend::ToneRecord{1212, 1}));
}

// CheckRow judges row 0 of the list. The third argument pairs KEPT with 300: a KEPT row 300 wide
// passes, while W is refused at 255.
TEST(StructureRowsTest, EveryFaultIsNamed) {
  struct Case {
    StructRow row;
    std::string fault;
  };
  // Edge cases: N 19 17 passes because 17 is below 19-1=18, and N 1 0 is the narrowest numeric
  // field accepted.
  const Case cases[] = {
      {{"NAME", 'C', 30, 0}, ""},
      {{"A_1", 'N', 1, 0}, ""},
      {{"NUM", 'N', 19, 17}, ""},
      {{"1ST", 'C', 5, 0}, "A field name starts with a letter: 1ST"},
      {{"NO-GO", 'C', 5, 0}, "A field name holds letters, digits and _ only: NO-GO"},
      {{"DUP", 'C', 5, 0}, "This field name is used twice: DUP"},
      {{"T", 'X', 5, 0}, "A field type is C, D, L, M or N"},
      {{"W", 'C', 0, 0}, "A field is at least 1 wide"},
      {{"W", 'C', 255, 0}, "A character field is 1 to 254 wide"},
      {{"KEPT", 'C', 300, 0}, ""},
      {{"W", 'N', 20, 0}, "A numeric field is 1 to 19 wide"},
      {{"D", 'N', 3, 2}, "Decimals must be less than the width minus 1"},
      {{"D", 'C', 3, 1}, "Only a numeric field has decimals"},
  };
  for (const Case& c : cases) {
    std::vector<StructRow> rows = {c.row};
    // The second row is lower-case "dup", so the duplicate check is shown to ignore case.
    if (c.row.name == "DUP") rows.push_back({"dup", 'C', 1, 0});
    EXPECT_EQ(CheckRow(rows, 0, {{"KEPT", 300}}), c.fault) << c.row.name;
  }
}

}  // namespace
}  // namespace varn::app::testing
