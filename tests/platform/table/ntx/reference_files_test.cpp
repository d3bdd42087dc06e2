// Index files written by another xBase tool, with descriptions of their
// contents (*_DESC.TXT): we read, scan and seek them, change copies of them,
// and write files with the same header layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/sys/scratch_dir.h"
#include "platform/table/ntx/key_encoding.h"
#include "platform/table/ntx/ntx_test_util.h"
#include "platform/table/ntx/page_format.h"

namespace varn::ntx {
namespace {

using testing::Entry;
using testing::FileBytes;
using testing::ScanBackward;
using testing::ScanForward;

const std::string kFixtures = std::string(VARN_SOURCE_DIR) + "/tests/platform/table/ntx/fixtures/";

struct Described {
  std::string file;
  std::string expression;
  size_t keys = 0;
  std::vector<uint32_t> recnos;
  std::vector<std::string> first_keys;
};

// Reads the "Index X.NTX  key expression: E   keys: N" blocks of a description.
std::vector<Described> ReadDescriptions(const std::string& desc) {
  std::ifstream in(kFixtures + desc);
  std::vector<Described> out;
  const std::regex head(R"(^Index (\S+)  key expression: (.*\S)\s+keys: (\d+))");
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, m, head)) {
      out.push_back({m[1], m[2], std::stoul(m[3]), {}, {}});
    } else if (!out.empty() && line.find("first 5 keys:") != std::string::npos) {
      for (size_t at = line.find('['); at != std::string::npos; at = line.find('[', at + 1))
        out.back().first_keys.push_back(line.substr(at + 1, line.find(']', at) - at - 1));
    } else if (!out.empty() && out.back().first_keys.empty() &&
               line.find_first_not_of(" 0123456789") == std::string::npos) {
      std::istringstream numbers(line);
      for (uint32_t r; numbers >> r;) out.back().recnos.push_back(r);
    }
  }
  return out;
}

