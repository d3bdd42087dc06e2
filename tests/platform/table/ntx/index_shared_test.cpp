// Two opens of one index file in one process behave like two stations.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include "platform/sys/scratch_dir.h"
#include "platform/table/ntx/index_file.h"
#include "platform/table/ntx/ntx_test_util.h"

namespace varn::ntx {
namespace {

using testing::Entry;
using testing::ScanForward;

std::string Key(uint32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "K%05u    ", n);
  return buf;
}

std::set<Entry> BuildNumbered(const std::string& path, uint32_t count) {
  std::set<Entry> model;
  for (uint32_t i = 0; i < count; ++i) model.insert({Key(i), i + 1});
  testing::Build(path, {"KEYFIELD", 10, 0, false}, model);
  return model;
}

TEST(NtxSharedTest, OpenModesExcludeEachOther) {
  varn::testing::ScratchDir dir;
  BuildNumbered("T.NTX", 10);
  auto a = Index::Open("T.NTX");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Index::Open("T.NTX", {.shared = true}), nullptr);
  EXPECT_EQ(Index::Open("T.NTX"), nullptr);
  a->Close();
  a.reset();
  auto b = Index::Open("T.NTX", {.shared = true});
  auto c = Index::Open("T.NTX", {.shared = true});
  EXPECT_NE(b, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(Index::Open("T.NTX"), nullptr);
  // Rebuilding a file another station has open is refused, not truncated.
  BulkBuilder builder({"KEYFIELD", 10, 0, false});
  EXPECT_FALSE(builder.Write("T.NTX"));
  EXPECT_EQ(b->KeyCount(), 10u);
}

class NtxStationsTest : public ::testing::TestWithParam<bool> {};

// With lock-free reads a cached tree is used without the lock for as long as
// the header says nothing changed; the other station's changes must still
// show at once.
TEST_P(NtxStationsTest, EachStationSeesTheOthersChanges) {
  varn::testing::ScratchDir dir;
  std::set<Entry> model = BuildNumbered("T.NTX", 300);
  const OpenOptions options{.shared = true, .lock_free_reads = GetParam()};
  auto a = Index::Open("T.NTX", options);
  auto b = Index::Open("T.NTX", options);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);

  // A cursor on B keeps its place across A's changes.
  Cursor cb(*b);
  ASSERT_TRUE(cb.Seek("K00100"));
  ASSERT_TRUE(a->Insert(Key(100), 999));
  ASSERT_TRUE(a->Remove(Key(101), 102));
  ASSERT_TRUE(cb.Next());
  EXPECT_EQ(Entry(std::string(cb.key()), cb.recno()), Entry(Key(100), 999));
  ASSERT_TRUE(cb.Next());
  EXPECT_EQ(Entry(std::string(cb.key()), cb.recno()), Entry(Key(102), 103));
  model.insert({Key(100), 999});
  model.erase({Key(101), 102});

  // Alternating random changes through both, enough to split and merge pages
  // each side has cached; each side's view matches the model throughout.
  const uint32_t seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  uint32_t next_recno = 1000;
  for (int step = 0; step < 1500; ++step) {
    Index& who = step % 2 ? *a : *b;
    if (rng() % 3 != 0 || model.empty()) {
      Entry e{Key(rng() % 400), next_recno++};
      ASSERT_TRUE(who.Insert(e.first, e.second));
      model.insert(e);
    } else {
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      ASSERT_TRUE(who.Remove(it->first, it->second));
      model.erase(it);
    }
    if (step % 250 == 0) {
      std::vector<Entry> want(model.begin(), model.end());
      ASSERT_EQ(ScanForward(*a), want);
      ASSERT_EQ(ScanForward(*b), want);
    }
  }
  EXPECT_EQ(a->TEST_CheckStructure(), "");
  EXPECT_EQ(b->KeyCount(), model.size());
  // Every change raised the version counter once: 2 above, then 1500.
  std::string header = testing::FileBytes("T.NTX").substr(0, 4);
  EXPECT_EQ(uint8_t(header[2]) | uint8_t(header[3]) << 8, (1 + 2 + 1500) % 65536);
}

INSTANTIATE_TEST_SUITE_P(LockFreeReads, NtxStationsTest, ::testing::Bool());

// A lock-free move that must fetch a page takes the lock there. When another
// station changed the tree just before, the pages the move already used are
// stale: it must start again, never mix pages of two trees. The other
// station rewrites every entry (new record numbers, pages freed and reused)
// right at that moment, over and over, with the reader's cache so small that
// its moves keep meeting missing pages.
TEST(NtxSharedTest, LockFreeMoveStartsAgainAfterAChangeAtItsPageMiss) {
  const char* network = std::getenv("VARNMEM_NETWORK");
  if (network != nullptr && std::string(network) == "1")
    GTEST_SKIP() << "network mode reads only under the lock";
  varn::testing::ScratchDir dir;
  const uint32_t kCount = 150;
  std::set<Entry> model;
  for (uint32_t i = 0; i < kCount; ++i) model.insert({Key(i), i + 1});
  testing::Build("T.NTX", {"KEYFIELD", 10, 0, false}, model);
  auto reader = Index::Open("T.NTX", {.shared = true, .cache_pages = 3, .lock_free_reads = true});
  auto writer = Index::Open("T.NTX", {.shared = true});
  ASSERT_NE(reader, nullptr);
  ASSERT_NE(writer, nullptr);
  uint32_t base = 0;  // record number of Key(i) is base + i + 1
  int changes = 0;
  reader->TEST_SetMidwayHook([&] {
    const uint32_t next = base + 1000;
    for (uint32_t i = 0; i < kCount; ++i) ASSERT_TRUE(writer->Remove(Key(i), base + i + 1));
    for (uint32_t i = 0; i < kCount; ++i) ASSERT_TRUE(writer->Insert(Key(i), next + i + 1));
    base = next;
    ++changes;
  });
  Cursor c(*reader);
  for (uint32_t step = 0; step < 60; ++step) {
    uint32_t k = step * 61 % kCount;
    ASSERT_TRUE(c.Seek(Key(k))) << step;
    ASSERT_EQ(c.recno(), base + k + 1) << step;
  }
  EXPECT_GT(changes, 0);
  EXPECT_EQ(writer->TEST_CheckStructure(), "");
}

// Readers wait for the index lock byte that a writing station holds, taken
// as an open-file-description lock, so even another open in this process
// counts as another station.
TEST(NtxSharedTest, ReadsWaitForTheWriteLockByte) {
  varn::testing::ScratchDir dir;
  BuildNumbered("T.NTX", 50);
  auto index = Index::Open("T.NTX", {.shared = true});
  int fd = open("T.NTX", O_RDWR);
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kIndexLockOffset;
  fl.l_len = 1;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
  std::atomic<bool> done{false};
  std::thread reader([&] {
    Cursor c(*index);
    c.First();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done);
  fl.l_type = F_UNLCK;
  fcntl(fd, F_OFD_SETLK, &fl);
  reader.join();
  EXPECT_TRUE(done);
  // While the index holds no lock, another station gets the write lock at once.
  fl.l_type = F_WRLCK;
  EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
  close(fd);
}

}  // namespace
}  // namespace varn::ntx
