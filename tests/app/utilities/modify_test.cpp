// MODIFY DATABASE: what the table holds after each kind of change, that an
// abandoned or failed change leaves it as it was, and that a table in use
// elsewhere is not touched.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/table_layouts.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_fixture.h"
#include "platform/sys/write_point.h"
#include "platform/table/file_swap.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

// The helpers below only queue keys. FMODYDB reads them when it runs, so every key for one run
// must be added before that call.
class ModifyTest : public UtilTest {
 protected:
  void Club() {
    // Three records on a NAME index. The second is marked deleted, and the third carries a
    // 600-character memo. BARTHOLOMEW is cut to the field's 10 characters, so it is stored and
    // keyed as BARTHOLOME.
    MakeTable("CLUB", {{"NAME", 'C', 10, 0}, {"AMT", 'N', 6, 2}, {"NOTES", 'M', 10, 0}},
              {{{"ANN", "12.5", "first note"}},
               {{"BARTHOLOMEW", "234.5", ""}, true},
               {{"CY", "-3", std::string(600, 'c')}}},
              "NAME");
  }
  /// Keys that open `table` in MODIFY.
  void Open(const std::string& table) {
    keys().AddText(table);
    keys().AddKey(key::kEnter);
  }
  /// From the first row's name: the width of row `row` (1-based) becomes `len`.
  void Width(int row, int len) {
    // Work a call through: Width(1, 20) sends no Down. It sends two Rights to reach the width
    // column, then Enter, then "20", then Enter. Width(2, 40) sends one Down first.
    for (int i = 1; i < row; ++i) keys().AddKey(key::kDown);
    keys().AddKeys({key::kRight, key::kRight, key::kEnter});
    keys().AddText(std::to_string(len));
    keys().AddKey(key::kEnter);
  }
  // The structure as Club() makes it, and as it is after NAME is widened to 20. Only the NAME
  // width differs.
  static constexpr const char* kOldStructure = "NAME C 10 0;AMT N 6 2;NOTES M 10 0;";
  static constexpr const char* kNewStructure = "NAME C 20 0;AMT N 6 2;NOTES M 10 0;";
  // Index keys are padded to the NAME width: 10 characters before the change and 20 after. The
  // record numbers stay 1 to 3.
  static constexpr const char* kOldKeys =
      "EXPR NAME\nANN       \t1\nBARTHOLOME\t2\nCY        \t3\n";
  static constexpr const char* kNewKeys =
      "EXPR NAME\nANN                 \t1\nBARTHOLOME          \t2\nCY                  \t3\n";
  // The first line, the EXPR header, is skipped. Each later line gives the number after its last
  // tab. The sorted numbers must run 1, 2, 3 with no gap or repeat, and there must be count of
  // them. For example, {1, 2, 2} fails at the third number, and {1, 2} with count 3 fails on size.
  static bool ListsEachOnce(const std::string& keys_text, uint32_t count) {
    std::istringstream in(keys_text);
    std::string line;
    std::multiset<uint32_t> recnos;
    std::getline(in, line);
    while (std::getline(in, line)) recnos.insert(std::stoul(line.substr(line.rfind('\t') + 1)));
    uint32_t expect = 1;
    for (uint32_t n : recnos) {
      if (n != expect++) return false;
    }
    return recnos.size() == count;
  }
};

TEST_F(ModifyTest, WideningKeepsEveryValueMarkAndNote) {
  Club();
  const std::string files = Files();
  Open("CLUB");
  Width(1, 20);
  keys().AddKey(key::kCtrlW);
  FMODYDB(s());
  EXPECT_EQ(Structure("CLUB.DBF"), "NAME C 20 0;AMT N 6 2;NOTES M 10 0;");
  // Every value survives the widening, including the deletion mark on BARTHOLOME and the
  // 600-character memo. AMT -3 is written back as -3.0.
  EXPECT_EQ(Dbf("CLUB.DBF"), " ANN|12.5|first note\n CY|-3.0|" + std::string(600, 'c') +
                                 "\n*BARTHOLOME|234.5|None\n");
  EXPECT_EQ(
      NtxKeys("CLUB.NTX"),
      "EXPR NAME\nANN                 \t1\nBARTHOLOME          \t2\nCY                  \t3\n");
  // An unchanged file list means the change left no work file behind.
  EXPECT_EQ(Files(), files);
}

TEST_F(ModifyTest, ARenamedFieldStartsEmpty) {
  Club();
  Open("CLUB");
  // One Down reaches AMT's name. Enter edits it, and SUM replaces it. Because the field now has a
  // different name, its values are not carried over and come back as None in every record.
  keys().AddKeys({key::kDown, key::kEnter, 'S', 'U', 'M', key::kEnter, key::kCtrlW});
  FMODYDB(s());
  EXPECT_EQ(Structure("CLUB.DBF"), "NAME C 10 0;SUM N 6 2;NOTES M 10 0;");
  EXPECT_EQ(Dbf("CLUB.DBF"), " ANN|None|first note\n CY|None|" + std::string(600, 'c') +
                                 "\n*BARTHOLOME|None|None\n");
}

