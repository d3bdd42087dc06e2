/*
 * Checks Transform on numbers, text, dates, logicals and empty values through picture masks and @
 * functions. It also checks that ParsePicture splits the function letters, scroll width and mask,
 * and that AcceptMaskChar and IsMaskPosition judge typed characters. Each test is a table of cases
 * run in a loop, with the case printed when it fails.
 */
#include "platform/expr/picture.h"

#include <gtest/gtest.h>

#include "platform/sys/date.h"

namespace varn::expr {
namespace {

TEST(PictureTest, NumericTemplates) {
  struct Case {
    const char* picture;
    double value;
    const char* expected;
  };
  // Overflow turns every digit position into '*' and keeps the literals: 12345678 needs 8 integer
  // digits but "9999999.99" has 7, so the result is "*******.**". A minus sign takes a digit
  // position, so -50 fits "999" but -500 does not. Values are rounded to the positions shown, so
  // 1234.56 under a mask with no decimals gives 1,235.
  const Case cases[] = {
      {"9999999.99", 1234.5, "   1234.50"},
      {"9999999.99", -1234.5, "  -1234.50"},
      {"9999999.99", 12345678, "*******.**"},
      {"9999999.99", 0.005, "      0.01"},
      {"999,999,999", 1234567, "  1,234,567"},
      {"999,999,999", -1234, "     -1,234"},
      {"999,999,999", 1234.56, "      1,235"},
      {"999,999,999", 1234567890, "***********"},
      {"999,999,999", -123456789, "***********"},
      {"999,999,999", 0, "          0"},
      {"999,999,999.99", 1234567.891, "  1,234,567.89"},
      {"9,999,999", -123, "     -123"},
      {"999", -5, " -5"},
      {"999", -50, "-50"},
      {"999", -500, "***"},
      {"999", 1000, "***"},
      {"99", 7, " 7"},
      {"9", 10, "*"},
      {"9.99", -0.5, "*.**"},
      {".99", 0.5, ".50"},
      {"@Z 999", 0, "   "},
      {"@E 999,999.99", 1234.5, "  1.234,50"},
      {"@( 999", -5, "( 5)"},
      {"@B 999", 5, "5  "},
      {"@!", 5, "         5.00"},
      {"$$$,$$$", 1234, "$$1,234"},
      {"999-999", 123456, "123-456"},
  };
  for (const Case& c : cases) {
    // Every case uses the same two-argument Number, so the "@!" case shows the default width of 13
    // characters with two decimals.
    EXPECT_EQ(Transform(Value::Number(c.value, 2), c.picture), c.expected)
        << c.picture << " " << c.value;
  }
  // Without a template the number keeps its own width.
  EXPECT_EQ(Transform(Value::Number(12.5, 12, 1), ""), "        12.5");
  // "@Z" blanks only a zero. A nonzero value with no mask after it keeps its own width of 10.
  EXPECT_EQ(Transform(Value::Number(1234.5, 10, 2), "@Z"), "   1234.50");
}

TEST(PictureTest, TextDatesAndLogicals) {
  struct Case {
    Value value;
    const char* picture;
    const char* expected;
  };
  const int32_t d = sys::DayNumber(2026, 12, 31);
  // Without @R, a mask literal replaces the source character at its position: "123456" under
  // "999-999" loses the '4' and pads the end with a space. With @R the literal is inserted
  // instead. Short text is padded to the mask length, long text is cut to it, and a scroll width
  // never shortens the text.
  const Case cases[] = {
      {Value::Character("abc def"), "@!", "ABC DEF"},
      {Value::Character("abc def"), "@KS12", "abc def"},
      {Value::Character("abc def"), "@!S30 ", "ABC DEF"},
      {Value::Character("abc def"), "@S3", "abc def"},
      {Value::Character("123456"), "@R 999-999", "123-456"},
      {Value::Character("123456"), "999-999", "123-56 "},
      {Value::Character("abcdef"), "XXXX", "abcd"},
      {Value::Character("abcdef"), "!!!", "ABC"},
      {Value::Character("ab"), "XXXX", "ab  "},
      {Value::Character("abcdefghijkl"), "XXXXX-XXXXXX", "abcde-ghijkl"},
      {Value::Character("ab"), "@! !X", "AB"},
      {Value::Character(""), "@!", ""},
      {Value::Date(d), "", "12/31/26"},
      {Value::Date(0), "", "  /  /  "},
      {Value::Date(d), "@E", "31/12/26"},
      {Value::Logical(true), "Y", "Y"},
      {Value::Logical(false), "Y", "N"},
      {Value::Logical(true), "", "T"},
      {Value::Logical(false), "L", "F"},
      {Value(), "XX", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Transform(c.value, c.picture), c.expected)
        << c.value.DebugString() << " " << c.picture;
  }
}

TEST(PictureTest, ParsesFunctionsAndChecksEntry) {
  // Function letters run up to the first space. S takes the digits that follow as the scroll
  // width, and everything after the space is the mask.
  Picture p = ParsePicture("@!KS30 XX9");
  EXPECT_TRUE(p.upper);
  EXPECT_TRUE(p.clear_on_key);
  EXPECT_EQ(p.scroll_width, 30);
  EXPECT_EQ(p.mask, "XX9");
  EXPECT_EQ(ParsePicture("@KS12").scroll_width, 12);
  EXPECT_EQ(ParsePicture("9999").mask, "9999");
  // An S with no digits gives a scroll width of 0.
  EXPECT_EQ(ParsePicture("@S").scroll_width, 0);

  struct Entry {
    char mask;
    bool upper;
    char typed;
    bool ok;
    char stored;
  };
  // '!' always upper-cases, and 'X' upper-cases only when upper is set. 'Y' takes y and stores Y
  // but rejects t, 'L' stores t as T, and a literal such as '-' accepts nothing.
  const Entry entries[] = {
      {'9', false, '5', true, '5'}, {'9', false, 'a', false, 0},  {'#', false, '-', true, '-'},
      {'A', false, 'b', true, 'b'}, {'A', false, '1', false, 0},  {'N', false, '1', true, '1'},
      {'X', true, 'q', true, 'Q'},  {'!', false, 'q', true, 'Q'}, {'Y', false, 'y', true, 'Y'},
      {'Y', false, 't', false, 0},  {'L', false, 't', true, 'T'}, {'-', false, 'a', false, 0},
  };
  for (const Entry& e : entries) {
    char stored = 0;
    EXPECT_EQ(AcceptMaskChar(e.mask, e.upper, e.typed, &stored), e.ok) << e.mask << e.typed;
    // Rejected entries list 0 as the stored character, so stored is checked only for accepted
    // ones.
    if (e.ok) {
      EXPECT_EQ(stored, e.stored) << e.mask << e.typed;
    }
  }
  EXPECT_TRUE(IsMaskPosition('9'));
  EXPECT_FALSE(IsMaskPosition(','));
  EXPECT_FALSE(IsMaskPosition('-'));
}

}  // namespace
}  // namespace varn::expr
