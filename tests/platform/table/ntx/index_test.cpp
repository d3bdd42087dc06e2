#include "platform/table/ntx/index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <set>

#include "platform/sys/date.h"
#include "platform/sys/scratch_dir.h"
#include "platform/table/ntx/key_encoding.h"
#include "platform/table/ntx/ntx_test_util.h"

namespace varn::ntx {
namespace {

using testing::Build;
using testing::Entry;
using testing::ScanBackward;
using testing::ScanForward;

// The model: entries in key order, equal keys in record order, which is the
// order the index keeps.
using Model = std::set<Entry>;

struct ModelConfig {
  int key_size;
  int initial;   // entries in the bulk build
  int steps;     // random operations afterwards
  int alphabet;  // letters keys are made of; few letters give many equal keys
};

std::ostream& operator<<(std::ostream& os, const ModelConfig& c) {
  return os << "key " << c.key_size << ", " << c.initial << " built, " << c.steps << " steps";
}

uint32_t Seed() {
  const char* fixed = std::getenv("VARN_NTX_SEED");
  return fixed ? uint32_t(std::strtoul(fixed, nullptr, 10)) : std::random_device{}();
}

class NtxModelTest : public ::testing::TestWithParam<ModelConfig> {
 protected:
  std::string RandomKey() {
    const ModelConfig& c = GetParam();
    std::string key(size_t(c.key_size), ' ');
    int used = std::uniform_int_distribution<int>(0, std::min(c.key_size, 3))(rng_);
    for (int i = 0; i < used; ++i)
      key[size_t(i)] = char('A' + std::uniform_int_distribution<int>(0, c.alphabet - 1)(rng_));
    return key;
  }
  std::string RandomPrefix() {
    std::string key = RandomKey();
    return key.substr(0, std::uniform_int_distribution<size_t>(0, key.size())(rng_));
  }
  Model::iterator RandomEntry() {
    auto it = model_.begin();
    std::advance(it, std::uniform_int_distribution<size_t>(0, model_.size() - 1)(rng_));
    return it;
  }

  void ExpectSame(Index& index) {
    std::vector<Entry> forward(model_.begin(), model_.end());
    ASSERT_EQ(ScanForward(index), forward);
    std::vector<Entry> backward(model_.rbegin(), model_.rend());
    ASSERT_EQ(ScanBackward(index), backward);
    ASSERT_EQ(index.TEST_CheckStructure(), "");
  }

  void ExpectSeek(Index& index, const std::string& prefix) {
    Cursor c(index);
    bool found = c.Seek(prefix);
    auto it = model_.lower_bound({prefix, 0});
    bool want = it != model_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
    ASSERT_EQ(found, want) << "[" << prefix << "]";
    ASSERT_EQ(c.valid(), it != model_.end()) << "[" << prefix << "]";
    if (c.valid()) {
      ASSERT_EQ(Entry(std::string(c.key()), c.recno()), *it) << "[" << prefix << "]";
    }
  }

  std::mt19937 rng_;
  Model model_;
};

// Random inserts, removes, seeks and cursor moves against the model, with a
// reopen half-way (the second half in shared use, reading lock-free), then
// everything removed again so every merge path and the root collapse run.
TEST_P(NtxModelTest, MatchesOrderedModel) {
  const ModelConfig& cfg = GetParam();
  const uint32_t seed = Seed();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with VARN_NTX_SEED)");
  rng_.seed(seed);
  varn::testing::ScratchDir dir;
  uint32_t next_recno = 1;
  for (int i = 0; i < cfg.initial; ++i) model_.insert({RandomKey(), next_recno++});
  std::vector<Entry> in_record_order(model_.begin(), model_.end());
  std::sort(in_record_order.begin(), in_record_order.end(),
            [](const Entry& a, const Entry& b) { return a.second < b.second; });
  Build("T.NTX", {"KEYFIELD", cfg.key_size, 0, false}, in_record_order);

