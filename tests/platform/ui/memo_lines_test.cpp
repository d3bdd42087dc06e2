#include "platform/ui/memo_lines.h"

#include <gtest/gtest.h>

#include <ostream>

namespace varn::ui {
namespace {

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "[" + l + "]";
  return out;
}

struct WrapCase {
  std::string text;
  int width;
  int tab;
  std::string lines;  // each line in brackets
};

std::ostream& operator<<(std::ostream& os, const WrapCase& c) {
  return os << '"' << c.text << "\" width " << c.width << " tab " << c.tab;
}

class MemoLinesTest : public testing::TestWithParam<WrapCase> {};

TEST_P(MemoLinesTest, SplitsAsExpected) {
  const WrapCase& c = GetParam();
  std::vector<std::string> lines = MemoLines(c.text, c.width, c.tab);
  EXPECT_EQ(Join(lines), c.lines);
  EXPECT_EQ(MemoLineCount(c.text, c.width, c.tab), static_cast<int>(lines.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoLinesTest,
    testing::Values(WrapCase{"", 10, 4, ""}, WrapCase{"short", 10, 4, "[short]"},
                    WrapCase{"exactly ten", 11, 4, "[exactly ten]"},
                    // The blank at the break hangs on the first line.
                    WrapCase{"aaaa bbbb", 4, 4, "[aaaa ][bbbb]"},
                    WrapCase{"aaaa   bbbb", 4, 4, "[aaaa   ][bbbb]"},
                    // A word crossing the edge moves down whole.
                    WrapCase{"the quick brown fox", 10, 4, "[the quick ][brown fox]"},
                    WrapCase{"aa bbbbbb", 4, 4, "[aa ][bbbb][bb]"},
                    // A word longer than the width is cut.
                    WrapCase{"abcdefghij", 4, 4, "[abcd][efgh][ij]"},
                    // CR LF, lone LF and lone CR all break; a final break adds no line.
                    WrapCase{"one\r\ntwo\nthree\rfour\r\n", 10, 4, "[one][two][three][four]"},
                    WrapCase{"one\r\n\r\ntwo", 10, 4, "[one][][two]"},
                    WrapCase{"\r\n", 10, 4, "[]"},
                    // Soft breaks of another width are dropped and the text rewrapped.
                    WrapCase{"ab \x8D\ncd ef", 20, 4, "[ab cd ef]"},
                    // Tabs expand to stops and count as blanks for the wrap.
                    WrapCase{"a\tb", 10, 4, "[a   b]"}, WrapCase{"a\tb", 10, 3, "[a  b]"},
                    WrapCase{"ab\tcd\tef", 6, 4, "[ab  cd  ][ef]"}));

TEST(MemoLineTest, PadsCutsAndIsBlankPastTheEnd) {
  const std::string text = "the quick brown fox\r\njumps";
  EXPECT_EQ(MemoLine(text, 10, 1, 4), "the quick ");
  EXPECT_EQ(MemoLine(text, 10, 2, 4), "brown fox ");
  EXPECT_EQ(MemoLine(text, 10, 3, 4), "jumps     ");
  EXPECT_EQ(MemoLine(text, 10, 4, 4), "          ");
  EXPECT_EQ(MemoLine(text, 10, 0, 4), "          ");
  EXPECT_EQ(MemoLine("aaaa   bbbb", 4, 1, 4), "aaaa");
}

}  // namespace
}  // namespace varn::ui
