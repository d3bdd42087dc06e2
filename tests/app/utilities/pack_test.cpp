// PACK and ZAP: survivors in order with their memos, every index of the
// table current, nothing written on N, nothing done while another station
// holds the table, and a pack cut short at any write (a full disk, a
// crash) leaving the old table or the new one whole.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/data/open.h"
#include "app/data/table_layouts.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_fixture.h"
#include "other_station.h"
#include "platform/sys/write_point.h"
#include "platform/table/file_swap.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

class PackTest : public UtilTest {
 protected:
  void Club() {
    MakeTable("CLUB", {{"NAME", 'C', 10, 0}, {"NOTES", 'M', 10, 0}},
              {{{"EVE", "note of eve"}},
               {{"BOB", "note of bob"}, true},
               {{"AMY", ""}},
               {{"DAN", std::string(700, 'd')}, true},
               {{"CAT", "note of cat"}}},
              "NAME");
  }
  // CLUB as Club() makes it, and as a pack leaves it.
  static constexpr const char* kOldRows =
      " EVE|note of eve\n AMY|None\n CAT|note of cat\n*BOB|note of bob\n*DAN|";
  static constexpr const char* kNewRows = " EVE|note of eve\n AMY|None\n CAT|note of cat\n";
  static constexpr const char* kOldKeys =
      "EXPR NAME\nAMY       \t3\nBOB       \t2\nCAT       \t5\nDAN       \t4\nEVE       \t1\n";
  static constexpr const char* kNewKeys =
      "EXPR NAME\nAMY       \t2\nCAT       \t3\nEVE       \t1\n";
  static std::string OldRows() { return kOldRows + std::string(700, 'd') + "\n"; }

  void Pack(const std::string& table, char answer) {
    keys().AddText(table);
    keys().AddKeys({key::kEnter, answer});
    FPACK(s(), false);
  }
  /// Every record number 1..count once in the index's keys.
  static bool ListsEachOnce(const std::string& keys_text, uint32_t count) {
    std::istringstream in(keys_text);
    std::string line;
    std::multiset<uint32_t> recnos;
    std::getline(in, line);  // EXPR
    while (std::getline(in, line)) recnos.insert(std::stoul(line.substr(line.rfind('\t') + 1)));
    if (recnos.size() != count) return false;
    uint32_t expect = 1;
    for (uint32_t n : recnos) {
      if (n != expect++) return false;
    }
    return true;
  }
};

TEST_F(PackTest, PackKeepsTheUnmarkedInOrderWithTheirNotesAndIndex) {
  Club();
  const std::string files = Files();
  std::string marker;
  OnKey(900, [&] { marker = Cells(2, 21, 5) + "|" + Cells(13, 30, 9) + "|" + Cells(14, 3, 60); });
  keys().AddText("CLUB");
  keys().AddKeys({key::kEnter, 900, 'Y'});
  FPACK(s(), false);
  EXPECT_EQ(marker, "PACK!|PACK CLUB| Are you sure you want to PACK (remove deleted records) ?  N");
  EXPECT_EQ(Dbf("CLUB.DBF"), kNewRows);
  EXPECT_EQ(NtxKeys("CLUB.NTX"), kNewKeys);
  EXPECT_EQ(Files(), files);
}

// A full disk at any write of the pack: the table is the old one, memos
// with their records, and the index lists it, unless the fault came after
// the swap was committed, when it is the new one. Either way no work file
// stays, and a failure is told.
TEST_F(PackTest, AFullDiskAtAnyWriteLeavesTheOldTableWhole) {
  Club();
  ASSERT_EQ(Dbf("CLUB.DBF"), OldRows());
  ASSERT_EQ(NtxKeys("CLUB.NTX"), kOldKeys);
  const std::string files = Files();
  sys::TEST_SkipSyncs(true);
  uint64_t kept_old = 0;
  for (uint64_t at = 1;; ++at) {
    Club();
    keys().clear_tones();
    sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, at);
    Pack("CLUB", 'Y');
    const uint64_t passed = sys::TEST_WritePoints();
    sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
    if (passed < at) break;  // no fault was met: the pack went through
    const std::string rows = Dbf("CLUB.DBF");
    const bool old = rows == OldRows();
    if (old) ++kept_old;
    EXPECT_TRUE(old || rows == kNewRows) << "write " << at << ":\n" << rows;
    EXPECT_EQ(NtxKeys("CLUB.NTX"), old ? kOldKeys : kNewKeys) << "write " << at;
    const bool told = !keys().tones().empty() && keys().tones().front().hz == 2323;
    EXPECT_EQ(told, old) << "write " << at;
    // A swap whose last directory flush failed is finished by the next open.
    table::FinishSwap(Path("CLUB.DBF"));
    EXPECT_EQ(Files(), files) << "write " << at;
    if (HasFailure()) break;
    ASSERT_LT(at, 500u);
  }
  sys::TEST_SkipSyncs(false);
  EXPECT_GT(kept_old, 5u);
  EXPECT_EQ(Dbf("CLUB.DBF"), kNewRows);
}

