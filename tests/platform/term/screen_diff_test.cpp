/*
 * Checks ShadowScreen::Changes, which compares a Screen with what was last sent and returns runs
 * of differing cells, so no change is sent twice. The comparison is by character and attribute.
 * Rewriting identical cells, or marking everything dirty, therefore sends nothing.
 */
#include "platform/term/screen_diff.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace varn::term {
namespace {

// Runs as "row:col text/attr-of-first", joined by '|'.
std::string Render(const std::vector<CellRun>& runs) {
  std::string out;
  for (const CellRun& r : runs) {
    if (!out.empty()) out += '|';
    out += std::to_string(r.row) + ":" + std::to_string(r.col) + " ";
    for (const Cell& c : r.cells) out += static_cast<char>(c.ch);
    // Only the first cell's attribute is printed, and front() requires every run to hold at least
    // one cell.
    out += "/" + std::to_string(r.cells.front().attr);
  }
  return out;
}

struct Case {
  const char* name;
  std::function<void(Screen&)> change;
  std::string sent;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class ScreenDiffTable : public testing::TestWithParam<Case> {};

TEST_P(ScreenDiffTable, SendsOnlyCellsThatDiffer) {
  Screen screen;
  ShadowScreen shadow;
  screen.Put(3, 10, "hello", 0x07);
  // The first call sends the whole screen, which brings the shadow in step before the change under
  // test.
  shadow.Changes(screen);  // the terminal now shows this
  GetParam().change(screen);
  EXPECT_EQ(Render(shadow.Changes(screen)), GetParam().sent);
  EXPECT_EQ(Render(shadow.Changes(screen)), "");  // nothing twice
}

// With "hello" at columns 10 to 14, "jelly" differs only at columns 10 and 14, giving two runs.
// "ipp" at column 11 replaces "ell", and all three cells differ and are adjacent, giving one run.
const Case kCases[] = {
    {"nothing touched", [](Screen&) {}, ""},
    {"same text again", [](Screen& s) { s.Put(3, 10, "hello", 0x07); }, ""},
    {"whole screen redrawn unchanged", [](Screen& s) { s.MarkAllDirty(); }, ""},
    {"changed cells only, in separate runs", [](Screen& s) { s.Put(3, 10, "jelly", 0x07); },
     "3:10 j/7|3:14 y/7"},
    {"adjacent changes make one run", [](Screen& s) { s.Put(3, 11, "ipp", 0x07); }, "3:11 ipp/7"},
    {"a colour change alone is sent", [](Screen& s) { s.Put(3, 12, "l", 0x1F); }, "3:12 l/31"},
    {"rows are sent in order",
     [](Screen& s) {
       s.Put(24, 79, "z", 0x07);
       s.Put(0, 0, "a", 0x07);
     },
     "0:0 a/7|24:79 z/7"},
    {"a change undone before presenting sends nothing",
     [](Screen& s) {
       s.Put(3, 10, "X", 0x70);
       s.Put(3, 10, "h", 0x07);
     },
     ""},
};

INSTANTIATE_TEST_SUITE_P(Changes, ScreenDiffTable, testing::ValuesIn(kCases));

TEST(ScreenDiffTest, FirstAndInvalidatedPresentationsSendEverything) {
  Screen screen;
  ShadowScreen shadow;
  std::vector<CellRun> first = shadow.Changes(screen);
  // A fresh shadow matches nothing, so the first result is one full-width run per row. Invalidate
  // forces the same full send again.
  ASSERT_EQ(first.size(), static_cast<size_t>(kRows));
  for (const CellRun& r : first) EXPECT_EQ(r.cells.size(), static_cast<size_t>(kCols));
  EXPECT_TRUE(shadow.Changes(screen).empty());
  shadow.Invalidate();
  EXPECT_EQ(shadow.Changes(screen).size(), static_cast<size_t>(kRows));
}

}  // namespace
}  // namespace varn::term
