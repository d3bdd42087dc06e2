/*
 * Checks the NTX key encoders against fixed expectations: number text formatting, numeric keys and
 * their decoding, and character, logical and date keys. Numeric and date keys must also sort by
 * value when compared byte by byte.
 */
#include "platform/table/ntx/key_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sys/date.h"

namespace varn::ntx {
namespace {

TEST(NtxKeyEncodingTest, FormatsNumbersLikeStr) {
  struct Case {
    double v;
    int w, d;
    const char* text;
  };
  // Rounding is half away from zero (2.5 gives "3", -2.5 gives " -3"). Text that does not fit the
  // width becomes all asterisks, as 99999.995 rounding to 100000.00 (nine characters in width 8).
  // -0.001 at two decimals prints without a minus sign. Width 1 with two decimals drops the
  // decimals and gives "4".
  const Case cases[] = {
      {5, 10, 0, "         5"},
      {-5, 10, 0, "        -5"},
      {12.345, 6, 2, " 12.35"},
      {2.5, 3, 0, "  3"},
      {-2.5, 3, 0, " -3"},
      {1234, 3, 0, "***"},
      {-100, 3, 0, "***"},
      {99999.995, 8, 2, "********"},
      {-0.001, 5, 2, " 0.00"},
      {-0.5, 5, 1, " -0.5"},
      {0.5, 3, 0, "  1"},
      {0, 8, 2, "    0.00"},
      {1e300, 10, 0, "**********"},
      {0.05, 4, 1, " 0.1"},
      {7.249, 8, 2, "    7.25"},
      {123456789012.0, 12, 0, "123456789012"},
      {3.7, 1, 2, "4"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatNumber(c.v, c.w, c.d), c.text) << c.v << " " << c.w << "," << c.d;
}

TEST(NtxKeyEncodingTest, NumericKeysMatchTheStoredForm) {
  struct Case {
    double v;
    int w, d;
    const char* key;
  };
  const Case cases[] = {
      {5, 8, 2, "00005.00"},     {1234.56, 8, 2, "01234.56"}, {-12.5, 8, 2, ",,,+*.',"},
      {-0.25, 8, 2, ",,,,,.*'"}, {0, 8, 2, "00000.00"},       {-12, 6, 0, ",,,,+*"},
      {1002, 6, 0, "001002"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumericKey(c.v, c.w, c.d), c.key) << c.v;
    // Each key must decode back to exactly the value it was built from.
    EXPECT_DOUBLE_EQ(DecodeNumericKey(c.key), c.v) << c.key;
  }
  char blank[] = "        ";
  // A blank field converts in place to the key of zero.
  EncodeNumericText(blank, 8, 2);
  EXPECT_EQ(std::string(blank), "00000.00");
  char field[] = "  -12.50";
  // Stored field text with leading blanks must give the same key as NumericKey(-12.5, 8, 2).
  EncodeNumericText(field, 8, 2);
  EXPECT_EQ(std::string(field), ",,,+*.',");
}

// Byte order of the keys must be numeric order, negatives and decimals included.
TEST(NtxKeyEncodingTest, NumericAndDateKeysSortInValueOrder) {
  std::vector<double> values = {-9999.99, -1000, -12.5, -12.25, -1,   -0.25, 0,
                                0.01,     0.25,  1,     12.25,  12.5, 1000,  9999.99};
  std::vector<std::string> keys;
  for (double v : values) keys.push_back(NumericKey(v, 8, 2));
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  // No two neighbours are equal, so the sorted order is strict and distinct values get distinct
  // keys.
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());

  std::vector<int32_t> days = {0, sys::DayNumber(1899, 12, 31), sys::DayNumber(1999, 12, 31),
                               sys::DayNumber(2000, 1, 1), sys::DayNumber(2026, 12, 12)};
  std::vector<std::string> dates;
  for (int32_t d : days) dates.push_back(DateKey(d));
  // Day number 0 gives an all-blank key, which sorts before every dated key.
  EXPECT_EQ(dates[0], "        ");
  EXPECT_EQ(dates[4], "20261212");
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
}

TEST(NtxKeyEncodingTest, CharacterAndLogicalKeys) {
  EXPECT_EQ(CharacterKey("Carl", 6), "Carl  ");
  // Longer text is cut to the key width, and shorter text is padded with blanks.
  EXPECT_EQ(CharacterKey("Carlsson", 4), "Carl");
  EXPECT_EQ(LogicalKey(true), "T");
  EXPECT_EQ(LogicalKey(false), "F");
}

}  // namespace
}  // namespace varn::ntx
