// SORT DATABASE: the new table another reader sees, and the names and keys
// it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "app/utilities/record_tools.h"
#include "app/utilities/util_fixture.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

class SortToolTest : public UtilTest {
 protected:
  /// Indexed on NAME, so the table's own order is not the record order.
  void Shop() {
    // Four records. BOX is marked, and AXE has a blank date. The NAME index order (AXE, BOX, INK,
    // PEN) differs from the record order.
    MakeTable(
        "SHOP",
        {{"NAME", 'C', 8, 0}, {"COST", 'N', 6, 1}, {"BOUGHT", 'D', 8, 0}, {"NOTES", 'M', 10, 0}},
        {{{"PEN", "15", "20260301", "blue"}},
         {{"INK", "-2.5", "20251231", ""}},
         {{"BOX", "300", "20260115", "big"}, true},
         {{"AXE", "15", "        ", ""}}},
        "NAME");
  }
};

TEST_F(SortToolTest, TheNewTableHoldsEveryRecordInKeyOrder) {
  Shop();
  std::string screen;
  OnKey(900,
        [&] { screen = Cells(16, 10, 65) + "|" + Cells(17, 12, 30) + "|" + Cells(18, 12, 36); });
  keys().AddText("shop");
  // The name typed in lower case is shown as SHOP. Ctrl-Y clears the offered output name before
  // BYCOST is typed.
  keys().AddKeys({key::kEnter, key::kCtrlY});
  keys().AddText("bycost");
  keys().AddKey(key::kEnter);
  keys().AddText("cost");
  keys().AddKeys({900, key::kEnter});
  FSORT(s());
  EXPECT_NE(screen.find("▌ SORT A DATABASE ▐"), std::string::npos) << screen;
  EXPECT_NE(screen.find("|Enter Database Name: SHOP     |Enter Name of Sorted File: BYCOST   "),
            std::string::npos)
      << screen;
  // Equal costs keep their record order; the deleted record keeps its mark
  // and the memo texts travel with their records.
  EXPECT_EQ(Dbf("BYCOST.DBF"),
            " INK|-2.5|2025-12-31|None\n PEN|15.0|2026-03-01|blue\n "
            "AXE|15.0|None|None\n*BOX|300.0|2026-01-15|big\n");

  keys().AddText("SHOP");
  keys().AddKeys({key::kEnter, key::kCtrlY});
  keys().AddText("BYDATE");
  keys().AddKey(key::kEnter);
  keys().AddText("BOUGHT");
  keys().AddKey(key::kEnter);
  FSORT(s());
  // The blank date of AXE sorts before every real date.
  EXPECT_EQ(Dbf("BYDATE.DBF"),
            " AXE|15.0|None|None\n INK|-2.5|2025-12-31|None\n "
            "PEN|15.0|2026-03-01|blue\n*BOX|300.0|2026-01-15|big\n");
  // Any file name that begins with V followed by a digit counts as a left-over temporary.
  EXPECT_FALSE(std::regex_search(Files(), std::regex("(^| )V[0-9]")))
      << "a temporary left: " << Files();
}

TEST_F(SortToolTest, ItsOwnNameExistingNamesAndKeysThatAreNoFieldAreRefused) {
  Shop();
  MakeTable("OTHER", {{"X", 'C', 3, 0}}, {{{"OLD"}}});
  Spit("LONE.DBT", "memo of a table that is gone");
  const std::string table = Slurp("SHOP.DBF"), other = Slurp("OTHER.DBF");
  std::string said;
  // Each press of key 900 appends row 24 and a "|" to said, so the later checks can search every
  // refusal at once.
  OnKey(900, [&] { said += Row(24) + "|"; });
  keys().AddText("SHOP");
  keys().AddKey(key::kEnter);
  // Taking the offered output name unchanged gives the table's own name, which is refused.
  keys().AddKeys({key::kEnter, 900, key::kEnter});  // the table's own name, as offered
  // Each of these names is refused. shop.dbf is the table itself, shown as SHOP.DBF. OTHER.DBF
  // exists. LONE.DBT exists even without a DBF.
  for (const char* taken : {"shop.dbf", "OTHER", "LONE"}) {
    keys().AddKey(key::kCtrlY);
    keys().AddText(taken);
    keys().AddKeys({key::kEnter, 900, key::kEnter});
  }
  keys().AddKey(key::kCtrlY);
  keys().AddText("FRESH");
  keys().AddKey(key::kEnter);
  keys().AddText("NAME,COST");  // not one field: a tone, cleared
  keys().AddKey(key::kEnter);
  // NOTES is a memo field and NOPE is no field at all, so both are refused with a message.
  for (const char* bad : {"NOTES", "NOPE"}) {
    keys().AddText(bad);
    keys().AddKeys({key::kEnter, 900, key::kEnter});
  }
  keys().AddKey(key::kEsc);
  FSORT(s());
  for (const char* text :
       {"The sorted table cannot be the table itself: SHOP|",
        "The sorted table cannot be the table itself: SHOP.DBF|", "already: OTHER.DBF",
        "already: LONE.DBT", "A memo field cannot be a sort key: NOTES",
        "The table has no field NOPE"}) {
    EXPECT_NE(said.find(text), std::string::npos) << text << " in " << said;
  }
  EXPECT_EQ(Slurp("SHOP.DBF"), table);
  EXPECT_EQ(Slurp("OTHER.DBF"), other);
  // Esc at the key prompt must leave no FRESH.DBF.
  EXPECT_FALSE(std::filesystem::exists(Path("FRESH.DBF")));
}

TEST_F(SortToolTest, AFailureLeavesNothingBehindAndSaysSo) {
  Shop();
  const std::string before = Files();
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  keys().AddText("SHOP");
  keys().AddKeys({key::kEnter, key::kCtrlY});
  // The output path points into a directory that does not exist, so writing the sorted table
  // fails.
  keys().AddText("NODIR/OUT");  // a directory that is not there
  keys().AddKey(key::kEnter);
  keys().AddText("NAME");
  keys().AddKeys({key::kEnter, 900, key::kEnter});
  FSORT(s());
  EXPECT_NE(said.find("Nothing sorted"), std::string::npos) << said;
  // The file list must be unchanged, so the failed sort left no partial output or temporary.
  EXPECT_EQ(Files(), before);
}

}  // namespace
}  // namespace varn::app::testing
