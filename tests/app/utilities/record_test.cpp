// DELETE and RECALL by condition, and the table browse: what reaches the
// files, what the screen says, and a record held by another station.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/data/open.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/util_fixture.h"
#include "other_station.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

// The helpers queue keys for FDELETE and BROWSEIT, and they read the results back from the screen
// and the files.
class RecordTest : public UtilTest {
 protected:
  /// Ten records; COST > 100 on 3, 7 and 9; 7 and 2 are marked.
  void Shop(const std::string& key = "") {
    std::vector<TestRow> rows;
    // Records are 1-based. COST is over 100 on records 3, 7 and 9 (150, 200 and 300). The marks
    // fall on i 6 and 1, which are records 7 and 2.
    const int costs[] = {10, 20, 150, 30, 40, 50, 200, 60, 300, 70};
    for (int i = 0; i < 10; ++i) {
      rows.push_back(
          {{"ITEM" + std::to_string(i + 1), std::to_string(costs[i])}, i == 6 || i == 1});
    }
    MakeTable("SHOP", {{"NAME", 'C', 10, 0}, {"COST", 'N', 6, 0}}, rows, key);
  }
  /// The marks of the records in order, "*" or ".".
  std::string Marks(const std::string& file) {
    // Area 200 is selected on every pass, and the table is opened only on the first pass; "?"
    // means that open failed. The loop ends once n passes RecCount, and all areas are closed at
    // the end. For example, ".*....*..." means records 2 and 7 are marked.
    std::string marks;
    for (int n = 1;; ++n) {
      s().areas().Select(200);
      if (n == 1 && !s().areas().Use(file, table::OpenOptions{})) return "?";
      table::WorkArea& t = s().areas().Current();
      if (n > static_cast<int>(t.RecCount())) break;
      t.Goto(n);
      marks += t.Deleted() ? '*' : '.';
    }
    s().areas().CloseAll();
    return marks;
  }
  void RunMarks(bool recall, const std::string& condition) {
    keys().AddText("SHOP");
    keys().AddKey(key::kEnter);
    keys().AddText(condition);
    // Key 900 comes right before the Enter that answers "Press any key", so the result box is
    // captured while it is still shown.
    keys().AddKeys({key::kEnter, 900, key::kEnter});
    FDELETE(s(), recall);
  }
  std::string shown_;
  void CatchBox() {
    OnKey(900, [this] {
      // The capture takes the condition line, the count line, the prompt and row 24, joined with
      // "|".
      shown_ = Cells(20, 5, 40) + "|" + Cells(21, 5, 30) + "|" + Cells(22, 26, 28) + "|" + Row(24);
    });
  }
};

TEST_F(RecordTest, DeleteCountsOnlyTheRecordsItMarks) {
  Shop();
  CatchBox();
  RunMarks(false, "COST > 100");
  // The count is 2 because only records 3 and 9 were newly marked. Record 7 was already marked.
  EXPECT_EQ(shown_.substr(0, 101),
            "CONDITION: COST > 100                   |Number of Records Deleted: 2  |"
            "Press any key to continue...|");
  EXPECT_EQ(Marks("SHOP"), ".**...*.*.") << "3, 7 and 9 marked, 2 still marked";
}

TEST_F(RecordTest, RecallUnmarksOnlyTheMarkedThatMeetTheCondition) {
  Shop();
  CatchBox();
  RunMarks(true, "COST > 20");
  // COST > 20 holds for only one marked record: record 7 at 200. Record 2's COST of 20 is not over
  // 20, so it stays marked.
  EXPECT_EQ(shown_.substr(41, 30), "Number of Records Recalled: 1 ");
  EXPECT_EQ(Marks("SHOP"), ".*........");
}

// A condition that is more than fields against constants is worked out in
// full on each record; one it cannot be worked out for stops the run there,
// and what was marked before stays marked and counted.
TEST_F(RecordTest, AConditionFailingOnARecordStopsTheRunThere) {
  Shop();
  CatchBox();
  // Below 200, the IIF gives COST > 100. From 200 up, it gives NAME, which is not a logical value.
  // The run stops at record 9 (300) and not at record 7 (200), so the already marked record 7 is
  // never worked out.
  RunMarks(false, "IIF(COST < 200, COST > 100, NAME)");
  EXPECT_EQ(shown_.substr(41, 30), "Number of Records Deleted: 1  ");
  EXPECT_NE(shown_.find("|Stopped at record 9:"), std::string::npos) << shown_;
  EXPECT_EQ(Marks("SHOP"), ".**...*...") << "3 marked, 9 never reached";
}

