/*
 * Tests ByteFile creation, writing, seeking and reading on names matched without regard to case.
 * Failures come back as host error numbers through error() rather than as exceptions, and moving a
 * ByteFile hands over the open file.
 */
#include "platform/sys/byte_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/sys/scratch_dir.h"

namespace varn::sys {
namespace {

using varn::testing::ScratchDir;

TEST(ByteFileTest, CreateWriteSeekReadRoundTrip) {
  ScratchDir dir;
  {
    ByteFile file = ByteFile::Create("Log.Txt");
    ASSERT_TRUE(file.is_open());
    EXPECT_EQ(file.Write("0123456789"), 10u);
    // Seek returns the new absolute offset: 10 - 4 = 6. The "AB" written next overwrites bytes 6
    // and 7.
    EXPECT_EQ(file.Seek(-4, SeekFrom::kEnd), 6);
    EXPECT_EQ(file.Write("AB"), 2u);
    EXPECT_EQ(file.Seek(2), 2);
    EXPECT_EQ(file.Read(3), "234");
    // Reading 3 bytes from offset 2 leaves the position at 5, so moving 1 from the current
    // position gives 6.
    EXPECT_EQ(file.Seek(1, SeekFrom::kCurrent), 6);
    EXPECT_EQ(file.Read(100), "AB89");  // short read at the end, not an error
    EXPECT_EQ(file.error(), 0);
    EXPECT_EQ(file.Read(1), "");
    EXPECT_EQ(file.error(), 0);
  }  // closed by the destructor
  EXPECT_EQ(ScratchDir::Get("Log.Txt"), "012345AB89");

  // "LOG.TXT" opens the existing "Log.Txt", and that spelling stays on disk.
  ByteFile again = ByteFile::Open("LOG.TXT", FileAccess::kReadWrite);
  ASSERT_TRUE(again.is_open());
  EXPECT_EQ(again.Seek(0, SeekFrom::kEnd), 10);
  EXPECT_EQ(again.Write("\r\n"), 2u);
  EXPECT_TRUE(again.Close());
  EXPECT_FALSE(again.is_open());
  EXPECT_EQ(ScratchDir::Get("Log.Txt"), "012345AB89\r\n");

  ByteFile recreated = ByteFile::Create("log.txt");  // empties the existing file
  EXPECT_TRUE(recreated.is_open());
  recreated.Close();
  EXPECT_EQ(ScratchDir::Get("Log.Txt"), "");
}

TEST(ByteFileTest, FailuresAreValuesWithTheHostErrorNumber) {
  ScratchDir dir;
  ScratchDir::Put("RO.TXT", "x");
  ByteFile missing = ByteFile::Open("missing.dbf");
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(missing.error(), ENOENT);
  EXPECT_EQ(missing.Read(1), "");
  // A read on a file that never opened returns nothing and records EBADF.
  EXPECT_EQ(missing.error(), EBADF);

  ByteFile read_only = ByteFile::Open("ro.txt", FileAccess::kRead);
  ASSERT_TRUE(read_only.is_open());
  EXPECT_EQ(read_only.Write("y"), 0u);
  EXPECT_NE(read_only.error(), 0);
  // A negative absolute offset returns -1 and sets EINVAL.
  EXPECT_EQ(read_only.Seek(-5), -1);
  EXPECT_EQ(read_only.error(), EINVAL);

  // The backslash acts as a path separator, so a missing directory gives ENOENT.
  ByteFile no_dir = ByteFile::Create("nodir\\x.txt");
  EXPECT_FALSE(no_dir.is_open());
  EXPECT_EQ(no_dir.error(), ENOENT);

  ByteFile moved = std::move(read_only);  // ownership moves, the file stays open once
  EXPECT_TRUE(moved.is_open());
  // The moved-from object reports closed, so only one owner closes the file.
  EXPECT_FALSE(read_only.is_open());
}

}  // namespace
}  // namespace varn::sys
