// Damaged tables, memo pointers and memory-variable files, generated from one
// sound file by changing a few bytes: every kind gives the named error (or,
// for a date, the empty value), nothing crashes, and no byte is written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/table/mem_file.h"
#include "platform/table/work_area.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const int32_t kToday = sys::DayNumber(2024, 3, 15);
// Three fields: a header of 32 * 4 + 2 bytes, records of 1 + 10 + 8 + 10.
constexpr size_t kHeader = 130, kRecord = 29, kMemoField = 1 + 10 + 8;

std::string Base(const TempDir& dir) {
  const std::string path = dir / "BASE.DBF";
  WorkArea::Create(path, {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}, {"NOTE", 'M', 10, 0}},
                   kToday);
  bool net = false;
  OpenOptions exclusive;
  exclusive.exclusive = true;
  auto t = WorkArea::Open(path, exclusive, kToday, &net);
  for (const char* name : {"ABLE", "BAKER", "CHARLIE"}) {
    t->AppendBlank();
    t->PutString(0, name);
    t->PutNumber(1, 12.5);
    t->PutMemo(2, std::string("note of ") + name);
  }
  t.reset();
  return ReadFile(path);
}

// Opens the table and reads every record and memo.
void ReadAll(const std::string& path) {
  bool net = false;
  auto t = WorkArea::Open(path, OpenOptions{}, kToday, &net);
  ASSERT_TRUE(t);
  for (t->GoTop(); !t->Eof(); t->Skip()) t->GetMemo(2);
}

TEST(DamageTest, DamagedTablesAndMemoPointersGiveNamedErrors) {
  TempDir dir;
  const std::string good = Base(dir);
  const std::string memo = ReadFile(dir / "BASE.DBT");
  const size_t record2 = kHeader + kRecord;
  const struct {
    const char* what;
    size_t offset;
    std::string bytes;
  } cases[] = {
      // 32 * (n + 1) + 1 is a valid length, but here record 1 would start on
      // the header's filler byte.
      {"header length one short", 8, std::string("\x81\x00", 2)},
      {"header length one long", 8, std::string("\x83\x00", 2)},
      {"header length a descriptor long", 8, std::string("\xa2\x00", 2)},
      {"record 1 without a deletion flag", kHeader, "X"},
      {"negative memo block", record2 + kMemoField, "        -5"},
      {"memo block past 32 bits", record2 + kMemoField, "4294967296"},
      {"memo block with a letter", record2 + kMemoField, "       1a2"},
      {"memo block past the memo file", record2 + kMemoField, "       999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes.replace(c.offset, c.bytes.size(), c.bytes);
    const std::string path = dir / "BAD.DBF";
    WriteFile(path, bytes);
    WriteFile(dir / "BAD.DBT", memo);
    try {
      ReadAll(path);
      ADD_FAILURE() << "no error";
    } catch (const sys::RunError& e) {
      EXPECT_EQ(e.kind(), sys::ErrorKind::kDatabase) << e.description();
      EXPECT_TRUE(e.subject() == path || e.subject() == dir / "BAD.DBT") << e.subject();
    }
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(ReadFile(dir / "BAD.DBT"), memo);
  }
}

// A stored date outside the calendar (or not a number) reads as the empty
// date, as an invalid date in a table does; the conversion never sees it.
TEST(DamageTest, MemDatesOutsideTheCalendarReadAsEmpty) {
  TempDir dir;
  expr::VariableStore vars;
  vars.Set("D_DAY", expr::Value::Date(sys::DayNumber(2024, 3, 15)));
  SaveMemFile(vars, dir / "DAYS.MEM", "D_*");
  const std::string good = ReadFile(dir / "DAYS.MEM");
  const double cases[] = {1e300,
                          -1e300,
                          -1,
                          4e9,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          1721425.0};
  for (double day : cases) {
    SCOPED_TRACE(day);
    std::string bytes = good;
    std::memcpy(&bytes[32], &day, 8);
    WriteFile(dir / "BAD.MEM", bytes);
    expr::VariableStore back;
    ASSERT_EQ(LoadMemFile(back, dir / "BAD.MEM"), 1);
    EXPECT_EQ(back.GetDate("D_DAY"), 0);
  }
}

}  // namespace
}  // namespace varn::table
