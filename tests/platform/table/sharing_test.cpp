// Two opens of one table behave like two stations, inside one process and
// across processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "platform/sys/date.h"
#include "platform/table/work_area.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::TempDir;

const int32_t kToday = sys::DayNumber(2024, 3, 15);

std::unique_ptr<WorkArea> Use(const std::string& path, bool exclusive, bool* net) {
  OpenOptions o;
  o.exclusive = exclusive;
  return WorkArea::Open(path, o, kToday, net);
}

class SharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WorkArea::Create(dir_ / "t", {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 12, 2}, {"N", 'M', 0, 0}},
                     kToday);
    bool net;
    auto area = Use(dir_ / "t", true, &net);
    for (int i = 0; i < 3; ++i) area->AppendBlank();
    area->Goto(1);
    area->PutNumber(1, 100);
  }

  // Runs `body` in a child process; returns its exit status.
  static int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
  }

  TempDir dir_;
};

TEST_F(SharingTest, ExclusiveAndSharedOpensExcludeEachOther) {
  bool net = false;
  auto shared = Use(dir_ / "t", false, &net);
  ASSERT_TRUE(shared);
  // In this process: a second shared open works, an exclusive one is refused.
  auto shared2 = Use(dir_ / "t", false, &net);
  EXPECT_TRUE(shared2 && !net);
  EXPECT_EQ(Use(dir_ / "t", true, &net), nullptr);
  EXPECT_TRUE(net);
  // In another process the same.
  std::string path = dir_ / "t";
  EXPECT_EQ(InChild([&] {
              bool n = false;
              auto ex = Use(path, true, &n);
              return ex == nullptr && n ? 0 : 1;
            }),
            0);
  shared.reset();
  shared2.reset();
  auto exclusive = Use(dir_ / "t", true, &net);
  ASSERT_TRUE(exclusive);
  EXPECT_EQ(Use(dir_ / "t", false, &net), nullptr);
  EXPECT_TRUE(net);
  EXPECT_EQ(InChild([&] {
              bool n = false;
              return Use(path, false, &n) == nullptr && n ? 0 : 1;
            }),
            0);
}

// In network mode a shared open is marked by a read lock on byte 0x7FFFFFFF
// of each file, as xBase programs on other Unix systems mark it, and takes
// no flock(): over NFS that would be a whole-file byte lock refusing every
// other machine's record locks. Opens still exclude each other.
TEST_F(SharingTest, NetworkModeMarksOpensWithTheByteLock) {
  const char* before = std::getenv("VARNMEM_NETWORK");
  const std::string saved = before ? before : "";
  for (const char* mode : {"1", "0"}) {
    SCOPED_TRACE(mode);
    setenv("VARNMEM_NETWORK", mode, 1);
    const bool network = std::string(mode) == "1";
    bool net = false;
    auto shared = Use(dir_ / "t", false, &net);
    ASSERT_TRUE(shared);
    for (const char* file : {"t.DBF", "t.DBT"}) {
      std::string path = dir_ / file;
      EXPECT_EQ(InChild([&] {
                  int fd = open(path.c_str(), O_RDWR);
                  const bool flocked = flock(fd, LOCK_EX | LOCK_NB) != 0;
                  struct flock probe = {};
                  probe.l_type = F_WRLCK;
                  probe.l_whence = SEEK_SET;
                  probe.l_start = 0x7FFFFFFF;
                  probe.l_len = 1;
                  fcntl(fd, F_GETLK, &probe);
                  const bool marked = probe.l_type == F_RDLCK;
                  return flocked != network && marked == network ? 0 : 1;
                }),
                0)
          << file;
    }
    EXPECT_EQ(Use(dir_ / "t", true, &net), nullptr);
    EXPECT_TRUE(net);
  }
  if (before) {
    setenv("VARNMEM_NETWORK", saved.c_str(), 1);
  } else {
    unsetenv("VARNMEM_NETWORK");
  }
}

TEST_F(SharingTest, RecordLockRefusedUntilUnlockAndChangeSeen) {
  bool net;
  auto a = Use(dir_ / "t", false, &net);
  auto b = Use(dir_ / "t", false, &net);
  a->Goto(2);
  b->Goto(2);
  ASSERT_TRUE(a->LockRecord());
  EXPECT_FALSE(b->LockRecord());
  EXPECT_FALSE(b->LockFile());  // the file lock covers every record
  b->Goto(3);
  EXPECT_TRUE(b->LockRecord());  // another record is free
  b->Unlock();
  b->Goto(2);
  a->PutString(0, "changed");
  a->Unlock();  // writes the record
  ASSERT_TRUE(b->LockRecord());
  EXPECT_EQ(b->GetString(0), "changed   ");  // re-read under the lock
  EXPECT_FALSE(a->LockFile());
  b->Unlock();
  EXPECT_TRUE(a->LockFile());
  b->Goto(1);
  EXPECT_FALSE(b->LockRecord());
}

