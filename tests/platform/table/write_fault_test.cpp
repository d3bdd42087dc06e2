// The engine through crashes and failing writes: every write point of an
// operation in turn stops a forked child (a crash) or fails (a full disk, a
// failing device), and the files are then checked as the next start sees
// them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <set>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/sys/write_point.h"
#include "platform/table/dbf_file.h"
#include "platform/table/file_swap.h"
#include "platform/table/ntx/cursor.h"
#include "platform/table/ntx/index.h"
#include "platform/table/repair_marks.h"
#include "platform/table/work_areas.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::ReadFile;
using testing::TempDir;

const int32_t kToday = sys::DayNumber(2024, 3, 15);
constexpr int kKeys = 6;
constexpr int kRecords = 120;  // enough for two-level trees, so inserts split

// Key i of a record whose name is `name`: the orders differ per index.
void Fill(WorkArea& t, const std::string& name) {
  for (int i = 0; i < kKeys; ++i) {
    std::string v = name;
    if (i % 2) v = std::string(v.rbegin(), v.rend());
    t.PutString(i, std::to_string(i) + v);
  }
  t.PutMemo(kKeys, "note of " + name);
}

struct Operation {
  const char* name;
  std::function<void(WorkAreas&)> run;
  bool exclusive = false;
  std::set<std::string> may_go = {};                 // fixture records it may take out
  std::function<void(WorkArea&)> prepare = nullptr;  // on the table, before
};

// Six C fields, each with its own index, and a memo that names its record.
class WriteFaultTest : public ::testing::Test {
 protected:
  WriteFaultTest() : clock_(kToday, 0), areas_(clock_, context_) {
    sys::TEST_SkipSyncs(true);
    context_.variables = &vars_;
    std::vector<FieldDef> fields;
    for (int i = 0; i < kKeys; ++i) fields.push_back({"K" + std::to_string(i), 'C', 12, 0});
    fields.push_back({"NOTE", 'M', 10, 0});
    WorkArea::Create(dir_ / "t", fields, kToday);
    OpenOptions exclusive;
    exclusive.exclusive = true;
    EXPECT_TRUE(areas_.Use(dir_ / "t", exclusive));
    WorkArea& t = areas_.Current();
    for (int r = 1; r <= kRecords; ++r) {
      t.AppendBlank();
      Fill(t, "R" + std::to_string(r));
    }
    t.Commit();
    areas_.BuildIndexes(Indexes(), Keys());
    areas_.Close();
  }
  ~WriteFaultTest() override {
    sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
    sys::TEST_SkipSyncs(false);
  }

  std::vector<std::string> Indexes() {
    std::vector<std::string> out;
    for (int i = 0; i < kKeys; ++i) out.push_back(dir_ / ("I" + std::to_string(i)));
    return out;
  }
  static std::vector<std::string> Keys() {
    std::vector<std::string> out;
    for (int i = 0; i < kKeys; ++i) out.push_back("K" + std::to_string(i));
    return out;
  }
  void OpenFor(bool exclusive) {
    OpenOptions o;
    o.exclusive = exclusive;
    ASSERT_TRUE(areas_.Use(dir_ / "t", o));
    areas_.OpenIndexes(Indexes());
  }

  // Files a swap left behind: its new files or its commit record.
  std::string Strays() {
    std::string out;
    for (const std::string& name : testing::ListDir(dir_.path()))
      if (name.find("~SW") != std::string::npos || name.find(".SWP") != std::string::npos)
        out += name + " ";
    return out;
  }

  // What the next start sees: "" when the table, its memos and every index
  // agree, else the first disagreement. Each record has its key exactly once
  // in every index and every entry names a record.
  std::string Check() {
    OpenOptions exclusive;
    exclusive.exclusive = true;
    if (!areas_.Use(dir_ / "t", exclusive)) return "table busy";
    std::string fault = CheckTable();
    areas_.Close();
    return fault.empty() ? CheckIndexes() : fault;
  }

