// APPEND FROM: records back from SDF and DELIMITED copies, fields by name
// from another table with what did not fit counted, the target as its own
// source refused, and nothing appended while another station holds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/utilities/record_tools.h"
#include "app/utilities/util_fixture.h"
#include "other_station.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

// Fixture for APPEND FROM: SHOP supplies three records, and DEST starts empty with its own NAME
// index, so each append must also update DEST.NTX.
class AppendTest : public UtilTest {
 protected:
  void SetUp() override {
    UtilTest::SetUp();
    // The order PEN, INK, BOX fixes the record numbers 1 to 3 in each appended run, and so the
    // numbers behind the keys in DEST.NTX.
    MakeTable("SHOP", {{"NAME", 'C', 10, 0}, {"COST", 'N', 6, 0}},
              {{{"PEN", "150"}}, {{"INK", "20"}}, {{"BOX", "300"}}});
    // The trailing "NAME" gives DEST an index on NAME, which the first test lists to show the
    // append kept it current.
    MakeTable("DEST", {{"NAME", 'C', 10, 0}, {"COST", 'N', 6, 0}}, {}, "NAME");
  }
  /// Copies SHOP with FCOPY2 (kind 1 SDF, 2 DELIMITED) to `file`.
  void CopyOut(int kind, const std::string& file) {
    keys().AddText("SHOP");
    keys().AddKey(key::kEnter);
    // Each Right moves the kind bar one place from Standard, so a kind of 1 lands on SDF and 2 on
    // DELIMITED.
    for (int i = 0; i < kind; ++i) keys().AddKey(key::kRight);
    keys().AddKey(key::kEnter);
    keys().AddText(file);
    keys().AddKeys({key::kEnter, key::kEnter});
    FCOPY2(s());
  }
  // Queues target, kind (Rights from the first entry, 0 taking a table as source) and source, then
  // runs FAPPEND. Key 900 sits between the source's Enter and the final Enter, so its hook
  // captures the result box and row 24 before that Enter dismisses them. The pieces are returned
  // joined by '|'.
  std::string Append(const std::string& target, int kind, const std::string& source) {
    std::string shown;
    OnKey(900, [&] {
      // The first piece is 50 cells wide, which is why the first test compares exactly the first
      // 50 characters of the result.
      shown = Cells(15, 5, 50) + "|" + Cells(16, 5, 40) + "|" + Cells(17, 5, 55) + "|" + Row(24);
    });
    keys().AddText(target);
    keys().AddKey(key::kEnter);
    for (int i = 0; i < kind; ++i) keys().AddKey(key::kRight);
    keys().AddKey(key::kEnter);
    keys().AddText(source);
    // 900 is not a real key but the point where the hook above runs. The last Enter answers the
    // wait that follows the report.
    keys().AddKeys({key::kEnter, 900, key::kEnter});
    FAPPEND(s());
    return shown;
  }
};

// SHOP's three records go out as SDF and as DELIMITED text, and both files must bring back the
// same three records unchanged.
TEST_F(AppendTest, SdfAndDelimitedCopiesComeBackWhole) {
  CopyOut(1, "S.TXT");
  CopyOut(2, "D.TXT");
  // Three records come back from S.TXT. The message is padded with spaces to the 50 cells
  // captured.
  EXPECT_EQ(Append("DEST", 1, "S.TXT").substr(0, 50),
            "There Were 3 Records Appended Into DEST           ");
  // The DELIMITED run adds records 4 to 6 after the SDF run's 1 to 3, which gives the six lines
  // checked next.
  Append("DEST", 2, "D.TXT");
  EXPECT_EQ(Dbf("DEST.DBF"), " PEN|150\n INK|20\n BOX|300\n PEN|150\n INK|20\n BOX|300\n");
  // Its index kept current through the run.
  EXPECT_EQ(NtxKeys("DEST.NTX"),
            "EXPR NAME\nBOX       \t3\nBOX       \t6\nINK       \t2\nINK       \t5\n"
            "PEN       \t1\nPEN       \t4\n");
}

