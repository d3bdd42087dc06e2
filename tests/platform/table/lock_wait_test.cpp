// Waits for locks another program holds: never blocking, given up through
// the installed wait, and nothing written when given up, even after the
// other program lets go.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "other_program.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/table/work_areas.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::ReadFile;
using testing::TempDir;
using ::varn::testing::OtherProgram;

const int32_t kToday = sys::DayNumber(2024, 3, 15);

// The operator who gives up after a number of pauses.
class GiveUpAfter : public LockWait {
 public:
  explicit GiveUpAfter(int pauses) : pauses_(pauses) {}
  // Returns true to keep waiting. With pauses_ of 5, attempts 0 to 3 return true and attempt 4
  // returns false, so the wait is given up on the fifth call; the test checks for exactly five.
  bool Pause(const std::string& file, int attempt) override {
    file_ = file;
    ++pauses_seen_;
    return attempt + 1 < pauses_;
  }
  // Counted so the test can check that a given-up wait ends exactly once.
  void End() override { ++ends_; }
  int pauses_;
  int pauses_seen_ = 0;
  int ends_ = 0;
  std::string file_;
};

class LockWaitTest : public ::testing::Test {
 protected:
  // areas_ is declared after clock_, context_ and wait_, so each is constructed before areas_
  // takes it; keep that member order.
  LockWaitTest() : clock_(kToday, 0), areas_(clock_, context_) {
    context_.variables = &vars_;
    // Every lock wait inside areas_ goes through wait_ unless another wait is installed later.
    areas_.set_lock_wait(&wait_);
  }

  void SetUp() override {
    // T has a 10-character NAME field, which is the index key, and a memo NOTE field, so the DBF,
    // NTX and DBT files all exist.
    WorkArea::Create(dir_ / "T", {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}}, kToday);
    OpenOptions exclusive;
    exclusive.exclusive = true;
    ASSERT_TRUE(areas_.Use(dir_ / "T", exclusive));
    // The records are appended out of key order, so the index built next must reorder them.
    for (const char* name : {"BAKER", "ABLE"}) {
      areas_.Current().AppendBlank();
      areas_.Current().PutString(0, name);
    }
    areas_.BuildIndexes({dir_ / "T"}, {"NAME"});
    // Reopened with default options, leaving the exclusive use that building needed.
    ASSERT_TRUE(areas_.Use(dir_ / "T", OpenOptions{}));
    areas_.OpenIndexes({dir_ / "T"});
  }

  // Joins all three files, so one comparison catches a byte written to any of them.
  std::string Files() {
    return ReadFile(dir_ / "T.DBF") + "|" + ReadFile(dir_ / "T.NTX") + "|" +
           ReadFile(dir_ / "T.DBT");
  }

  TempDir dir_;
  sys::FixedClock clock_;
  expr::VariableStore vars_;
  expr::Context context_;
  GiveUpAfter wait_{5};
  WorkAreas areas_;
};

TEST_F(LockWaitTest, GivingUpWritesNothingEvenAfterTheRelease) {
  const struct {
    const char* name;
    const char* file;  // the file whose lock byte the other program holds
    // The byte offset within that file that the other program locks.
    off_t offset;
    std::function<void(WorkArea&)> change;
  } cases[] = {
      {"append byte", "T.DBF", kLockBase, [](WorkArea& t) { t.AppendBlank(); }},
      {"append byte, all locks first", "T.DBF", kLockBase, [](WorkArea& t) { t.HoldForAppend(); }},
      {"index write lock, all locks first", "T.NTX", kIndexLockOffset,
       [](WorkArea& t) { t.HoldForAppend(); }},
      {"index write lock of an append", "T.NTX", kIndexLockOffset,
       [](WorkArea& t) { t.AppendBlank(); }},
      {"index write lock of a changed key", "T.NTX", kIndexLockOffset,
       [](WorkArea& t) {
         ASSERT_TRUE(t.LockRecord());
         t.PutString(0, "ZED");
         t.Unlock();
       }},
      {"memo lock", "T.DBT", 0,
       [](WorkArea& t) {
         ASSERT_TRUE(t.LockRecord());
         t.PutMemo(1, "a note");
         t.Unlock();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkArea& t = areas_.Current();
    // Each case starts on the first record, because the memo and key cases lock the current
    // record.
    t.GoTop();
    const std::string before = Files();
    // Holds the lock byte at c.offset in c.file until Release.
    OtherProgram other(dir_ / c.file, c.offset);
    ASSERT_TRUE(other.held());
    // Resets the counters and the five-pause limit for each case.
    wait_ = GiveUpAfter(5);
    try {
      c.change(t);
      ADD_FAILURE() << "the wait was not given up";
    } catch (const sys::RunError& e) {
      EXPECT_EQ(e.kind(), sys::ErrorKind::kAbandoned);
      EXPECT_EQ(e.subject(), dir_ / c.file);
    }
    EXPECT_EQ(wait_.pauses_seen_, 5);
    EXPECT_EQ(wait_.ends_, 1);
    // Pause receives the bare file name, while the error's subject is the full path.
    EXPECT_EQ(wait_.file_, c.file);
    // Released before the checks, so a change that was only deferred rather than dropped could
    // write now and fail the comparison.
    other.Release();
    // Whatever moves or lets go next writes nothing of the dropped change.
    t.GoTop();
    t.Unlock();
    EXPECT_EQ(Files(), before);
    // Nothing is left held: another station gets every lock at once.
    bool net = false;
    OpenOptions o;
    auto second = WorkArea::Open(dir_ / "T", o, kToday, &net);
    ASSERT_TRUE(second);
    // The key copies the 10 NAME bytes that follow the record's first byte.
    second->OpenIndex(dir_ / "T", [&](const std::string&) {
      KeySpec k;
      k.len = 10;
      k.eval = [s = second.get()](char* out) { std::memcpy(out, s->RecordBytes().data() + 1, 10); };
      return k;
    });
    // Taking every lock at once from a second open succeeds only if the first work area holds
    // none.
    second->HoldForAppend();
    second->Unlock();
  }
}

TEST_F(LockWaitTest, TheWaitEndsWhenTheLockComesFree) {
  OtherProgram other(dir_ / "T.NTX", kIndexLockOffset);
  ASSERT_TRUE(other.held());
  // The other program lets go during the third pause.
  struct ReleaseOnThird : LockWait {
    OtherProgram* other;
    int pauses = 0;
    bool Pause(const std::string&, int attempt) override {
      ++pauses;
      // The release happens on the third call, with attempt 2; because every call returns true,
      // the wait never gives up.
      if (attempt == 2) other->Release();
      return true;
    }
  } release;
  release.other = &other;
  // Replaces wait_, so this test is never cut short by the five-pause limit.
  areas_.set_lock_wait(&release);
  ASSERT_TRUE(areas_.Use(dir_ / "T", OpenOptions{}));
  areas_.OpenIndexes({dir_ / "T"});
  areas_.Current().AppendBlank();
  areas_.Current().PutString(0, "CHARLIE");
  areas_.Current().Unlock();
  // Exactly three pauses means the append's index write went through as soon as the byte was free.
  EXPECT_EQ(release.pauses, 3);
  // The new key reached the index after the wait.
  EXPECT_TRUE(areas_.Current().Seek("CHARLIE"));
}

}  // namespace
}  // namespace varn::table
