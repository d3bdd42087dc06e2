/*
 * Tests host-file helpers that take DOS-style names: status queries, erase and rename that refuse
 * to overwrite another file, and whole-file reads and writes that keep every byte and the existing
 * spelling of a name. Error results compare against std::errc, and an empty result, tested as
 * false, means success.
 */
#include "platform/sys/files.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>

#include "platform/sys/date.h"
#include "platform/sys/scratch_dir.h"

namespace varn::sys {
namespace {

using varn::testing::ScratchDir;

// tm_isdst = -1 lets mktime work out daylight saving, so the local time reads back exactly as
// 13:05:09.
void SetLocalMtime(const char* path, int y, int mo, int d, int h, int mi, int s) {
  std::tm tm{};
  tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d;
  tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s, tm.tm_isdst = -1;
  timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
  ASSERT_EQ(::utimes(path, times), 0);
}

TEST(FilesTest, StatusOfFilesDirectoriesAndMissingNames) {
  ScratchDir dir;
  ScratchDir::Put("VARN/MENU.BAT", "@echo off\r\n");
  SetLocalMtime("VARN/MENU.BAT", 1996, 2, 29, 13, 5, 9);

  EXPECT_TRUE(FileExists("varn\\menu.bat"));
  EXPECT_EQ(FileSize("Varn\\Menu.Bat"), 11);
  EXPECT_EQ(FileDate("VARN\\MENU.BAT"), DayNumber(1996, 2, 29));
  std::optional<FileStatus> status = StatFile("varn\\menu.bat");
  ASSERT_TRUE(status);
  EXPECT_EQ(status->TimeText(), "13:05:09");
  EXPECT_FALSE(status->directory);

  EXPECT_TRUE(IsDirectory("varn"));
  // A drive prefix and a trailing backslash are accepted.
  EXPECT_TRUE(IsDirectory("L:VARN\\"));
  EXPECT_FALSE(IsDirectory("varn\\menu.bat"));
  // Directories are not files: FileExists is false and FileSize is -1, the same as for a missing
  // name.
  EXPECT_FALSE(FileExists("varn"));  // a directory is not a file
  EXPECT_EQ(FileSize("varn"), -1);

  EXPECT_FALSE(FileExists("nothere.dbf"));
  EXPECT_EQ(FileSize("nothere.dbf"), -1);
  EXPECT_EQ(FileDate("nothere.dbf"), 0);
  EXPECT_FALSE(IsDirectory("nothere"));
  EXPECT_FALSE(StatFile(""));
}

TEST(FilesTest, EraseAndRenameNeverDestroyAnotherFile) {
  ScratchDir dir;
  ScratchDir::Put("A.TXT", "a");
  ScratchDir::Put("B.TXT", "b");
  ScratchDir::Put("SUB/keep", "");

  // Renaming onto an existing file fails with file_exists and leaves both files untouched.
  EXPECT_EQ(RenameFile("a.txt", "b.txt"), std::errc::file_exists);
  EXPECT_EQ(ScratchDir::Get("A.TXT"), "a");
  EXPECT_EQ(ScratchDir::Get("B.TXT"), "b");

  EXPECT_FALSE(RenameFile("a.txt", "sub\\Moved.Txt"));
  EXPECT_EQ(ScratchDir::Get("SUB/Moved.Txt"), "a");
  // A rename that changes only the case is allowed and changes the spelling on disk.
  EXPECT_FALSE(RenameFile("SUB\\MOVED.TXT", "sub\\moved.txt"));  // a new spelling of itself
  EXPECT_EQ(ScratchDir::Get("SUB/moved.txt"), "a");
  EXPECT_EQ(RenameFile("gone.txt", "x.txt"), std::errc::no_such_file_or_directory);

  // EraseFile refuses a directory.
  EXPECT_EQ(EraseFile("sub"), std::errc::is_a_directory);
  EXPECT_FALSE(EraseFile("b.TXT"));
  EXPECT_FALSE(FileExists("B.TXT"));
  EXPECT_EQ(EraseFile("b.txt"), std::errc::no_such_file_or_directory);
}

TEST(FilesTest, WholeFileRoundTripKeepsEveryByteAndTheExistingSpelling) {
  ScratchDir dir;
  // The explicit length of 29 keeps the embedded NUL, which a plain C-string constructor would
  // stop at.
  const std::string data("line 1\r\nnul \0 eof \x1a high \xfe\r\n", 29);
  ScratchDir::Put("NOTES.TXT", "old content that is longer than the new one, to be cut");
  EXPECT_FALSE(WriteWholeFile("notes.txt", data));
  EXPECT_EQ(ScratchDir::Get("NOTES.TXT"), data);
  // Writing "notes.txt" replaces the existing NOTES.TXT in place and cuts off its longer old
  // content.
  EXPECT_EQ(ScratchDir::Get("notes.txt"), "<missing>");  // no second file
  EXPECT_EQ(ReadWholeFile("Notes.Txt"), data);

  EXPECT_FALSE(WriteWholeFile("New.Txt", ""));
  EXPECT_EQ(ScratchDir::Get("New.Txt"), "");
  EXPECT_EQ(ReadWholeFile("missing.txt"), std::nullopt);
  // A missing directory makes the write return a nonzero error.
  EXPECT_TRUE(WriteWholeFile("nodir\\x.txt", "x"));
}

}  // namespace
}  // namespace varn::sys