// The target is a table with another layout, so fields are matched by name. What cannot be stored
// is counted rather than stopping the append.
TEST_F(AppendTest, ATableOfAnotherStructureMatchesFieldsByNameAndCountsConversions) {
  // NAME is too narrow for every name; COST keeps 20 but not 150 or 300.
  MakeTable("OTHER", {{"NAME", 'C', 2, 0}, {"KIND", 'C', 3, 0}, {"COST", 'N', 2, 0}}, {});
  // Kind 0 takes the source as a table. Two of OTHER's three fields, NAME and COST, exist in SHOP,
  // while KIND does not. All three names overflow 2 characters (PEN becomes PE), giving a count of
  // 3 cut. COST of width 2 holds 20 but neither 150 nor 300, giving 2 left empty.
  EXPECT_EQ(Append("OTHER", 0, "SHOP"),
            "There Were 3 Records Appended Into OTHER          |Fields matched by name: 2 of 3     "
            "     |Values cut to fit: 3   Not convertible, left empty: 2  |");
  // KIND stays blank for every record, and the two COST values that did not fit read back as None.
  EXPECT_EQ(Dbf("OTHER.DBF"), " PE||None\n IN||20\n BO||None\n");
}

// Another station holds a file lock on DEST, and the append must give up after its retries without
// changing a byte.
TEST_F(AppendTest, TheFileLockHeldElsewhereAppendsNothing) {
  CopyOut(1, "S.TXT");
  // The holder opens DEST and locks the whole file. It returns null when either step fails, so
  // held() reports whether the lock is really in place.
  varn::testing::OtherStation other([&]() -> std::shared_ptr<void> {
    bool net = false;
    std::shared_ptr<table::WorkArea> held =
        table::WorkArea::Open(Path("DEST"), table::OpenOptions{}, 0, &net);
    return held != nullptr && held->LockFile() ? held : nullptr;
  });
  ASSERT_TRUE(other.held());
  const std::string before = Slurp("DEST.DBF");
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  keys().AddText("DEST");
  // Enter after DEST, then one Right for SDF and Enter to accept it.
  keys().AddKeys({key::kEnter, key::kRight, key::kEnter});
  keys().AddText("S.TXT");
  keys().AddKey(key::kEnter);
  // Four timeouts stand in for the waits of the lock attempts, so the test never sleeps before the
  // refusal appears.
  for (int i = 0; i < 4; ++i) keys().AddTimeOut();  // the lock's retries
  keys().AddKeys({900, key::kEnter});
  FAPPEND(s());
  // The lock is released only after FAPPEND has returned, so the whole run met a held file.
  other.Release();
  EXPECT_NE(said.find("in use at another station: nothing was appended"), std::string::npos)
      << said;
  // Byte equality with the snapshot shows no record and no header change reached DEST.
  EXPECT_EQ(Slurp("DEST.DBF"), before);
}

// The source names the target itself, here in lower case with its extension, and must still be
// recognised and refused.
TEST_F(AppendTest, TheTargetAsItsOwnSourceIsRefused) {
  const std::string before = Slurp("SHOP.DBF");
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  keys().AddText("SHOP");
  // Enter with no Right keeps the table kind, so "shop.dbf" is taken as a table.
  keys().AddKeys({key::kEnter, key::kEnter});
  keys().AddText("shop.dbf");
  // 900 captures the refusal on row 24, Enter dismisses it, and Esc leaves the command.
  keys().AddKeys({key::kEnter, 900, key::kEnter, key::kEsc});
  FAPPEND(s());
  EXPECT_NE(said.find("A table cannot be appended into itself"), std::string::npos) << said;
  EXPECT_EQ(Slurp("SHOP.DBF"), before);
}

}  // namespace
}  // namespace varn::app::testing
