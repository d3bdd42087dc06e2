/*
 * Tests the shared-access helpers USE_NET, F_APPEND and LockCurrentRecord against a one-record
 * MEMBERS table made in SetUp. Contention comes from a second handle in the same process, from a
 * second alias in another work area, or from a forked child that holds the table and is released
 * over a pipe. Keys bound to kSnap and kRelease run during the code's waits to read the screen or
 * drop a hold, and queued timeouts end pauses without a key. The tests then compare recorded
 * tones, screen rows and which areas are open.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/data/open.h"
#include "app/data/table_layouts.h"
#include "platform/table/work_area.h"
#include "platform/term/keys.h"

namespace varn::app::testing {
namespace {

using Tone = term::HeadlessBackend::ToneRecord;
// Queued among the keys so that one pause ends without a keypress.
constexpr int kTimeOut = term::HeadlessBackend::kTimeOut;
// Keys bound by the tests: they act while a wait of the code under test runs.
constexpr int kRelease = 0x5001;
constexpr int kSnap = 0x5002;

class DataSharingTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    table::WorkArea::Create("MEMBERS.DBF", MembersFields(), s().Today());
    bool net = false;
    auto t = table::WorkArea::Open("MEMBERS", table::OpenOptions{true, false}, s().Today(), &net);
    t->AppendBlank();
    t->PutString(0, "M1");
    t->Unlock();
  }

  // Returns len characters of a screen row starting at col. Cells(15, 12, 13) is exactly "Count
  // Down: 5", and Cells(14, 12, 28) is exactly "Trying to LOCK File: MEMBERS".
  std::string Cells(int row, int col, int len) {
    return s().con().screen().RowText(row).substr(col, len);
  }

  // A second handle on MEMBERS, opened the same way as in SetUp. The tests rely on it to make
  // USE_NET wait, and the hold lasts until the returned pointer is reset.
  std::unique_ptr<table::WorkArea> HoldExclusively() {
    bool net = false;
    return table::WorkArea::Open("MEMBERS", table::OpenOptions{true, false}, s().Today(), &net);
  }

  // Each attempt sounds the same three tones, so five attempts give fifteen records.
  static std::vector<Tone> CountDownTones(int attempts) {
    std::vector<Tone> tones;
    for (int i = 0; i < attempts; ++i) {
      tones.insert(tones.end(), {{2033, 1}, {1033, 1}, {4033, 1}});
    }
    return tones;
  }
};

// A missing table fails with no count-down: no tones, and the screen is unchanged. An existing
// table named with its .DBF extension opens.
TEST_F(DataSharingTest, UseNetOnAMissingTableFailsAtOnceAndQuietly) {
  const std::string before = Screen();
  EXPECT_FALSE(USE_NET(s(), "NOSUCH"));
  EXPECT_TRUE(keys().tones().empty());
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(USE_NET(s(), "MEMBERS.DBF"));
}

TEST_F(DataSharingTest, UseNetCountsDownWhileAnotherStationHoldsTheTable) {
  auto holder = HoldExclusively();
  ASSERT_NE(holder, nullptr);
  std::vector<std::string> seen;
  s().con().keyboard().Bind(kSnap, [&](const term::WaitContext&) {
    seen.push_back(Cells(14, 12, 28) + "|" + Cells(15, 12, 13));
  });
  // Each of the five default attempts consumes one snap and one timeout.
  for (int i = 0; i < 5; ++i) keys().AddKeys({kSnap, kTimeOut});
  s().areas().Select(1);
  EXPECT_FALSE(USE_NET(s(), "MEMBERS"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Trying to LOCK File: MEMBERS|Count Down: 5",
                                            "Trying to LOCK File: MEMBERS|Count Down: 4",
                                            "Trying to LOCK File: MEMBERS|Count Down: 3",
                                            "Trying to LOCK File: MEMBERS|Count Down: 2",
                                            "Trying to LOCK File: MEMBERS|Count Down: 1"}));
  EXPECT_EQ(keys().tones(), CountDownTones(5));
  EXPECT_EQ(s().areas().Area(1), nullptr);
  EXPECT_EQ(Row(14), "");  // the box is gone
  holder.reset();
  // With the holder gone, this call with true and a limit of 3 succeeds, and the area is open
  // exclusively.
  EXPECT_TRUE(USE_NET(s(), "MEMBERS", true, 3));
  EXPECT_TRUE(s().areas().Current().exclusive());
  s().areas().Close();

  // Without a limit the attempts go on until the table is free.
  holder = HoldExclusively();
  s().con().keyboard().Bind(kRelease, [&](const term::WaitContext&) { holder.reset(); });
  keys().clear_tones();
  // Two timeouts, then the release during the third pause, give three attempts' tones. The limit
  // of 0 never ends the loop.
  keys().AddKeys({kTimeOut, kTimeOut, kRelease});
  EXPECT_TRUE(USE_NET(s(), "MEMBERS", false, 0));
  EXPECT_EQ(keys().tones(), CountDownTones(3));
}

TEST_F(DataSharingTest, UseNetAgainstAnotherProcess) {
  int to_child[2], to_parent[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(to_parent), 0);
  // The child takes the hold, reports y or n on to_parent, then blocks on to_child until the
  // parent has seen USE_NET fail.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto holder = HoldExclusively();
    char c = holder ? 'y' : 'n';
    // _exit skips the exit handling the child inherited from the test process. Codes 2 and 3 mark
    // pipe failures.
    if (write(to_parent[1], &c, 1) != 1) _exit(2);
    if (read(to_child[0], &c, 1) != 1) _exit(3);
    holder.reset();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(to_parent[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  EXPECT_FALSE(USE_NET(s(), "MEMBERS"));
  EXPECT_EQ(keys().tones(), CountDownTones(5));
  c = 'x';
  ASSERT_EQ(write(to_child[1], &c, 1), 1);
  int status = 0;
  // Waits for the child to exit, so its hold is gone before the second USE_NET.
  waitpid(pid, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(USE_NET(s(), "MEMBERS"));
  for (int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) close(fd);
}

// release_in_pause n queues n - 1 timeouts and then the release, so the file lock is freed during
// pause n. -1 queues nothing, so every pause runs out. Either way there are at most four pauses,
// each sounding one tone.
TEST_F(DataSharingTest, AppendWaitsForTheFileLockUpToSixRequests) {
  struct Case {
    int release_in_pause;  // 0: never held; -1: never released
    bool appended;
    int pauses;
  };
  for (const Case& c :
       std::vector<Case>{{0, true, 0}, {1, true, 1}, {3, true, 3}, {4, true, 4}, {-1, false, 4}}) {
    SCOPED_TRACE(c.release_in_pause);
    NewSession();
    table::WorkAreas& areas = s().areas();
    areas.Select(2);
    ASSERT_TRUE(areas.Use("MEMBERS", {}, "OTHER"));
    if (c.release_in_pause != 0) {
      // Alias OTHER in area 2 holds the file lock, and the bound release unlocks it from inside
      // F_APPEND's wait.
      ASSERT_TRUE(areas.Current().LockFile());
    }
    s().con().keyboard().Bind(kRelease, [&](const term::WaitContext&) { areas.Area(2)->Unlock(); });
    for (int i = 1; i < c.release_in_pause; ++i) keys().AddKey(kTimeOut);
    if (c.release_in_pause > 0) keys().AddKey(kRelease);
    // Once F_APPEND returns, row 24 must still read this, with any pause messages on the rows
    // above it.
    s().con().Say(24, 0, "old line");
    s().con().SetCursor(24, 8);
    areas.Select(1);
    ASSERT_TRUE(areas.Use("MEMBERS", {}));
    const uint32_t before = areas.Current().RecCount();

    EXPECT_EQ(F_APPEND(s()), c.appended);
    EXPECT_EQ(keys().tones(), std::vector<Tone>(c.pauses, Tone{2323, 1}));
    table::WorkArea& t = areas.Current();
    EXPECT_EQ(t.RecCount(), before + (c.appended ? 1 : 0));
    if (c.appended) {
      EXPECT_EQ(t.RecNo(), before + 1);
      table::WorkArea& other = *areas.Area(2);
      other.Goto(before + 1);
      // Locking the new record through the other alias shows that F_APPEND released it.
      EXPECT_TRUE(other.LockRecord()) << "the new record is left unlocked";
      other.Unlock();
    }
    EXPECT_EQ(Row(24), "old line");
    if (c.pauses > 0) {
      // Each pause printed its count on a new console line, scrolling up.
      EXPECT_EQ(Row(24 - c.pauses), "Trying to Lock the file and add a blank record...");
      for (int i = 1; i < c.pauses; ++i) {
        // With three pauses, rows 21, 22 and 23 read the heading, then "1...", then "2...".
        EXPECT_EQ(Row(24 - c.pauses + i), std::to_string(i) + "...");
      }
    }
  }
}

// Record 1 is locked through alias OTHER in area 2, so LockCurrentRecord in area 1 must wait for
// it.
TEST_F(DataSharingTest, RecordLockWaitsAndLetsTheOperatorGiveUp) {
  table::WorkAreas& areas = s().areas();
  areas.Select(2);
  ASSERT_TRUE(areas.Use("MEMBERS", {}, "OTHER"));
  areas.Current().GoTop();
  ASSERT_TRUE(areas.Current().LockRecord());
  areas.Select(1);
  ASSERT_TRUE(areas.Use("MEMBERS", {}));
  areas.Current().GoTop();
  std::string notice;
  s().con().keyboard().Bind(kSnap, [&](const term::WaitContext&) { notice = Row(24); });
  s().con().keyboard().Bind(kRelease, [&](const term::WaitContext&) { areas.Area(2)->Unlock(); });
  s().con().Say(24, 0, "status");

  // Released while the request is repeated quietly: granted, nothing shown.
  keys().AddKeys({kTimeOut, kTimeOut, kSnap, kRelease});
  EXPECT_TRUE(LockCurrentRecord(s()));
  EXPECT_EQ(notice, "status");
  areas.Current().Unlock();

  // Held for good: after three quiet seconds row 24 names the record; Esc
  // gives up and the row comes back.
  areas.Select(2);
  ASSERT_TRUE(areas.Current().LockRecord());
  areas.Select(1);
  const double start = s().con().Now();
  // Thirty timeouts before the snap: at least three seconds pass on the console clock, and by then
  // the notice is up.
  for (int i = 0; i < 30; ++i) keys().AddKey(kTimeOut);
  keys().AddKeys({kSnap, term::key::kEsc});
  EXPECT_FALSE(LockCurrentRecord(s()));
  EXPECT_GE(s().con().Now() - start, 3.0);
  EXPECT_EQ(notice, "Waiting for record 1 of MEMBERS, in use at another station... Esc gives up");
  EXPECT_EQ(Row(24), "status");

  // Keys typed while the notice shows stay, in order, for what follows;
  // an Esc after them still gives up at once.
  for (int i = 0; i < 30; ++i) keys().AddKey(kTimeOut);
  // Esc is read after x and y, since no queued keys are left, yet x and y stay in the keyboard in
  // order and Poll then returns 0.
  keys().AddKeys({'x', 'y', term::key::kEsc});
  EXPECT_FALSE(LockCurrentRecord(s()));
  EXPECT_EQ(keys().keys_left(), 0u);
  EXPECT_EQ(s().con().keyboard().Poll(), 'x');
  EXPECT_EQ(s().con().keyboard().Poll(), 'y');
  EXPECT_EQ(s().con().keyboard().Poll(), 0);
}

}  // namespace
}  // namespace varn::app::testing