TEST_F(RecordTest, ARefusedConditionStaysOpenAndEscChangesNothing) {
  Shop();
  const std::string before = Slurp("SHOP.DBF");
  keys().AddText("SHOP");
  keys().AddKey(key::kEnter);
  // The refused entry stays open for correction, and Esc then leaves without touching the DBF.
  keys().AddText("COST +");  // not a condition: refused, the entry stays
  keys().AddKeys({key::kEnter, key::kEsc});
  FDELETE(s(), false);
  EXPECT_EQ(Slurp("SHOP.DBF"), before);
}

TEST_F(RecordTest, ARecordHeldElsewhereIsGivenUpNamedAndNotCounted) {
  Shop();
  varn::testing::OtherStation other([&]() -> std::shared_ptr<void> {
    bool net = false;
    std::shared_ptr<table::WorkArea> held =
        table::WorkArea::Open(Path("SHOP"), table::OpenOptions{}, 0, &net);
    // The lambda returns null when the open or the lock fails, and held() then fails the
    // assertion.
    if (held == nullptr) return nullptr;
    held->Goto(3);
    return held->LockRecord() ? held : nullptr;
  });
  ASSERT_TRUE(other.held());
  std::string waiting;
  OnKey(901, [&] { waiting = Row(24); });
  CatchBox();
  keys().AddText("SHOP");
  keys().AddKey(key::kEnter);
  keys().AddText("COST > 100");
  keys().AddKey(key::kEnter);
  // The wait stays quiet for its first seconds, then names the record.
  for (int i = 0; i < 35; ++i) keys().AddTimeOut();
  keys().AddKeys({901, key::kEsc, 900, key::kEnter});
  FDELETE(s(), false);
  other.Release();
  EXPECT_NE(waiting.find("record 3 of SHOP"), std::string::npos) << waiting;
  // Only record 9 is counted. Record 3 is named as unlocked, and record 7 was already marked.
  EXPECT_EQ(shown_.substr(41, 30), "Number of Records Deleted: 1  ");
  EXPECT_NE(shown_.find("|1 record could not be locked and stayed unchanged: 3"), std::string::npos)
      << shown_;
  EXPECT_EQ(Marks("SHOP"), ".*....*.*.") << "3 held elsewhere, left alone";
}

class TableBrowseTest : public RecordTest {
 protected:
  void Club(const std::string& key = "") {
    // Three records, with a memo only on AMY. A NAME index is built when a key is given.
    MakeTable("CLUB", {{"NAME", 'C', 10, 0}, {"COST", 'N', 6, 0}, {"NOTES", 'M', 10, 0}},
              {{{"AMY", "10", "old note"}}, {{"BOB", "20", ""}}, {{"CAT", "30", ""}}}, key);
  }
  void Browse(const std::string& table, std::initializer_list<int> then) {
    keys().AddText(table);
    keys().AddKey(key::kEnter);
    keys().AddKeys(then);
    keys().AddKey(key::kEsc);
    BROWSEIT(s());
  }
};

TEST_F(TableBrowseTest, ACellEditIsStoredAndTheBrowseMovesRight) {
  Club();
  std::string bar;
  OnKey(900, [&] { bar = Cells(22, 1, 60) + "|" + Row(1); });
  keys().AddText("CLUB");
  // Key 900 reads the bar before any edit. On the first cell, Ctrl-Y clears the text and PEN
  // replaces AMY; Enter stores it and moves right, where 5 replaces the COST. AMY's memo stays
  // with the record.
  keys().AddKeys({key::kEnter, 900, key::kEnter, key::kCtrlY});
  keys().AddText("PEN");
  keys().AddKeys({key::kEnter, '5', key::kEnter, key::kEsc});
  BROWSEIT(s());
  EXPECT_EQ(bar.substr(0, 61), " Esc(EXIT)   Ctrl N(ADD)   Ctrl U(DELETE)   F2(EDIT)        |");
  EXPECT_NE(bar.find("▌ BROWSE CLUB ▐"), std::string::npos) << bar;
  EXPECT_EQ(Dbf("CLUB.DBF"), " PEN|5|old note\n BOB|20|None\n CAT|30|None\n");
}

