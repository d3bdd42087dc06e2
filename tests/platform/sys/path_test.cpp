#include "platform/sys/path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "platform/sys/scratch_dir.h"

namespace varn::sys {
namespace {

using varn::testing::ScratchDir;

// The absolute DOS spelling of a host path: upper case, backslashes, a drive.
std::string AsDosAbsolute(const std::string& host) {
  std::string dos = "C:" + host;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  std::transform(dos.begin(), dos.end(), dos.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return dos;
}

TEST(PathTest, FindsExistingFilesInAnyCase) {
  ScratchDir dir;
  ScratchDir::Put("PAYMENTS.NTX", "");
  ScratchDir::Put("VARN/MENU.BAT", "");
  ScratchDir::Put("Data/Sub/Notes.txt", "");
  ScratchDir::Put("dup.txt", "");
  ScratchDir::Put("DUP.TXT", "");
  struct Case {
    const char* dos;
    const char* host;
  };
  const Case cases[] = {
      {"payments.ntx", "PAYMENTS.NTX"},
      {"varn\\menu.bat", "VARN/MENU.BAT"},
      {"Varn/Menu.Bat", "VARN/MENU.BAT"},
      {".\\varn\\\\menu.bat", "./VARN/MENU.BAT"},
      {"L:varn\\MENU.bat", "VARN/MENU.BAT"},
      {"DATA\\SUB\\NOTES.TXT", "Data/Sub/Notes.txt"},
      {"data\\sub\\", "Data/Sub/"},
      {"l:", "."},
      // Missing components keep the spelling the program used.
      {"varn\\New.Txt", "VARN/New.Txt"},
      {"nothere\\Deeper\\X.DBF", "nothere/Deeper/X.DBF"},
      // An exact match wins over other case variants; otherwise the first by byte order.
      {"dup.txt", "dup.txt"},
      {"Dup.Txt", "DUP.TXT"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveDosPath(c.dos), c.host) << c.dos;

  // An absolute name with a drive letter, all upper case, reaches the same file.
  EXPECT_EQ(ResolveDosPath(AsDosAbsolute(dir.path()) + "\\varn\\menu.bat"),
            dir.path() + "/VARN/MENU.BAT");
}

TEST(PathTest, SyntaxAndSplitting) {
  EXPECT_EQ(DosToHostSyntax("L:\\VARNMEM\\"), "/VARNMEM/");
  EXPECT_EQ(DosToHostSyntax("a\\b.txt"), "a/b.txt");
  EXPECT_EQ(DosToHostSyntax("1:\\x"), "1:/x");  // not a drive letter
  SplitPath split = SplitHostPath("/VARN/MENU.BAT");
  EXPECT_EQ(split.directory, "/VARN/");
  EXPECT_EQ(split.name, "MENU.BAT");
  EXPECT_EQ(SplitHostPath("X.DBF").directory, "");
  EXPECT_TRUE(EqualsIgnoringCase("Menu.Bat", "MENU.BAT"));
  EXPECT_FALSE(EqualsIgnoringCase("MENU.BAT", "MENU.BA"));
}

}  // namespace
}  // namespace varn::sys