std::vector<Described> AllDescribed() {
  std::vector<Described> all;
  for (const char* desc : {"MEMBERS_DESC.TXT", "PAYMENTS_DESC.TXT", "MEMBMEMO_DESC.TXT"}) {
    std::vector<Described> part = ReadDescriptions(desc);
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

TEST(NtxReferenceFilesTest, ScanAndSeekMatchTheDescriptions) {
  std::vector<Described> all = AllDescribed();
  ASSERT_EQ(all.size(), 9u);
  for (const Described& d : all) {
    SCOPED_TRACE(d.file);
    auto index = Index::Open(kFixtures + d.file, {.shared = true, .read_only = true});
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->expression(), d.expression);
    EXPECT_EQ(index->KeyCount(), d.keys);
    EXPECT_EQ(index->TEST_CheckStructure(), "");
    std::vector<Entry> scan = ScanForward(*index);
    std::vector<uint32_t> recnos;
    for (const Entry& e : scan) recnos.push_back(e.second);
    EXPECT_EQ(recnos, d.recnos);
    std::vector<Entry> back = ScanBackward(*index);
    EXPECT_TRUE(std::equal(back.rbegin(), back.rend(), scan.begin(), scan.end()));
    ASSERT_EQ(d.first_keys.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
      // Numeric keys are described by their value's text.
      std::string shown = d.expression == "PAYMENT"
                              ? FormatNumber(DecodeNumericKey(scan[i].first), index->key_size(), 0)
                              : scan[i].first;
      EXPECT_EQ(shown, d.first_keys[i]);
    }
    // Every entry is found by its whole key (the first of its run) and by
    // (key, record); a three-byte prefix finds the first key it begins.
    Cursor c(*index);
    for (size_t i = 0; i < scan.size(); ++i) {
      const auto& [key, recno] = scan[i];
      size_t first = i;
      while (first > 0 && scan[first - 1].first == key) --first;
      ASSERT_TRUE(c.Seek(key));
      EXPECT_EQ(c.recno(), scan[first].second);
      ASSERT_TRUE(c.SeekEntry(key, recno));
      EXPECT_EQ(c.recno(), recno);
      std::string prefix = key.substr(0, 3);
      size_t p = 0;
      while (scan[p].first.compare(0, 3, prefix) != 0) ++p;
      ASSERT_TRUE(c.Seek(prefix));
      EXPECT_EQ(c.recno(), scan[p].second);
    }
  }
}

TEST(NtxReferenceFilesTest, NumericSeeksOnTheReferenceFile) {
  auto index = Index::Open(kFixtures + "PAYMENTS.NTX", {.shared = true, .read_only = true});
  Cursor c(*index);
  struct Case {
    double value;
    bool found;
    uint32_t recno;
  };
  const Case cases[] = {{-12, true, 50},   {0, true, 49},    {1002, true, 41},
                        {1001, false, 41}, {-13, false, 50}, {5000, false, 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(c.Seek(NumericKey(k.value, index->key_size(), index->decimals())), k.found)
        << k.value;
    EXPECT_EQ(c.valid() ? c.recno() : 0u, k.recno) << k.value;
  }
}

// A file we build from the same entries has the reference header byte for
// byte (the root aside, which depends on how pages are filled) and pages laid
// out the same way.
TEST(NtxReferenceFilesTest, WrittenFilesShareTheReferenceLayout) {
  varn::testing::ScratchDir dir;
  for (const Described& d : AllDescribed()) {
    SCOPED_TRACE(d.file);
    auto index = Index::Open(kFixtures + d.file, {.shared = true, .read_only = true});
    std::vector<Entry> entries = ScanForward(*index);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.second < b.second; });
    testing::Build("OURS.NTX", {d.expression, index->key_size(), index->decimals(), false},
                   entries);
    std::string theirs = FileBytes(kFixtures + d.file), ours = FileBytes("OURS.NTX");
    ASSERT_EQ(ours.size() % kPageSize, 0u);
    EXPECT_EQ(ours.substr(0, 4), theirs.substr(0, 4));
    EXPECT_EQ(ours.substr(8, kPageSize - 8), theirs.substr(8, kPageSize - 8));
    // The first leaf of both is a fresh page: the same offset table.
    size_t table = size_t(2 * (index->max_keys() + 1));
    EXPECT_EQ(ours.substr(kPageSize + 2, table), theirs.substr(kPageSize + 2, table));
    auto reread = Index::Open("OURS.NTX");
    EXPECT_EQ(ScanForward(*reread), ScanForward(*index));
  }
}

// Changing a copy of a file the other tool wrote (its later pages have
// permuted offset tables) keeps it a valid tree with the right contents.
TEST(NtxReferenceFilesTest, ChangesToAReferenceCopy) {
  varn::testing::ScratchDir dir;
  std::filesystem::copy_file(kFixtures + "MEMBNAME.NTX", "NAME.NTX");
  std::filesystem::permissions("NAME.NTX", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);
  auto index = Index::Open("NAME.NTX", {.shared = true});
  std::vector<Entry> original = ScanForward(*index);
  std::set<Entry> model(original.begin(), original.end());
  for (uint32_t r = 201; r <= 400; ++r) {
    std::string key =
        CharacterKey(original[r % 200].first.substr(0, 4) + "x" + std::to_string(r), 30);
    ASSERT_TRUE(index->Insert(key, r));
    model.insert({key, r});
  }
  for (size_t i = 0; i < original.size(); i += 2) {
    ASSERT_TRUE(index->Remove(original[i].first, original[i].second));
    model.erase(original[i]);
  }
  EXPECT_EQ(index->TEST_CheckStructure(), "");
  EXPECT_EQ(ScanForward(*index), std::vector<Entry>(model.begin(), model.end()));
  index->Close();
  auto again = Index::Open("NAME.NTX");
  EXPECT_EQ(ScanForward(*again), std::vector<Entry>(model.begin(), model.end()));
}

}  // namespace
}  // namespace varn::ntx