// A station killed at any write of the pack: once the next start has
// settled the swaps, the table under its name is the old one or the new
// one, memos with their records, its index listing it, no work file left.
TEST_F(PackTest, AStationKilledAtAnyWriteLeavesTheOldOrTheNewTable) {
  Club();
  const std::string files = Files();
  uint64_t old_seen = 0, new_seen = 0;
  KillAtEachWritePoint(
      [&] { Club(); }, [&] { Pack("CLUB", 'Y'); },
      [&](uint64_t at) {
        table::SettleSwaps(dir());
        const std::string rows = Dbf("CLUB.DBF");
        const bool old = rows == OldRows();
        (old ? old_seen : new_seen)++;
        EXPECT_TRUE(old || rows == kNewRows) << "killed at " << at << ":\n" << rows;
        EXPECT_EQ(NtxKeys("CLUB.NTX"), old ? kOldKeys : kNewKeys) << "killed at " << at;
        EXPECT_EQ(Files(), files) << "killed at " << at;
        if (at == 0) {
          EXPECT_FALSE(old);
        }
      });
  EXPECT_GT(old_seen, 5u);
  EXPECT_GT(new_seen, 1u);
}

TEST_F(PackTest, PackOfMembersKeepsAllSixIndexesCurrent) {
  s().areas().Select(1);
  ASSERT_TRUE(USE_NET(s(), "MEMBERS"));
  s().areas().OpenIndexes(
      {"MEMBERS.NTX", "MEMBNAME.NTX", "MEMB1ST.NTX", "MEMBPHON.NTX", "MEMBZIP.NTX", "MEMBGRP.NTX"});
  table::WorkArea& m = s().areas().Current();
  const char* names[] = {"ZED", "YVES", "XAVIER", "WANDA", "VIC", "UMA"};
  for (int i = 0; i < 6; ++i) {
    m.AppendBlank();
    m.PutString(0, "N" + std::to_string(i));
    m.PutString(1, names[i]);
    m.PutString(8, "555-010" + std::to_string(i));
    if (i % 2 == 1) m.Delete();
    m.Unlock();
  }
  const uint32_t before = m.RecCount();
  s().areas().CloseAll();
  Pack("MEMBERS", 'Y');
  const std::string rows = Dbf("MEMBERS.DBF");
  EXPECT_EQ(rows.find("\n*"), std::string::npos) << rows;
  const uint32_t after = static_cast<uint32_t>(std::count(rows.begin(), rows.end(), '\n'));
  EXPECT_EQ(after, before - 3);
  for (const IndexFile& f : IndexGroups()[0].files) {
    const std::string listed = NtxKeys(f.file);
    EXPECT_TRUE(ListsEachOnce(listed, after)) << f.file << "\n" << listed;
  }
}

TEST_F(PackTest, AnsweredNoNothingIsOpenedForWriting) {
  Club();
  const std::string dbf = Slurp("CLUB.DBF"), dbt = Slurp("CLUB.DBT"), ntx = Slurp("CLUB.NTX");
  Pack("CLUB", 'N');
  keys().AddText("CLUB");
  keys().AddKeys({key::kEnter, 'N'});
  FPACK(s(), true);
  EXPECT_EQ(Slurp("CLUB.DBF"), dbf);
  EXPECT_EQ(Slurp("CLUB.DBT"), dbt);
  EXPECT_EQ(Slurp("CLUB.NTX"), ntx);
}

TEST_F(PackTest, ZapEmptiesTableAndIndex) {
  Club();
  std::string marker;
  OnKey(900, [&] { marker = Cells(2, 21, 4) + "|" + Cells(14, 3, 67); });
  keys().AddText("CLUB");
  keys().AddKeys({key::kEnter, 900, 'Y'});
  FPACK(s(), true);
  EXPECT_EQ(marker, "ZAP!| Are you sure you want to ZAP (remove all records permanantly) ?  N");
  EXPECT_EQ(Dbf("CLUB.DBF"), "");
  EXPECT_EQ(NtxKeys("CLUB.NTX"), "EXPR NAME\n");
}

TEST_F(PackTest, AnotherProcessHoldingTheTableStopsThePack) {
  Club();
  const std::string dbf = Slurp("CLUB.DBF");
  varn::testing::OtherStation other([&]() -> std::shared_ptr<void> {
    bool net = false;
    std::shared_ptr<table::WorkArea> held =
        table::WorkArea::Open(Path("CLUB"), table::OpenOptions{}, 0, &net);
    return held;
  });
  ASSERT_TRUE(other.held());
  std::string message;
  OnKey(900, [&] { message = Row(24); });
  keys().AddText("CLUB");
  keys().AddKeys({key::kEnter, 'Y'});
  for (int i = 0; i < 3; ++i) keys().AddTimeOut();  // the count-down's three attempts
  keys().AddKey(900);
  FPACK(s(), false);
  other.Release();
  EXPECT_EQ(message, "Someone using DATABASE: CLUB EXCLUSIVELY!!!");
  EXPECT_EQ(Slurp("CLUB.DBF"), dbf);
}

}  // namespace
}  // namespace varn::app::testing
