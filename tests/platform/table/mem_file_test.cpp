#include "platform/table/mem_file.h"

#include <gtest/gtest.h>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using expr::Value;
using testing::Fixture;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

std::string Pattern300() {
  const std::string cycle = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string s;
  while (s.size() < 300) s += cycle;
  return s.substr(0, 300);
}

TEST(MemFileTest, ReadsTheOtherToolsFilesAndWritesThemBackIdentically) {
  TempDir dir;
  expr::VariableStore vars;
  EXPECT_EQ(LoadMemFile(vars, Fixture("FIXT1.MEM")), 12);
  const struct {
    const char* name;
    Value value;
  } expected[] = {
      {"MC_EMPTY", Value::Character("")},
      {"MC_SHORT", Value::Character("Hello, Club!")},
      {"MC_LONG", Value::Character(Pattern300())},
      {"MN_INT", Value::Number(42)},
      {"MN_DEC2", Value::Number(1234.56, 2)},
      {"MN_NEG", Value::Number(-17.25, 2)},
      {"MN_LARGE", Value::Number(9876543210.0)},
      {"MN_ZERO", Value::Number(0)},
      {"MD_DATE", Value::Date(sys::DayNumber(2023, 7, 4))},
      {"MD_EMPTY", Value::Date(0)},
      {"ML_TRUE", Value::Logical(true)},
      {"ML_FALSE", Value::Logical(false)},
  };
  for (const auto& e : expected) {
    ASSERT_TRUE(vars.Has(e.name)) << e.name;
    EXPECT_TRUE(vars.Get(e.name).SameAs(e.value))
        << e.name << " " << vars.Get(e.name).DebugString();
  }
  EXPECT_EQ(vars.Get("MN_DEC2").width(), 13);
  // Saved in the order read, the bytes come out the same.
  EXPECT_EQ(SaveMemFile(vars, dir / "fixt1.mem", "M*"), 12);
  EXPECT_EQ(ReadFile(dir / "fixt1.mem"), ReadFile(Fixture("FIXT1.MEM")));

  expr::VariableStore config;
  LoadMemFile(config, Fixture("CONFIG.MEM"));
  EXPECT_EQ(config.GetNumber("BIGNEG"), -1234567.891);
  EXPECT_EQ(config.GetDate("YEAR2K"), sys::DayNumber(2000, 2, 29));
  EXPECT_EQ(config.GetText("CLUBNAME"), "Riverside Amateur Astronomers");
}

TEST(MemFileTest, SavesByPatternAndLoadsAdditively) {
  TempDir dir;
  expr::VariableStore vars;
  vars.Set("D_EMPTY", Value::Character(""));
  vars.Set("D_LONG", Value::Character(Pattern300()));
  vars.Set("D_NEG", Value::Number(-1234.5, 2));
  vars.Set("D_LARGE", Value::Number(123456789012.0));
  vars.Set("D_DATE", Value::Date(sys::DayNumber(1999, 12, 31)));
  vars.Set("D_NODATE", Value::Date(0));
  vars.Set("D_YES", Value::Logical(true));
  vars.Set("DA_START", Value::Date(sys::DayNumber(2024, 1, 1)));
  vars.Set("INVOICE", Value::Number(17));
  EXPECT_EQ(SaveMemFile(vars, dir / "set.cfg", "D_*"), 7);
  EXPECT_EQ(SaveMemFile(vars, dir / "inv.cfg", "INVOICE"), 1);

  expr::VariableStore back;
  back.Set("D_NEG", Value::Number(5));        // overwritten
  back.Set("D_KEPT", Value::Character("x"));  // not in the file: stays
  EXPECT_EQ(LoadMemFile(back, dir / "set.cfg"), 7);
  vars.ForEachMatching("D_*", [&](const std::string& name, const Value& v) {
    EXPECT_TRUE(back.Get(name).SameAs(v)) << name << " " << back.Get(name).DebugString();
  });
  EXPECT_EQ(back.GetText("D_KEPT"), "x");
  EXPECT_FALSE(back.Has("DA_START"));
  EXPECT_FALSE(back.Has("INVOICE"));
  EXPECT_EQ(back.Get("D_NEG").decimals(), 2);
}

TEST(MemFileTest, DamagedFileChangesNothing) {
  TempDir dir;
  const std::string good = ReadFile(Fixture("FIXT1.MEM"));
  std::string bad_type = good;
  bad_type[40 + 11] = 'X';  // second variable
  const std::string cases[] = {good.substr(0, 50), bad_type, good.substr(0, 391 + 40)};
  for (const std::string& bytes : cases) {
    WriteFile(dir / "bad.mem", bytes);
    expr::VariableStore vars;
    EXPECT_THROW(LoadMemFile(vars, dir / "bad.mem"), sys::RunError);
    EXPECT_EQ(vars.size(), 0u);
  }
  expr::VariableStore vars;
  EXPECT_THROW(LoadMemFile(vars, dir / "missing.mem"), sys::RunError);
}

}  // namespace
}  // namespace varn::table
