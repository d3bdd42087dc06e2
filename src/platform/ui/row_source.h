// What a table browse needs from the rows it shows. The browse never owns
// rows: it moves the source and asks for the current row's cells, so the
// source's current row is always the highlighted one whenever a key
// procedure runs or the browse returns. The table engine provides an
// adapter over a work area; tests use an in-memory source.
#ifndef VARN_PLATFORM_UI_ROW_SOURCE_H_
#define VARN_PLATFORM_UI_ROW_SOURCE_H_

#include <cstdint>

namespace varn::ui {

class RowSource {
 public:
  /// Identifies a row so the browse can come back to it after reading others.
  using Bookmark = uint64_t;

  virtual ~RowSource() = default;

  /// True when there is no row to show at all.
  virtual bool IsEmpty() = 0;
  /// True when the position is past the last row (no current row), as after
  /// a search that found nothing. The browse then goes to the last row.
  virtual bool AtEnd() = 0;
  virtual void GoTop() = 0;
  virtual void GoBottom() = 0;
  /// Moves up to |n| rows forward (back for n < 0) and returns how many it
  /// moved, with the same sign. It never leaves a row for a position past
  /// either end: at the last row Skip(1) returns 0 and stays.
  /// REQUIRES: !IsEmpty() && !AtEnd().
  virtual int64_t Skip(int64_t n) = 0;
  virtual Bookmark bookmark() = 0;
  /// Makes the row of a bookmark current again.
  virtual void GoTo(Bookmark mark) = 0;
};

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_ROW_SOURCE_H_