TEST_F(TableBrowseTest, AKeyFieldEditReReadsInTheNewOrderAndKeepsTheIndex) {
  Club("NAME");
  std::string bar, rows;
  OnKey(900, [&] { bar = Cells(22, 1, 70); });
  OnKey(901, [&] { rows = Row(4) + "|" + Row(5) + "|" + Row(6); });
  keys().AddText("CLUB");
  keys().AddKeys({key::kEnter, 900, key::kEnter, key::kCtrlY});
  keys().AddText("ZED");
  keys().AddKeys({key::kEnter, key::kCtrlPgUp, 901, key::kEsc});
  BROWSEIT(s());
  // Unlike the unindexed bar, this bar offers F5(FIND).
  EXPECT_EQ(bar, " Esc(EXIT)   Ctrl N(ADD)   Ctrl U(DELETE)   F2(EDIT)   F5(FIND)       ");
  // The renamed record 1 moves to the end of the index order.
  EXPECT_EQ(NtxKeys("CLUB.NTX"), "EXPR NAME\nBOB       \t2\nCAT       \t3\nZED       \t1\n");
  const size_t bob = rows.find("BOB"), cat = rows.find("CAT"), zed = rows.find("ZED");
  // Ctrl-PgUp followed by key 901 shows the rows re-read in the new order: BOB, then CAT, then
  // ZED.
  EXPECT_TRUE(bob < cat && cat < zed && zed != std::string::npos) << rows;
}

TEST_F(TableBrowseTest, CtrlUMarksCtrlNAddsAndAMemoIsSavedWithCtrlW) {
  Club();
  std::string status;
  OnKey(900, [&] { status = Cells(24, 28, 9); });
  keys().AddText("CLUB");
  // Ctrl-U marks record 1, and key 900 reads <DELETED> from the status line.
  keys().AddKeys({key::kEnter, key::kCtrlU, 900});
  // The memo of record 1: its cell, the editor, Ctrl-W.
  keys().AddKeys({key::kRight, key::kRight, key::kEnter, key::kCtrlY});
  keys().AddText("new note");
  keys().AddKeys({key::kCtrlW});
  // A new record, typed in the full-screen edit and saved.
  keys().AddKeys({key::kCtrlN});
  keys().AddText("KIT");
  keys().AddKeys({key::kPgDn, key::kEsc});
  BROWSEIT(s());
  EXPECT_EQ(status, "<DELETED>");
  // AMY keeps its mark and gets the memo saved with Ctrl-W. KIT is appended as record 4 with COST
  // 0.
  EXPECT_EQ(Dbf("CLUB.DBF"), " BOB|20|None\n CAT|30|None\n KIT|0|None\n*AMY|10|new note\n");
}

TEST_F(TableBrowseTest, ANameEditOnMembersKeepsEveryMemberIndexCurrent) {
  s().areas().Select(1);
  ASSERT_TRUE(USE_NET(s(), "MEMBERS"));
  table::WorkArea& m = s().areas().Current();
  for (const char* name : {"YATES", "BAKER"}) {
    m.AppendBlank();
    m.PutString(0, std::string("N") + name[0]);
    m.PutString(1, name);
    m.Unlock();
  }
  s().areas().CloseAll();
  keys().AddText("MEMBERS");
  // Right reaches NAME on the first row shown, where YATES is replaced by ADAMS.
  keys().AddKeys({key::kEnter, key::kRight, key::kEnter, key::kCtrlY});
  keys().AddText("ADAMS");
  keys().AddKeys({key::kEnter, key::kEsc});
  BROWSEIT(s());
  const std::string names = NtxKeys("MEMBNAME.NTX");
  EXPECT_NE(names.find("ADAMS"), std::string::npos) << names;
  // MEMBNAME.NTX must list the new name and must no longer list YATES.
  EXPECT_EQ(names.find("YATES"), std::string::npos) << names;
}

}  // namespace
}  // namespace varn::app::testing
