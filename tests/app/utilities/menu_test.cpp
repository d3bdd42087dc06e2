// The utilities menu: where its highlight starts, how it is left, and the
// station's own tables closed before the first tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/program.h"
#include "app/utilities/misc.h"
#include "app/utilities/util_fixture.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

class UtilMenuTest : public UtilTest {
 protected:
  /// The entry (1..18) drawn highlighted, 0 when none is.
  int Highlighted() {
    const term::Screen& screen = s().con().screen();
    const uint8_t plain = screen.at(21, 3).attr;  // ZAP is never the highlight here
    for (int row = 4; row <= 21; ++row) {
      if (screen.at(row, 3).attr != plain) return row - 3;
    }
    return 0;
  }
  void RunMenu() { MISC(s(), s().con().SaveAll()); }
};

TEST_F(UtilMenuTest, HighlightStartsOnBrowseThenOnTheEntryRunLast) {
  std::vector<int> seen;
  OnKey(900, [&] { seen.push_back(Highlighted()); });
  // APPEND FROM, left at its first question.
  keys().AddKeys({900, key::kUp, key::kEnter, key::kEsc});
  keys().AddKeys({900, key::kEsc});
  RunMenu();
  keys().AddKeys({900, 'R', 'R', key::kEnter});  // RETURN TO MENU leaves as Esc does
  RunMenu();
  NewSession();  // a new program run
  SetDefaultSettings(s());
  COLORSET(s(), false);
  OnKey(900, [&] { seen.push_back(Highlighted()); });
  keys().AddKeys({900, key::kEsc});
  RunMenu();

  EXPECT_EQ(seen, (std::vector<int>{2, 1, 1, 2}));
  EXPECT_EQ(Cells(2, 1, 20), "   MISC ROUTINES    ");
  EXPECT_EQ(Cells(23, 1, 20), "   Select Option    ");
  // Back in the main menu F1 is the help again.
  EXPECT_TRUE(s().con().keyboard().IsBound(key::kF1));
}

TEST_F(UtilMenuTest, ListFieldsAsksForItsTable) {
  std::string asked;
  OnKey(900, [&] { asked = Cells(17, 12, 21); });
  keys().AddText("L");  // LIST FIELDS
  keys().AddKeys({key::kEnter, 900, key::kEsc, key::kEsc});
  RunMenu();
  EXPECT_EQ(asked, "Enter Database Name: ");
}

TEST_F(UtilMenuTest, OwnTablesAreClosedSoThatMembersCanBePacked) {
  D_STATS(s());  // the main screen holds MEMBERS for its count
  ASSERT_NE(s().areas().Area(1), nullptr);
  keys().AddText("P");  // PACK DATABASE
  keys().AddKey(key::kEnter);
  keys().AddText("MEMBERS");
  keys().AddKeys({key::kEnter, 'Y', key::kEsc});
  RunMenu();
  EXPECT_EQ(s().areas().Area(1), nullptr);
  EXPECT_TRUE(backend_->tones().empty()) << backend_->tones().size();
}

TEST_F(UtilMenuTest, ExitToDosEndsTheProgramWithItsWord) {
  keys().AddText("E");  // ERASE FILE
  keys().AddKeys({key::kDown, key::kEnter});
  try {
    RunMenu();
    FAIL() << "the program went on";
  } catch (const EndProgram& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(Row(24).substr(0, 14), "EXITING BKDOOR");
  EXPECT_EQ(s().areas().Area(1), nullptr);
}

}  // namespace
}  // namespace varn::app::testing