  std::string CheckTable() {
    WorkArea& t = areas_.Current();
    count_ = t.RecCount();
    want_.assign(kKeys, {});
    live_.clear();
    const uint32_t count = count_;
    for (uint32_t n = 1; n <= count; ++n) {
      t.Goto(n);
      std::string name = t.GetString(0).substr(1);
      name.erase(name.find_last_not_of(' ') + 1);
      if (name.empty()) return "blank record " + std::to_string(n);
      if (t.GetMemo(kKeys) != "note of " + name && t.GetMemo(kKeys) != "note of " + name + "!")
        return "record " + std::to_string(n) + " shows the memo '" + t.GetMemo(kKeys) + "'";
      // Deleted records keep their index entries until a pack.
      for (int i = 0; i < kKeys; ++i) want_[i].emplace(t.GetString(i), n);
      if (!t.Deleted() && !live_.insert(name).second) return "record " + name + " twice";
    }
    return "";
  }

  std::string CheckIndexes() {
    const uint32_t count = count_;
    const auto& want = want_;
    for (int i = 0; i < kKeys; ++i) {
      auto index = ntx::Index::Open(Indexes()[i] + ".NTX");
      if (!index) return "index busy";
      std::string fault = index->TEST_CheckStructure();
      if (!fault.empty()) return "I" + std::to_string(i) + ": " + fault;
      std::multimap<std::string, uint32_t> got;
      ntx::Cursor c(*index);
      for (bool ok = c.First(); ok; ok = c.Next()) {
        if (c.recno() > count) return "I" + std::to_string(i) + " names a missing record";
        got.emplace(std::string(c.key()), c.recno());
      }
      if (got.size() != want[i].size() || !std::equal(got.begin(), got.end(), want[i].begin()))
        return "I" + std::to_string(i) + " holds " + std::to_string(got.size()) + " entries for " +
               std::to_string(want[i].size()) + " records";
    }
    return "";
  }

  // What the next start does for a table marked in the mark file: a blank
  // record of an append cut short goes, the indexes are built again, the
  // mark is cleared. Returns the number of marks repaired.
  int Repair() {
    SettleSwaps(dir_.path());
    auto marks = RepairMarks::Open(dir_.path());
    int repaired = 0;
    for (const RepairMarks::Mark& m : marks->Abandoned()) {
      EXPECT_EQ(m.table, "T");
      OpenOptions exclusive;
      exclusive.exclusive = true;
      EXPECT_TRUE(areas_.Use(dir_ / "t", exclusive));
      if (m.detail == "append") areas_.Current().TakeOutBlankLast();
      areas_.BuildIndexes(Indexes(), Keys());
      areas_.Close();
      EXPECT_TRUE(marks->Clear(m));
      ++repaired;
    }
    return repaired;
  }

  void Restore(const std::map<std::string, std::string>& files) {
    for (const auto& [file, bytes] : files) {
      std::string path = file.find('/') == std::string::npos ? dir_ / file : file + ".NTX";
      testing::WriteFile(path, bytes);
    }
  }

  void Prepare(const Operation& op);

  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> out;
    for (const char* f : {"t.DBF", "t.DBT", "REPAIR.MRK"}) out[f] = ReadFile(dir_ / f);
    for (const std::string& i : Indexes()) out[i] = ReadFile(i + ".NTX");
    return out;
  }

  // Records of the fixture that are gone, beyond those the operation may
  // take out: rows lost.
  std::string Lost(const std::set<std::string>& may_go) {
    std::string out;
    for (int r = 1; r <= kRecords; ++r) {
      const std::string name = "R" + std::to_string(r);
      if (!live_.count(name) && !may_go.count(name)) out += name + " ";
    }
    return out;
  }

  TempDir dir_;
  uint32_t count_ = 0;
  std::set<std::string> live_;  // names of live records, by CheckTable
  std::vector<std::multimap<std::string, uint32_t>> want_;
  sys::FixedClock clock_;
  expr::VariableStore vars_;
  expr::Context context_;
  WorkAreas areas_;
};

