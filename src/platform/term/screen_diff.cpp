/*
 * Collects, row by row, the dirty cells that differ from a shadow of what was last sent into runs,
 * and updates the shadow as it goes.
 */
#include "platform/term/screen_diff.h"

namespace varn::term {

std::vector<CellRun> ShadowScreen::Changes(Screen& screen) {
  std::array<Screen::DirtyRange, kRows> dirty = screen.TakeDirty();
  const bool all = !valid_;
  valid_ = true;
  std::vector<CellRun> runs;
  for (int row = 0; row < kRows; ++row) {
    int first = all ? 0 : dirty[row].first;
    int last = all ? kCols - 1 : dirty[row].last;
    CellRun* open = nullptr;  // the run the previous cell extended, if any
    for (int col = first; col <= last; ++col) {
      const Cell& now = screen.at(row, col);
      Cell& shown = shown_[row * kCols + col];
      // An unchanged cell ends the open run; after Invalidate every cell counts as changed.
      if (!all && now == shown) {
        open = nullptr;
        continue;
      }
      shown = now;
      if (!open) {
        runs.push_back(CellRun{row, col, {}});
        open = &runs.back();
      }
      open->cells.push_back(now);
    }
  }
  return runs;
}

}  // namespace varn::term
