// Damaged index files: the named error, no crash, and no byte written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/sys/error.h"
#include "platform/sys/scratch_dir.h"
#include "platform/table/ntx/ntx_test_util.h"

namespace varn::ntx {
namespace {

using testing::FileBytes;
using testing::PutBytes;

// 500 keys "K00000".."K00499" (record = number + 1), key size 10: ten leaves
// (pages 1024..10240; the second holds K00051..K00099) under a root at 11264.
constexpr uint32_t kRoot = 11264;

void BuildBase(const std::string& path) {
  std::vector<testing::Entry> entries;
  char key[16];
  for (uint32_t i = 0; i < 500; ++i) {
    std::snprintf(key, sizeof key, "K%05u", i);
    entries.push_back({key, i + 1});
  }
  testing::Build(path, {"KEYFIELD", 10, 0, false}, entries);
}

std::string Le(uint32_t v, int size) {
  std::string s;
  for (int i = 0; i < size; ++i) s += char((v >> (8 * i)) & 0xFF);
  return s;
}

template <typename F>
void ExpectCorrupt(const std::string& path, F&& f) {
  try {
    f();
    ADD_FAILURE() << "no error";
  } catch (const sys::RunError& e) {
    EXPECT_EQ(e.kind(), sys::ErrorKind::kDatabase);
    EXPECT_EQ(e.description(), "index file corrupted");
    EXPECT_EQ(e.subject(), path);
  }
}

TEST(NtxDamageTest, BadHeaderOrPageGivesTheNamedErrorAndWritesNothing) {
  struct Case {
    const char* what;
    uint32_t offset;
    std::string bytes;  // written at offset; empty: truncate the file there
    bool at_open;       // found by Open, else when the page is used
  };
  const Case cases[] = {
      {"signature", 0, "\xff\xff", true},
      {"root not on a page", 4, Le(kRoot + 1, 4), true},
      {"root past the end", 4, Le(0x7ffffc00, 4), true},
      {"free list past the end", 8, Le(0x100000, 4), true},
      {"key size 0", 14, Le(0, 2), true},
      {"max keys too large", 18, Le(200, 2), true},
      {"expression", 22, std::string(1, '\x01'), true},
      {"truncated", 1500, "", true},
      {"root count", kRoot, Le(0xFFFF, 2), true},
      {"root child past the end", kRoot + 2 + 2 * 51, Le(0x300000, 4), true},
      {"leaf count", 2048, Le(0xFFFF, 2), false},
      {"leaf slot outside the page", 2048 + 2 + 2 * 3, Le(0xFFFF, 2), false},
      {"leaf slots overlap", 2048 + 2 + 2 * 1, Le(2 + 2 * 51, 2), false},
      {"leaf with a child", 2048 + 2 + 2 * 51 + 18, Le(1024, 4), false},
      {"page cycle", kRoot + 2 + 2 * 51 + 18, Le(kRoot, 4), false},
  };
  varn::testing::ScratchDir dir;
  BuildBase("GOOD.NTX");
  const std::string good = FileBytes("GOOD.NTX");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    if (c.bytes.empty())
      bytes.resize(c.offset);
    else
      bytes.replace(c.offset, c.bytes.size(), c.bytes);
    const std::string path = dir.path() + "/BAD.NTX";
    PutBytes(path, bytes);
    for (bool shared : {false, true}) {
      if (c.at_open) {
        ExpectCorrupt(path, [&] { Index::Open(path, {.shared = shared}); });
        continue;
      }
      auto index = Index::Open(path, {.shared = shared});
      ASSERT_NE(index, nullptr);
      ExpectCorrupt(path, [&] { testing::ScanForward(*index); });
      ExpectCorrupt(path, [&] { index->Insert("K00060", 1000); });
      ExpectCorrupt(path, [&] { index->Remove("K00070", 71); });
      index->Close();
    }
    EXPECT_EQ(FileBytes(path), bytes);
  }
}

// A change that has already altered a page when it meets a broken one is
// undone in memory: the file keeps its bytes and the index stays usable.
TEST(NtxDamageTest, ChangeMeetingABrokenPageIsRolledBack) {
  varn::testing::ScratchDir dir;
  BuildBase("T.NTX");
  {
    auto index = Index::Open("T.NTX");
    char key[16];
    for (uint32_t i = 0; i < 25; ++i) {  // the first leaf down to exactly half full
      std::snprintf(key, sizeof key, "K%05u", i);
      ASSERT_TRUE(index->Remove(key, i + 1));
    }
    index->Close();
  }
  std::string bytes = FileBytes("T.NTX");
  bytes.replace(2048, 2, Le(0xFFFF, 2));  // the sibling a rebalance would borrow from
  PutBytes("T.NTX", bytes);
  for (bool shared : {false, true}) {
    auto index = Index::Open("T.NTX", {.shared = shared});
    ExpectCorrupt("T.NTX", [&] { index->Remove("K00025", 26); });
    Cursor c(*index);
    EXPECT_TRUE(c.Seek("K00025"));
    EXPECT_EQ(c.recno(), 26u);
    index->Close();
    EXPECT_EQ(FileBytes("T.NTX"), bytes);
  }
}

// A free list that leads to a page in use: reusing it would overwrite live
// entries. Whether its head is the root, or the chain runs in a cycle back
// to a page handed out before, the insert that would take it gives the
// named error and writes nothing; the inserts before it went in whole.
TEST(NtxDamageTest, FreeListOntoAPageInUseIsRefused) {
  const uint32_t kEnd = 12288;  // the base file's size: two free pages go after it
  std::string free_pages(2048, '\0');
  free_pages.replace(2, 2, Le(104, 2));  // item 0's slot, right after the offset table
  free_pages.replace(104, 4, Le(kEnd + 1024, 4));
  free_pages.replace(1024 + 2, 2, Le(104, 2));
  free_pages.replace(1024 + 104, 4, Le(kEnd, 4));
  const struct {
    const char* what;
    uint32_t head;
    std::string tail;  // appended to the file
    const char* fault;
  } cases[] = {
      {"head on the root", kRoot, "", "free list head on the root page"},
      {"two pages in a cycle", kEnd, free_pages, "free list head on a page in use"},
  };
  varn::testing::ScratchDir dir;
  BuildBase("GOOD.NTX");
  ASSERT_EQ(FileBytes("GOOD.NTX").size(), kEnd);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = FileBytes("GOOD.NTX") + c.tail;
    bytes.replace(8, 4, Le(c.head, 4));
    PutBytes("T.NTX", bytes);
    auto index = Index::Open("T.NTX", {.shared = true});
    ASSERT_NE(index, nullptr);
    bool refused = false;
    for (int i = 0; i < 200 && !refused; ++i) {
      const std::string before = FileBytes("T.NTX");
      char key[16];
      std::snprintf(key, sizeof key, "K00049%04d", i);
      try {
        index->Insert(key, 1000 + i);
      } catch (const sys::RunError& e) {
        refused = true;
        EXPECT_EQ(e.description(), "index file corrupted");
        EXPECT_EQ(e.operation(), c.fault);
        EXPECT_EQ(e.subject(), "T.NTX");
        EXPECT_EQ(FileBytes("T.NTX"), before);
      }
    }
    EXPECT_TRUE(refused);
  }
}

}  // namespace
}  // namespace varn::ntx