  // Small caches, so pages are evicted (dirty ones written early in
  // exclusive use) and lock-free reads keep meeting uncached pages.
  auto index = Index::Open("T.NTX", {.cache_pages = 16});
  ASSERT_NE(index, nullptr);
  ExpectSame(*index);
  std::optional<Cursor> walker_slot(std::in_place, *index);
  Cursor* walker = &*walker_slot;
  walker->First();
  for (int step = 0; step < cfg.steps; ++step) {
    if (step == cfg.steps / 2) {
      index->Close();
      index = Index::Open("T.NTX", {.shared = true, .cache_pages = 8, .lock_free_reads = true});
      ASSERT_NE(index, nullptr);
      ExpectSame(*index);
      walker = &walker_slot.emplace(*index);
      walker->First();
    }
    int op = std::uniform_int_distribution<int>(0, 9)(rng_);
    if (op <= 3 || model_.empty()) {
      std::string key = RandomKey();
      ASSERT_TRUE(index->Insert(key, next_recno));
      model_.insert({key, next_recno++});
    } else if (op <= 6) {
      auto it = RandomEntry();
      ASSERT_TRUE(index->Remove(it->first, it->second));
      ASSERT_FALSE(index->Remove(it->first, it->second));
      model_.erase(it);
    } else if (op == 7) {
      ExpectSeek(*index, RandomPrefix());
    } else if (walker->valid()) {
      // The walker saw the tree change under it: it moves from where its
      // entry is, or would be.
      Entry at(std::string(walker->key()), walker->recno());
      bool forward = op == 8;
      bool moved = forward ? walker->Next() : walker->Prev();
      auto it = forward ? model_.upper_bound(at) : model_.lower_bound(at);
      bool want = forward ? it != model_.end() : it != model_.begin();
      ASSERT_EQ(moved, want);
      if (!forward && want) --it;
      if (moved) {
        ASSERT_EQ(Entry(std::string(walker->key()), walker->recno()), *it);
      }
      if (!moved) walker->First();
    } else {
      walker->First();
    }
    if (step % 400 == 0) ExpectSame(*index);
  }
  ExpectSame(*index);
  index->Close();
  index = Index::Open("T.NTX");
  ExpectSame(*index);
  while (!model_.empty()) {
    auto it = RandomEntry();
    ASSERT_TRUE(index->Remove(it->first, it->second));
    model_.erase(it);
    if (model_.size() % 97 == 0) ExpectSame(*index);
  }
  EXPECT_EQ(index->KeyCount(), 0u);
  EXPECT_EQ(index->TEST_CheckStructure(), "");
  // Freed pages are reused before the file grows.
  uint64_t size = std::filesystem::file_size("T.NTX");
  index->Close();
  index = Index::Open("T.NTX");
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(index->Insert(RandomKey(), next_recno++));
  index->Close();
  EXPECT_EQ(std::filesystem::file_size("T.NTX"), size);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, NtxModelTest,
    ::testing::Values(ModelConfig{4, 3000, 3000,
                                  6},  // wide pages (72 keys), deep runs of equal keys
                      ModelConfig{12, 700, 2000, 26},  // the member-number shape
                      ModelConfig{120, 200, 1500, 4},  // 6 keys a page: deep tree
                      ModelConfig{256, 40, 600, 3},    // 2 keys a page: the narrowest
                      ModelConfig{10, 0, 800, 26}));   // grown from empty

TEST(NtxIndexTest, BulkBuildShapeAndEdgeSizes) {
  varn::testing::ScratchDir dir;
  for (int n : {0, 1, 72, 73, 145, 5000}) {
    std::vector<Entry> entries;
    for (int i = 0; i < n; ++i)
      entries.push_back({CharacterKey(std::to_string(i % 97), 4), uint32_t(i + 1)});
    BulkBuilder builder({"RIGHT(PHONE,4)", 4, 0, false});
    for (const Entry& e : entries) builder.Add(e.first, e.second);
    uint64_t calls = 0, last_done = 0, last_total = 0;
    ASSERT_TRUE(builder.Write("B.NTX", [&](uint64_t done, uint64_t total) {
      ++calls;
      last_done = done;
      last_total = total;
    }));
    EXPECT_EQ(calls, uint64_t(n));
    EXPECT_EQ(last_done, uint64_t(n));
    EXPECT_EQ(last_total, uint64_t(n));
    auto index = Index::Open("B.NTX");
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->TEST_CheckStructure(), "") << n;
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(ScanForward(*index), entries) << n;
    EXPECT_EQ(index->expression(), "RIGHT(PHONE,4)");
    if (n == 0) {
      EXPECT_EQ(std::filesystem::file_size("B.NTX"), 2048u);
    }
  }
}

// A pass over a whole index keeps only the last few hundred pages it read,
// so walking a big table costs no more memory than a small one; the pages
// seeks read stay for the next seeks.
TEST(NtxIndexTest, AWalkKeepsFewPagesAndSeekPagesStay) {
  varn::testing::ScratchDir dir;
  std::vector<Entry> entries;
  for (int i = 0; i < 60000; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "%08d", i);
    entries.push_back({key, uint32_t(i + 1)});
  }
  Build("W.NTX", {"CODE", 8, 0, false}, entries);
  OpenOptions options;
  options.cache_pages = 65536;
  auto index = Index::Open("W.NTX", options);
  ASSERT_NE(index, nullptr);
  Cursor seeker(*index);
  auto seek_five = [&] {
    for (int i = 0; i < 60000; i += 12000) {
      char key[16];
      std::snprintf(key, sizeof key, "%08d", i);
      ASSERT_TRUE(seeker.Seek(key));
    }
  };
  seek_five();
  const size_t after_seeks = index->TEST_CachedPages();
  EXPECT_EQ(ScanForward(*index), entries);
  EXPECT_LE(index->TEST_CachedPages(), after_seeks + 300);
  EXPECT_EQ(ScanBackward(*index).size(), entries.size());
  EXPECT_LE(index->TEST_CachedPages(), after_seeks + 300);
  // The seeks' pages were kept: seeking again reads nothing new.
  const size_t after_walks = index->TEST_CachedPages();
  seek_five();
  EXPECT_EQ(index->TEST_CachedPages(), after_walks);
}