std::vector<Operation> Operations() {
  return {
      {"append with six indexes",
       [](WorkAreas& a) {
         WorkArea& t = a.Current();
         t.AppendBlank();
         Fill(t, "NEW");
         t.Unlock();
       }},
      {"key change",
       [](WorkAreas& a) {
         WorkArea& t = a.Current();
         t.Goto(7);
         ASSERT_TRUE(t.LockRecord());
         Fill(t, "CHANGED");
         t.Unlock();
       },
       false,
       {"R7"}},
      {"memo rewrite",
       [](WorkAreas& a) {
         WorkArea& t = a.Current();
         t.Goto(9);
         ASSERT_TRUE(t.LockRecord());
         t.PutMemo(kKeys, "note of R9!");
         t.Unlock();
       }},
      {"index build",
       [](WorkAreas& a) {
         const std::string& table = a.Current().path();
         const std::string dir = table.substr(0, table.find_last_of('/') + 1);
         std::vector<std::string> files, keys;
         for (int i = 0; i < kKeys; ++i) {
           files.push_back(dir + "I" + std::to_string(i));
           keys.push_back("K" + std::to_string(i));
         }
         a.BuildIndexes(files, keys);
       }},
      {"pack with memos",
       [](WorkAreas& a) { a.Current().Pack(); },
       true,
       {"R3", "R50", "R" + std::to_string(kRecords)},
       [](WorkArea& t) {
         // Records early, in the middle and last go, so every later record
         // moves and takes its memo along.
         for (uint32_t n : {3u, 50u, uint32_t(kRecords)}) {
           t.Goto(n);
           t.Delete();
         }
       }},
  };
}

void WriteFaultTest::Prepare(const Operation& op) {
  if (!op.prepare) return;
  OpenFor(true);
  op.prepare(areas_.Current());
  areas_.Close();
}

// A failed write at any point leaves the table and its memos byte for byte
// as they were and every index holding what it held; the same operation
// then succeeds once the disk has room again, without a restart.
TEST_F(WriteFaultTest, FailedWriteLeavesEverythingAsItWas) {
  for (sys::WriteFault fault : {sys::WriteFault::kNoSpace, sys::WriteFault::kIoError}) {
    for (const Operation& op : Operations()) {
      const auto pristine = Snapshot();
      Prepare(op);
      for (uint64_t k = 1;; ++k) {
        const auto before = Snapshot();
        OpenFor(op.exclusive);
        sys::TEST_SetWriteFault(fault, k);
        bool failed = false;
        try {
          op.run(areas_);
        } catch (const sys::RunError& e) {
          failed = true;
          EXPECT_EQ(e.description(), "write error") << op.name << " at " << k;
        }
        const uint64_t points = sys::TEST_WritePoints();
        sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
        areas_.Close();
        if (!failed && points < k) break;  // the operation has fewer writes
        if (!failed) {
          // Only clearing the mark failed: the change stands, whole.
          EXPECT_EQ(Check(), "") << op.name << " at " << k;
        } else {
          // The memos too: a record that could not be written takes back
          // the memo text it stored first.
          for (const char* f : {"t.DBF", "t.DBT"})
            EXPECT_TRUE(ReadFile(dir_ / f) == before.at(f)) << op.name << ": " << f << " at " << k;
          EXPECT_EQ(Strays(), "") << op.name << " at " << k;
          ASSERT_EQ(Check(), "") << op.name << " failing at write " << k;
          EXPECT_EQ(Lost(op.may_go), "") << op.name << " failing at write " << k;
          // Space is back: the same operation goes through.
          OpenFor(op.exclusive);
          op.run(areas_);
          areas_.Close();
          ASSERT_EQ(Check(), "") << op.name << " after failing at write " << k;
        }
        Restore(before);  // the state before, for the next point
      }
      Restore(pristine);
    }
  }
}

