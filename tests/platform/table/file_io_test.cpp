#include "platform/table/file_io.h"

#include <gtest/gtest.h>

#include "platform/sys/path.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Names that differ only in case: the engine and every other layer open the
// same one of them for any spelling, the exact one when it exists and else
// the one that sorts first.
TEST(FileIoTest, NamesDifferingOnlyInCaseResolveToTheSameFileEverywhere) {
  TempDir dir;
  for (const char* name : {"people.dbf", "People.dbf", "PEOPLE.DBF", "people.DBT"}) {
    WriteFile(dir / name, name);
  }
  struct Case {
    const char* spelling;
    const char* ext;
    const char* file;
  };
  const Case cases[] = {
      {"people", ".DBF", "PEOPLE.DBF"},   {"PEOPLE", ".DBF", "PEOPLE.DBF"},
      {"People", ".dbf", "People.dbf"},   {"people.dbf", "", "people.dbf"},
      {"pEOPLE.dbf", "", "PEOPLE.DBF"},   {"PEOPLE.DBT", "", "people.DBT"},
      {"missing", ".DBF", "missing.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spelling);
    const std::string engine = ResolvePath(dir / c.spelling, c.ext);
    EXPECT_EQ(engine, dir / c.file);
    EXPECT_EQ(sys::ResolveDosPath(dir / (std::string(c.spelling) + c.ext)), engine);
    if (std::string(c.file) != "missing.DBF") {
      EXPECT_EQ(ReadFile(engine), c.file);
    }
  }
}

}  // namespace
}  // namespace varn::table