// Records are read as the file holds them now, also those another station
// appended after this open last looked, far past what it had seen (wide
// records, so a few of them are megabytes).
TEST_F(SharingTest, MovingToARecordReadsTheOtherStationsBytes) {
  const std::string path = dir_ / "wide";
  WorkArea::Create(path, {{"TEXT", 'C', 60000, 0}}, kToday);
  bool net;
  auto a = Use(path, false, &net);
  auto b = Use(path, false, &net);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(b->LockFile());
  b->AppendBlank();
  b->PutString(0, "first");
  b->Unlock();
  a->Goto(1);
  EXPECT_EQ(a->Raw(0).substr(0, 6), "first ");
  ASSERT_TRUE(b->LockFile());
  b->Goto(1);
  b->PutString(0, "changed");
  for (int i = 2; i <= 60; ++i) {
    b->AppendBlank();
    b->PutString(0, "record " + std::to_string(i));
  }
  b->Unlock();
  a->Goto(1);
  EXPECT_EQ(a->Raw(0).substr(0, 8), "changed ");
  for (uint32_t n : {2u, 30u, 60u}) {
    a->Goto(n);
    ASSERT_FALSE(a->Eof()) << n;
    EXPECT_EQ(a->GetString(0).substr(0, 10), ("record " + std::to_string(n) + "   ").substr(0, 10));
  }
  a->Skip();
  EXPECT_TRUE(a->Eof());
}

// Both writers add to one field under record locks; nothing may be lost.
TEST_F(SharingTest, TwoWritersUnderRecordLocksLoseNothing) {
  std::string path = dir_ / "t";
  auto writer = [path] {
    bool n;
    auto area = Use(path, false, &n);
    if (!area) return 1;
    for (int i = 0; i < 1000; ++i) {
      area->Goto(1);
      while (!area->LockRecord()) {
      }
      area->PutNumber(1, area->GetNumber(1) + 1.00);
      area->Unlock();
    }
    return 0;
  };
  pid_t child = fork();
  if (child == 0) _exit(writer());
  // The parent writes through a second open in this process as well.
  EXPECT_EQ(writer(), 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  bool net;
  auto area = Use(path, false, &net);
  area->Goto(1);
  EXPECT_EQ(area->Raw(1), "     2100.00");
}

TEST_F(SharingTest, TwoAppendersGetDistinctConsecutiveRecords) {
  std::string path = dir_ / "t";
  int pipe_fd[2];
  ASSERT_EQ(pipe(pipe_fd), 0);
  auto appender = [path](int out) {
    bool n;
    auto area = Use(path, false, &n);
    if (!area) return 1;
    for (int i = 0; i < 200; ++i) {
      while (!area->LockFile()) {
      }
      area->AppendBlank();
      uint32_t rec = area->RecNo();
      area->PutString(0, std::to_string(rec));
      area->Unlock();
      if (write(out, &rec, sizeof rec) != sizeof rec) return 2;
    }
    return 0;
  };
  pid_t child = fork();
  if (child == 0) _exit(appender(pipe_fd[1]));
  EXPECT_EQ(appender(pipe_fd[1]), 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(pipe_fd[1]);
  std::set<uint32_t> seen;
  uint32_t rec;
  while (read(pipe_fd[0], &rec, sizeof rec) == sizeof rec) EXPECT_TRUE(seen.insert(rec).second);
  close(pipe_fd[0]);
  ASSERT_EQ(seen.size(), 400u);
  EXPECT_EQ(*seen.begin(), 4u);
  EXPECT_EQ(*seen.rbegin(), 403u);
  bool net;
  auto area = Use(path, true, &net);
  EXPECT_EQ(area->RecCount(), 403u);
  for (uint32_t n = 4; n <= 403; ++n) {
    area->Goto(n);
    EXPECT_EQ(std::stoul(area->GetString(0)), n);
  }
  std::string dbf = testing::ReadFile(path + ".DBF");
  EXPECT_EQ(static_cast<unsigned char>(dbf[4]) | static_cast<unsigned char>(dbf[5]) << 8, 403);
}

}  // namespace
}  // namespace varn::table