TEST_F(ModifyTest, NarrowingAsksFirstAndNoKeepsTheTable) {
  Club();
  const std::string dbf = Slurp("CLUB.DBF");
  std::string box;
  // When key 900 is reached, the callback copies the two lines of the warning box.
  OnKey(900, [&] { box = Cells(8, 18, 26) + "|" + Cells(9, 18, 38); });
  Open("CLUB");
  Width(1, 2);
  keys().AddKeys({key::kCtrlW, 900, 'N', key::kEsc});
  FMODYDB(s());
  // A width of 2 is too short for two names: ANN (3 characters) and BARTHOLOME (10). CY fits,
  // which is why the box counts 2 records.
  EXPECT_EQ(box, "NAME        2 record(s)   |Save the new structure anyway? (Y/N) N");
  // Answering N must leave the DBF byte for byte as it was.
  EXPECT_EQ(Slurp("CLUB.DBF"), dbf);

  Open("CLUB");
  Width(1, 2);
  keys().AddKeys({key::kCtrlW, 'Y'});
  FMODYDB(s());
  EXPECT_EQ(Structure("CLUB.DBF"), "NAME C 2 0;AMT N 6 2;NOTES M 10 0;");
  // Answering Y keeps the first two characters of each name. ANN becomes AN, and BARTHOLOME
  // becomes BA.
  EXPECT_EQ(Dbf("CLUB.DBF"),
            " AN|12.5|first note\n CY|-3.0|" + std::string(600, 'c') + "\n*BA|234.5|None\n");
}

TEST_F(ModifyTest, EscLeavesEveryFileAsItWas) {
  Club();
  const std::string dbf = Slurp("CLUB.DBF"), dbt = Slurp("CLUB.DBT"), ntx = Slurp("CLUB.NTX");
  const std::string files = Files();
  Open("CLUB");
  Width(1, 30);
  // Ctrl-U followed by Esc abandons the edit. All three files and the file list must come out
  // identical.
  keys().AddKeys({key::kCtrlU, key::kEsc});
  FMODYDB(s());
  EXPECT_EQ(Slurp("CLUB.DBF"), dbf);
  EXPECT_EQ(Slurp("CLUB.DBT"), dbt);
  EXPECT_EQ(Slurp("CLUB.NTX"), ntx);
  EXPECT_EQ(Files(), files);
}

TEST_F(ModifyTest, AKeyTheNewFieldsCannotHoldRefusesTheSave) {
  Club();
  const std::string dbf = Slurp("CLUB.DBF");
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  Open("CLUB");
  // Renaming NAME to TITLE leaves CLUB.NTX keyed on a field that no longer exists. The save is
  // refused, and the message is read from row 24.
  keys().AddKeys({key::kEnter, 'T', 'I', 'T', 'L', 'E', key::kEnter, key::kCtrlW, 900});
  keys().AddTimeOut();
  keys().AddKey(key::kEsc);
  FMODYDB(s());
  EXPECT_NE(said.find("CLUB.NTX cannot keep its key NAME"), std::string::npos) << said;
  EXPECT_EQ(Slurp("CLUB.DBF"), dbf);
}

TEST_F(ModifyTest, ATableInUseElsewhereIsNotTouched) {
  Club();
  bool net = false;
  // This second open of CLUB, outside the session, keeps the table in use for the whole run.
  auto other = table::WorkArea::Open(Path("CLUB"), table::OpenOptions{}, 0, &net);
  ASSERT_NE(other, nullptr);
  std::string said;
  OnKey(900, [&] { said = Row(24); });
  Open("CLUB");
  // Three timeouts go by before key 900 reads row 24.
  for (int i = 0; i < 3; ++i) keys().AddTimeOut();
  keys().AddKey(900);
  FMODYDB(s());
  EXPECT_EQ(said, "Someone in the file: CLUB !!!");
}

TEST_F(ModifyTest, MembersKeepsItsSixIndexesCurrent) {
  Open("MEMBERS");
  // NAME is the second row of the MEMBERS structure.
  Width(2, 40);
  keys().AddKey(key::kCtrlW);
  FMODYDB(s());
  EXPECT_NE(Structure("MEMBERS.DBF").find("NAME C 40 0;"), std::string::npos);
  const std::string rows = Dbf("MEMBERS.DBF");
  const uint32_t count = static_cast<uint32_t>(std::count(rows.begin(), rows.end(), '\n'));
  // Every index in the first group must list each record number exactly once after the
  // restructure.
  for (const IndexFile& f : IndexGroups()[0].files) {
    const std::string listed = NtxKeys(f.file);
    EXPECT_TRUE(ListsEachOnce(listed, count)) << f.file << "\n" << listed;
  }
}

