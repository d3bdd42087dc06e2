/*
 * Checks that day numbers round-trip through DTOS text, MM/DD/YY text and year-month-day fields.
 * Blank, impossible or malformed dates map to day 0, and blank texts are what day 0 turns back
 * into.
 */
#include "platform/sys/date.h"

#include <gtest/gtest.h>

namespace varn::sys {
namespace {

TEST(DateTest, RoundTripsAcrossMonthAndYearEnds) {
  struct Case {
    int y, m, d;
    const char* dtos;
    const char* mdy;
  };
  const Case cases[] = {
      {2026, 12, 31, "20261231", "12/31/26"},
      {2027, 1, 1, "20270101", "01/01/27"},
      {2024, 2, 29, "20240229", "02/29/24"},
      {1999, 3, 1, "19990301", "03/01/99"},
  };
  for (const Case& c : cases) {
    int32_t j = DayNumber(c.y, c.m, c.d);
    ASSERT_GT(j, 0) << c.dtos;
    EXPECT_EQ(ToDtos(j), c.dtos);
    EXPECT_EQ(ToMdy(j), c.mdy);
    EXPECT_EQ(FromDtos(c.dtos), j);
    Ymd back = FromDayNumber(j);
    // Folding the fields into one number compares all three with a single expectation.
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, c.y * 10000 + c.m * 100 + c.d);
  }
  EXPECT_EQ(DayNumber(2027, 1, 1) - DayNumber(2026, 12, 31), 1);
  // An impossible date gives 0, the same value the blank texts use.
  EXPECT_EQ(DayNumber(2023, 2, 29), 0);
  EXPECT_EQ(DayNumber(1970, 1, 1), 2440588);         // the JDN memory files store
  EXPECT_EQ(DayOfWeek(DayNumber(2026, 12, 12)), 6);  // a Saturday
}

TEST(DateTest, EmptyAndMalformedTexts) {
  EXPECT_EQ(ToDtos(0), "        ");
  EXPECT_EQ(ToMdy(0), "  /  /  ");
  EXPECT_EQ(FromDtos("        "), 0);
  EXPECT_EQ(FromDtos("20231301"), 0);
  EXPECT_EQ(FromMdy("  /  /  "), 0);
  EXPECT_EQ(FromMdy("02/30/24"), 0);
  EXPECT_EQ(FromMdy("12/12/26"), DayNumber(2026, 12, 12));
  // Without a second argument, 26 lands in 2026 and 50 in 1950. Passing 1900 puts 26 in 1926, and
  // a four-digit year is taken as it stands.
  EXPECT_EQ(FromMdy("12/12/50"), DayNumber(1950, 12, 12));
  EXPECT_EQ(FromMdy("12/12/26", 1900), DayNumber(1926, 12, 12));
  EXPECT_EQ(FromMdy("12/12/2026"), DayNumber(2026, 12, 12));
}

}  // namespace
}  // namespace varn::sys
