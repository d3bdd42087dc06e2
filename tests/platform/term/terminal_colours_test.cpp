#include "platform/term/terminal_colours.h"

#include <gtest/gtest.h>

#include "platform/term/colour.h"

namespace varn::term {
namespace {

struct ModeCase {
  ColourMode mode;
  const char* name;
  int max_pairs;  // what the terminal must offer besides pair 0
};

// Every one of the 256 attributes gets a pair other than the terminal's
// default pair 0, and that pair's colours are the attribute's own.
TEST(TerminalColours, EveryAttributeHasExplicitColours) {
  for (const ModeCase& m : {ModeCase{ColourMode::kEight, "eight", 63},
                            ModeCase{ColourMode::kSixteen, "sixteen", 128}}) {
    EXPECT_EQ(PairsUsed(m.mode), m.max_pairs) << m.name;
    int blanks = 0;
    for (int a = 0; a < 256; ++a) {
      const uint8_t attr = static_cast<uint8_t>(a);
      const std::string what = std::string(m.name) + " " + AttrToPair(attr);
      const TerminalCell cell = MapAttribute(attr, m.mode);
      ASSERT_GE(cell.pair, 1) << what;
      ASSERT_LE(cell.pair, PairsUsed(m.mode)) << what;
      EXPECT_EQ(cell.blink, (attr & kAttrBlink) != 0) << what;
      EXPECT_FALSE(cell.reverse) << what;
      const PairColours c = ColoursOfPair(cell.pair, m.mode);
      EXPECT_EQ(c.bg, (attr >> 4) & 7) << what;
      if (cell.blank) {
        ++blanks;
        continue;
      }
      if (m.mode == ColourMode::kSixteen) {
        EXPECT_EQ(c.fg, attr & 0x0F) << what;
        EXPECT_FALSE(cell.bold) << what;
      } else {
        EXPECT_EQ(c.fg, attr & 7) << what;
        EXPECT_EQ(cell.bold, (attr & kAttrBright) != 0) << what;
      }
    }
    // Eight colours: only white on white (bright or not, blinking or not)
    // goes without a pair of its own.
    EXPECT_EQ(blanks, m.mode == ColourMode::kEight ? 4 : 0) << m.name;
  }
}

}  // namespace
}  // namespace varn::term