// A full disk at any write of the change: the old table, unless the fault
// came after the swap was committed, when the table's next open finishes
// the new one; the failure told only in the first case, no work file left.
TEST_F(ModifyTest, AFailureAtAnyWriteLeavesTheOldTableOrTheWholeNewOne) {
  Club();
  const std::string rows = Dbf("CLUB.DBF");
  const std::string files = Files();
  uint64_t kept_old = 0;
  // Syncs are skipped for the whole loop and turned back on after it.
  sys::TEST_SkipSyncs(true);
  for (uint64_t at = 1;; ++at) {
    Open("CLUB");
    Width(1, 20);
    keys().AddKey(key::kCtrlW);
    keys().clear_tones();
    // The disk-full fault is armed at write number at. TEST_WritePoints then tells how many writes
    // the run reached.
    sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, at);
    FMODYDB(s());
    const uint64_t passed = sys::TEST_WritePoints();
    sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
    if (passed < at) break;  // no fault was met: the change went through
    const std::string structure = Structure("CLUB.DBF");
    const bool old = structure == kOldStructure;
    EXPECT_TRUE(old || structure == kNewStructure) << "write " << at << ": " << structure;
    // The test expects a first tone of 2323 hz exactly when the old structure stayed.
    EXPECT_EQ(!keys().tones().empty() && keys().tones().front().hz == 2323, old) << "write " << at;
    EXPECT_EQ(Dbf("CLUB.DBF"), rows) << "write " << at;
    EXPECT_EQ(NtxKeys("CLUB.NTX"), old ? kOldKeys : kNewKeys) << "write " << at;
    EXPECT_EQ(Files(), files) << "write " << at;
    // The loop stops at the first failed round.
    if (HasFailure()) break;
    if (old) {
      ++kept_old;
    } else {
      Club();
    }
    // This caps the loop at 500 rounds.
    ASSERT_LT(at, 500u);
  }
  sys::TEST_SkipSyncs(false);
  // More than five rounds must have kept the old table. The last round ran with no fault, so the
  // new structure stands.
  EXPECT_GT(kept_old, 5u);
  EXPECT_EQ(Structure("CLUB.DBF"), kNewStructure);
}

// A station killed at any write of the change: after the next open (which
// finishes a committed swap) and start, the old table or the new one, each
// record with its mark and note, the index on it, no work file.
TEST_F(ModifyTest, AStationKilledAtAnyWriteLeavesTheOldOrTheNewTable) {
  Club();
  const std::string rows = Dbf("CLUB.DBF");
  const std::string files = Files();
  uint64_t old_seen = 0, new_seen = 0;
  // The first lambda rebuilds CLUB, the second runs the change, and the third checks the result
  // for each write point at.
  KillAtEachWritePoint(
      [&] { Club(); },
      [&] {
        Open("CLUB");
        Width(1, 20);
        keys().AddKey(key::kCtrlW);
        FMODYDB(s());
      },
      [&](uint64_t at) {
        // The structure is read before SettleSwaps. This means the file under its own name must
        // already be old or new before any settling.
        const std::string structure = Structure("CLUB.DBF");
        table::SettleSwaps(dir());
        const bool old = structure == kOldStructure;
        (old ? old_seen : new_seen)++;
        EXPECT_TRUE(old || structure == kNewStructure) << "killed at " << at << ": " << structure;
        EXPECT_EQ(Dbf("CLUB.DBF"), rows) << "killed at " << at;
        EXPECT_EQ(NtxKeys("CLUB.NTX"), old ? kOldKeys : kNewKeys) << "killed at " << at;
        EXPECT_EQ(Files(), files) << "killed at " << at;
        // For at 0, only the new table is accepted.
        if (at == 0) {
          EXPECT_FALSE(old);
        }
      });
  EXPECT_GT(old_seen, 5u);
  EXPECT_GT(new_seen, 1u);
}

TEST_F(ModifyTest, TwoStationsChangeTwoTablesOfOneDirectoryAtOnce) {
  MakeTable("ONE", {{"A", 'C', 5, 0}}, {{{"one"}}});
  MakeTable("TWO", {{"B", 'C', 5, 0}}, {{{"two"}}});
  std::vector<pid_t> children;
  for (const char* table : {"ONE", "TWO"}) {
    // Each child process starts its own session and widens only its own table. It ends with
    // _exit(0), which skips the destructors and exit handlers it shares with the parent.
    const pid_t child = fork();
    if (child == 0) {
      NewSession();
      SetDefaultSettings(s());
      Open(table);
      Width(1, 9);
      keys().AddKey(key::kCtrlW);
      FMODYDB(s());
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t c : children) {
    int status = 0;
    waitpid(c, &status, 0);
    // Each child must have exited normally with status 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Structure("ONE.DBF"), "A C 9 0;");
  EXPECT_EQ(Structure("TWO.DBF"), "B C 9 0;");
  // Both values survive their concurrent widening.
  EXPECT_EQ(Dbf("ONE.DBF"), " one\n");
  EXPECT_EQ(Dbf("TWO.DBF"), " two\n");
}

}  // namespace
}  // namespace varn::app::testing
