/*
 * Checks colour-pair parsing and the colour state that keeps one attribute per comma-separated
 * slot. ParseColourPart turns one "fg/bg" part into an attribute byte, which AttrToPair renders
 * back in a normalized spelling. ColourState::Set applies a whole setting and returns the text
 * that was set before.
 */
#include "platform/term/colour.h"

#include <gtest/gtest.h>

namespace varn::term {
namespace {

TEST(ColourTest, PartsParseToAttributes) {
  struct Case {
    const char* part;
    const char* pair;  // rendered back
  };
  // Parts are read without regard to case, and the rendering reorders them: "*W+" comes back as
  // "W+*" and "GR" as "RG".
  const Case cases[] = {
      {"W+/N", "W+/N"},     {"n/w", "N/W"},     {"W+*/R", "W+*/R"}, {"*W+/R", "W+*/R"},
      {"BR+*/n", "BR+*/N"}, {"RG+/n", "RG+/N"}, {"GR/B", "RG/B"},   {"bg/n", "BG/N"},
      {"N*/W", "N*/W"},     {"W/N*", "W*/N"},   {"I", "N/W"},       {"X", "N/N"},
      {"U", "B/N"},
  };
  for (const Case& c : cases) {
    uint8_t a = 0;
    ASSERT_TRUE(ParseColourPart(c.part, 0x07, &a)) << c.part;
    EXPECT_EQ(AttrToPair(a), c.pair) << c.part;
  }
  // The byte is preset to a distinctive value to show that a failed parse leaves the output
  // untouched.
  uint8_t a = 0x1E;
  EXPECT_FALSE(ParseColourPart("Q/N", 0x07, &a));
  EXPECT_EQ(a, 0x1E);
}

TEST(ColourTest, EmptyPartsKeepThePreviousValue) {
  ColourState s;
  EXPECT_EQ(s.Set("W+/N,N/W,N/W,,N/W"), "W/N,N/W,N/N,N/N,N/W");
  EXPECT_EQ(AttrToPair(s.standard()), "W+/N");
  EXPECT_EQ(AttrToPair(s.enhanced()), "N/W");
  // Set returns the previous setting exactly as it was given, including its empty part.
  EXPECT_EQ(s.Set("R/B"), "W+/N,N/W,N/W,,N/W");
  EXPECT_EQ(AttrToPair(s.standard()), "R/B");
  EXPECT_EQ(AttrToPair(s.enhanced()), "N/W");  // kept
  s.Set(",W+/R");
  EXPECT_EQ(AttrToPair(s.standard()), "R/B");
  EXPECT_EQ(AttrToPair(s.enhanced()), "W+/R");
  EXPECT_EQ(s.text(), ",W+/R");
  // Only one side given: the other side stays.
  s.Set("G");
  // "G" gives only the foreground, so the background B is kept from the earlier "R/B".
  EXPECT_EQ(AttrToPair(s.standard()), "G/B");
}

}  // namespace
}  // namespace varn::term
