// What must be sent to bring a terminal in line with the screen model.
//
// The screen model says which rows were touched; a touched cell may still
// hold what the terminal already shows (a box redrawn over itself, a field
// repainted with the same text). The shadow remembers what was sent, so only
// the cells that really differ go out: a full-screen repaint of an unchanged
// screen costs nothing, which keeps redraws cheap over slow links.
#ifndef VARN_PLATFORM_TERM_SCREEN_DIFF_H_
#define VARN_PLATFORM_TERM_SCREEN_DIFF_H_

#include <array>
#include <vector>

#include "platform/term/screen.h"

namespace varn::term {

/// Consecutive changed cells on one row, starting at (row, col).
struct CellRun {
  int row = 0;
  int col = 0;
  std::vector<Cell> cells;
  bool operator==(const CellRun&) const = default;
};

class ShadowScreen {
 public:
  /// Takes the screen's dirty ranges and returns the runs of cells in them
  /// that differ from what was last returned, in row then column order.
  /// Afterwards the shadow matches the screen.
  std::vector<CellRun> Changes(Screen& screen);
  /// Forgets what the terminal shows (it was cleared or resized behind our
  /// back): the next Changes returns every cell.
  void Invalidate() { valid_ = false; }

 private:
  std::array<Cell, kRows * kCols> shown_;
  bool valid_ = false;
};

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_SCREEN_DIFF_H_