TEST(NtxIndexTest, UniqueKeepsTheFirstRecord) {
  varn::testing::ScratchDir dir;
  Build("U.NTX", {"GROUP", 3, 0, true},
        std::vector<Entry>{{"BBB", 1}, {"AAA", 2}, {"BBB", 3}, {"AAA", 4}, {"CCC", 5}});
  auto index = Index::Open("U.NTX");
  EXPECT_TRUE(index->unique());
  EXPECT_EQ(ScanForward(*index), (std::vector<Entry>{{"AAA", 2}, {"BBB", 1}, {"CCC", 5}}));
  EXPECT_FALSE(index->Insert("CCC", 6));
  EXPECT_TRUE(index->Insert("DDD", 7));
  EXPECT_EQ(index->KeyCount(), 4u);
}

// Keys of each type, built out of record order, come back in value order,
// equal keys by record number; numeric seeks round to the key's decimals.
TEST(NtxIndexTest, TypedKeysInValueOrder) {
  varn::testing::ScratchDir dir;
  const double amounts[] = {12.5, -0.25, 0, -12.5, 1234.56, 0, -1000, 7.25};
  std::vector<Entry> numeric;
  for (uint32_t r = 0; r < std::size(amounts); ++r)
    numeric.push_back({NumericKey(amounts[r], 8, 2), 8 - r});
  Build("N.NTX", {"AMOUNT", 8, 2, false}, numeric);
  auto index = Index::Open("N.NTX");
  EXPECT_EQ(index->decimals(), 2);
  std::vector<double> got;
  std::vector<uint32_t> recnos;
  for (const Entry& e : ScanForward(*index)) {
    got.push_back(DecodeNumericKey(e.first));
    recnos.push_back(e.second);
  }
  EXPECT_EQ(got, (std::vector<double>{-1000, -12.5, -0.25, 0, 0, 7.25, 12.5, 1234.56}));
  EXPECT_EQ(recnos, (std::vector<uint32_t>{2, 5, 7, 3, 6, 1, 8, 4}));
  Cursor c(*index);
  EXPECT_TRUE(c.Seek(NumericKey(7.249, 8, 2)));
  EXPECT_EQ(c.recno(), 1u);
  EXPECT_FALSE(c.Seek(NumericKey(-5, 8, 2)));  // soft position: the next greater key
  EXPECT_EQ(c.recno(), 7u);

  std::vector<Entry> dates = {{DateKey(sys::DayNumber(2023, 1, 6)), 1},
                              {DateKey(0), 2},
                              {DateKey(sys::DayNumber(1999, 12, 31)), 3}};
  Build("D.NTX", {"DATE", 8, 0, false}, dates);
  auto by_date = Index::Open("D.NTX");
  std::vector<uint32_t> order;
  for (const Entry& e : ScanForward(*by_date)) order.push_back(e.second);
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 3, 1}));
  Cursor d(*by_date);
  EXPECT_TRUE(d.Seek(DateKey(0)));  // an empty date finds the blank keys
  EXPECT_EQ(d.recno(), 2u);
}

TEST(NtxIndexTest, SeekRules) {
  varn::testing::ScratchDir dir;
  Build("S.NTX", {"NAME", 8, 0, false},
        std::vector<Entry>{{"Carl", 1}, {"Carla", 2}, {"Bob", 3}, {"Carl", 4}, {"Dora", 5}});
  auto index = Index::Open("S.NTX");
  struct Case {
    const char* key;
    bool found;
    int recno;
  };  // recno 0: off the end
  const Case cases[] = {
      {"Carl", true, 1},     {"Carl ", true, 1}, {"Carla", true, 2},
      {"Carl  X", false, 2}, {"C", true, 1},     {"", true, 3},
      {"Bz", false, 1},      {"Zed", false, 0},  {"Dora    and more", true, 5},
  };
  for (const Case& k : cases) {
    Cursor c(*index);
    EXPECT_EQ(c.Seek(k.key), k.found) << k.key;
    EXPECT_EQ(c.valid() ? int(c.recno()) : 0, k.recno) << k.key;
  }
  Cursor c(*index);
  EXPECT_TRUE(c.SeekEntry("Carl", 4));
  EXPECT_TRUE(c.Next());
  EXPECT_EQ(c.recno(), 2u);
  EXPECT_FALSE(c.SeekEntry("Carl", 3));
  EXPECT_EQ(c.recno(), 4u);  // where (Carl, 3) would be
  EXPECT_TRUE(c.First());
  EXPECT_FALSE(c.Prev());
  EXPECT_FALSE(c.valid());
}

}  // namespace
}  // namespace varn::ntx
