/*
 * Exercises the Screen cell grid by drawing into a fresh Screen in each test and reading it back
 * as UTF-8 rows, trimmed text, single cells and per-row dirty ranges. The tests cover frames,
 * scrolling bound to a rectangle, whole and partial save/restore with clipping at the right edge,
 * dirty tracking, and the CP437 conversions that the row readers rely on.
 */
#include "platform/term/screen.h"

#include <gtest/gtest.h>

#include "platform/term/cp437.h"
#include "platform/term/headless_backend.h"

namespace varn::term {
namespace {

std::string Row(const Screen& s, int r) { return RowUtf8(s, r); }

TEST(ScreenTest, FramesLandOnTheirCorners) {
  Screen s;
  // Rect is top, left, bottom, right, so this frame spans rows 1..4 and columns 2..8, with five
  // fill characters between its top corners.
  s.Frame(Rect{1, 2, 4, 8}, FrameStyle::kDouble, 0x1F);
  s.Frame(Rect{6, 0, 8, 3}, FrameStyle::kSingle, 0x07);
  EXPECT_EQ(Row(s, 1), "  ╔═════╗");
  EXPECT_EQ(Row(s, 2), "  ║     ║");
  EXPECT_EQ(Row(s, 4), "  ╚═════╝");
  EXPECT_EQ(Row(s, 6), "┌──┐");
  EXPECT_EQ(Row(s, 8), "└──┘");
  EXPECT_EQ(s.at(1, 2).attr, 0x1F);
  EXPECT_EQ(s.at(2, 3).attr, 0x07);  // inside untouched
}

TEST(ScreenTest, ScrollsMoveRowsInsideTheRectangleOnly) {
  Screen s;
  for (int r = 0; r < 5; ++r) s.Put(r, 0, std::string(6, static_cast<char>('a' + r)), 0x07);
  // A positive count moves rows up within columns 1..3 only: row 1 takes row 2's "ccc", and the
  // freed bottom row is blanked with attribute 0x70.
  s.Scroll(Rect{1, 1, 3, 3}, 1, 0x70);
  EXPECT_EQ(s.RowTextTrimmed(1), "bcccbb");
  EXPECT_EQ(s.RowTextTrimmed(2), "cdddcc");
  EXPECT_EQ(s.RowTextTrimmed(3), "d   dd");
  EXPECT_EQ(s.at(3, 1).attr, 0x70);
  s.Scroll(Rect{1, 1, 3, 3}, -2, 0x07);
  EXPECT_EQ(s.RowTextTrimmed(1), "b   bb");
  EXPECT_EQ(s.RowTextTrimmed(2), "c   cc");
  EXPECT_EQ(s.RowTextTrimmed(3), "dcccdd");
  s.Scroll(Rect{0, 0, 4, 5}, 0, 0x07);  // 0 clears
  EXPECT_EQ(s.RowTextTrimmed(0), "");
}

TEST(ScreenTest, SaveRestoreRoundTripsAndClipsText) {
  Screen s;
  // Eight characters starting at column 75 run past the last column, so only "abcde" is kept.
  s.Put(10, 75, "abcdefgh", 0x1E);
  EXPECT_EQ(s.RowTextTrimmed(10), std::string(75, ' ') + "abcde");
  SavedRegion all = s.SaveAll();
  SavedRegion part = s.Save(Rect{10, 70, 11, 79});
  s.Clear(Rect{}, 0x07);
  s.Restore(part);
  EXPECT_EQ(s.at(10, 75).ch, 'a');
  EXPECT_EQ(s.at(10, 75).attr, 0x1E);
  s.Clear(Rect{}, 0x40);
  s.Restore(all);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) ASSERT_EQ(s.at(r, c), all.cells[r * kCols + c]);
}

TEST(ScreenTest, DirtyRangesCoverOnlyChangedCells) {
  Screen s;
  // Empties the ranges left over from construction, so only the two puts below count.
  s.TakeDirty();
  s.Put(3, 10, "xy", 0x07);
  s.Put(3, 40, "z", 0x07);
  auto d = s.TakeDirty();
  EXPECT_EQ(d[3].first, 10);
  // The range runs from the first to the last changed column, so the untouched columns 12..39 fall
  // inside it.
  EXPECT_EQ(d[3].last, 40);
  // A row with no change reports first greater than last.
  EXPECT_GT(d[4].first, d[4].last);
  EXPECT_GT(s.TakeDirty()[3].first, s.TakeDirty()[3].last);
}

TEST(ScreenTest, Cp437LookAlikesRoundTrip) {
  const std::string text = "▌ SELECT MEMBER ▐ ═║╔╗╚╝─│┌┐└┘█▀▄░▒▓■↑↓";
  std::string bytes = Utf8ToCp437(text);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 221);
  EXPECT_EQ(Cp437ToUtf8(bytes), text);
}

}  // namespace
}  // namespace varn::term