// A crash at any write point leaves files that the next start finds
// consistent: each record is in every index exactly once, each memo belongs
// to its record, and the operation either happened or did not.
TEST_F(WriteFaultTest, CrashAtEveryWritePointLeavesConsistentFiles) {
  for (const Operation& op : Operations()) {
    const auto pristine = Snapshot();
    Prepare(op);
    const auto before = Snapshot();
    for (uint64_t k = 1;; ++k) {
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // A station of its own: nothing shared with the parent's opens.
        WorkAreas station(clock_, context_);
        OpenOptions o;
        o.exclusive = op.exclusive;
        if (!station.Use(dir_ / "t", o)) _exit(1);
        station.OpenIndexes(Indexes());
        sys::TEST_SetWriteFault(sys::WriteFault::kExit, k);
        op.run(station);
        station.Close();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      ASSERT_TRUE(code == 0 || code == sys::kWriteFaultExitCode) << code;
      const int repaired = Repair();
      EXPECT_EQ(Check(), "") << op.name << " cut short at write " << k;
      EXPECT_EQ(Lost(op.may_go), "") << op.name << " cut short at write " << k;
      EXPECT_EQ(Strays(), "") << op.name << " cut short at write " << k;
      // Only a change cut short leaves a mark; a finished one needs no repair.
      if (code == 0) {
        EXPECT_EQ(repaired, 0) << op.name;
      }
      Restore(before);
      if (code == 0) {
        std::printf("[ measured ] %s: cut short at each of %llu write points, repaired\n", op.name,
                    static_cast<unsigned long long>(k - 1));
        break;
      }
    }
    Restore(pristine);
  }
}

// A change of one index that fails at any of its writes, splits included,
// leaves the file byte for byte as it was, and the index takes the same
// change once the disk has room.
TEST_F(WriteFaultTest, FailedIndexCommitLeavesTheFileUnchanged) {
  const std::string path = Indexes()[0] + ".NTX";
  for (uint64_t k = 1; k <= 3; ++k) {
    ntx::OpenOptions shared;
    shared.shared = true;
    auto index = ntx::Index::Open(path, shared);
    ASSERT_TRUE(index);
    for (int i = 0; i < 80; ++i) {
      const std::string key = "0A" + std::to_string(1000 + i);
      const std::string before = ReadFile(path);
      sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, k);
      try {
        index->Insert(key, 200 + i);
        sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
        continue;
      } catch (const sys::RunError& e) {
        sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
        EXPECT_EQ(e.os_error(), ENOSPC);
      }
      ASSERT_TRUE(ReadFile(path) == before) << "insert " << i << " failing at write " << k;
      ASSERT_TRUE(index->Insert(key, 200 + i));
    }
    EXPECT_EQ(index->TEST_CheckStructure(), "");
    EXPECT_EQ(index->KeyCount(), uint64_t(kRecords + 80 * k));
  }
}

// Appends in a row, the next one failing at its record write or at its
// header write: the end-of-file byte the last good append left comes back,
// and the count with it.
TEST_F(WriteFaultTest, FailedAppendAfterAGoodOneLeavesTheTableUnchanged) {
  const std::string path = dir_ / "t.DBF";
  auto dbf = DbfFile::Open(path, OpenOptions{}, kToday, nullptr);
  ASSERT_TRUE(dbf);
  std::vector<char> rec(dbf->record_length());
  dbf->BlankRecord(rec.data());
  for (int i = 0; i < 4; ++i) {
    for (uint64_t k = 1; k <= 2; ++k) {
      const std::string before = ReadFile(path);
      sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, k);
      EXPECT_THROW(dbf->AppendRecord(rec.data()), sys::RunError);
      sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
      ASSERT_TRUE(ReadFile(path) == before) << "append " << i << " failing at write " << k;
    }
    rec[1] = static_cast<char>('a' + i);
    EXPECT_EQ(dbf->AppendRecord(rec.data()), static_cast<uint32_t>(kRecords + 1 + i));
  }
}

}  // namespace
}  // namespace varn::table
