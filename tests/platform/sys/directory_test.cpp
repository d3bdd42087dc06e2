/*
 * Tests DOS wildcard matching and ListDirectory. The listing matches patterns without regard to
 * case, sorts names ignoring case, includes subdirectories only on request, skips dot-files, and
 * reports a size and date for each entry.
 */
#include "platform/sys/directory.h"

#include <gtest/gtest.h>

#include "platform/sys/scratch_dir.h"

namespace varn::sys {
namespace {

using varn::testing::ScratchDir;

// Joins names with spaces and marks directories with a trailing '/', so one string shows order and
// kind.
std::string Names(const std::vector<DirEntry>& entries) {
  std::string out;
  for (const DirEntry& e : entries)
    out += (out.empty() ? "" : " ") + e.name + (e.directory ? "/" : "");
  return out;
}

TEST(DirectoryTest, MatchesDosPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // '?' needs exactly one character, so "M.TXT" fails. "*." matches only names with no extension,
  // while "*.*" also matches those. A pattern must consume the whole name, which is why "xxAyyBz"
  // fails.
  const Case cases[] = {
      {"*.DBF", "members.dbf", true},
      {"*.DBF", "members.dbt", false},
      {"M?.TXT", "m1.txt", true},
      {"M?.TXT", "m12.txt", false},
      {"M?.TXT", "M.TXT", false},
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.", "README", true},
      {"*.", "a.txt", false},
      {"*", "a.txt", true},
      {"*A*B", "xxAyyB", true},
      {"*A*B", "xxAyyBz", false},
      {"PAY*.NTX", "paymemb.ntx", true},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

TEST(DirectoryTest, ListsMatchingEntriesSortedWithSizes) {
  ScratchDir dir;
  ScratchDir::Put("members.dbf", "12345");
  ScratchDir::Put("PAYMENTS.DBF", "123");
  ScratchDir::Put("Letter.Let", "");
  ScratchDir::Put("m1.txt", "");
  ScratchDir::Put("M2.TXT", "");
  ScratchDir::Put(".hidden.dbf", "");
  ScratchDir::Put("Sub/inner.dbf", "1");
  struct Case {
    const char* pattern;
    bool dirs;
    const char* names;
  };
  // Sorting ignores case: m1, M2 and members order by '1' < '2' < 'e'. A directory prefix resolves
  // without regard to case, a drive letter is dropped, a trailing separator lists everything, and
  // a missing directory gives an empty list.
  const Case cases[] = {
      {"*.DBF", false, "members.dbf PAYMENTS.DBF"},
      {"m?.TXT", false, "m1.txt M2.TXT"},
      {"*.*", false, "Letter.Let m1.txt M2.TXT members.dbf PAYMENTS.DBF"},
      {"*.*", true, "Letter.Let m1.txt M2.TXT members.dbf PAYMENTS.DBF Sub/"},
      {"SUB\\*.dbf", false, "inner.dbf"},
      {"l:sub\\", false, "inner.dbf"},
      {"nothere\\*.*", false, ""},
      {"*.NTX", false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Names(ListDirectory(c.pattern, c.dirs)), c.names) << c.pattern;

  std::vector<DirEntry> dbfs = ListDirectory("*.dbf");
  ASSERT_EQ(dbfs.size(), 2u);
  // Sizes follow the sorted order: members.dbf holds 5 bytes, PAYMENTS.DBF 3.
  EXPECT_EQ(dbfs[0].size, 5);
  EXPECT_EQ(dbfs[1].size, 3);
  EXPECT_GT(dbfs[0].date, 0);
}

}  // namespace
}  // namespace varn::sys
