// The screen model: 25 rows x 80 columns of cells, each a code page 437 byte
// and an attribute byte. It is the truth of what is shown; consoles only
// mirror it, and tests read it.
#ifndef VARN_PLATFORM_TERM_SCREEN_H_
#define VARN_PLATFORM_TERM_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varn::term {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

/// A rectangle given by its corners, inclusive, as the classic calls take it.
struct Rect {
  int top = 0, left = 0, bottom = kRows - 1, right = kCols - 1;
};

/// Frame styles: the box characters of code page 437.
enum class FrameStyle { kSingle, kDouble };

/// Saved cells of a rectangle; restore puts them back where they came from.
struct SavedRegion {
  Rect rect;
  std::vector<Cell> cells;
};

class Screen {
 public:
  Screen();

  /// Writes CP437 bytes at (row, col) in `attr`, clipped at the right edge.
  /// Returns the column after the last byte written.
  int Put(int row, int col, std::string_view text, uint8_t attr);
  /// Fills a rectangle with one byte in `attr`.
  void Fill(const Rect& r, uint8_t ch, uint8_t attr);
  /// Clears a rectangle to blanks in `attr`.
  void Clear(const Rect& r, uint8_t attr) { Fill(r, ' ', attr); }
  /// Draws a frame on the border of `r`; the inside is untouched.
  void Frame(const Rect& r, FrameStyle style, uint8_t attr);
  /// Scrolls the rectangle's contents up by n rows (down for n < 0); the rows
  /// that open up are blanked in `attr`. |n| >= height (or n == 0) clears it.
  void Scroll(const Rect& r, int n, uint8_t attr);

  SavedRegion Save(const Rect& r) const;
  SavedRegion SaveAll() const { return Save(Rect{}); }
  void Restore(const SavedRegion& saved);

  const Cell& at(int row, int col) const { return cells_[Index(row, col)]; }
  /// The bytes of one row as text (CP437 bytes, not UTF-8), for tests.
  std::string RowText(int row) const;
  /// The row's text with trailing blanks removed.
  std::string RowTextTrimmed(int row) const;

  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  void set_cursor(int row, int col);
  bool cursor_visible() const { return cursor_visible_; }
  void set_cursor_visible(bool on) { cursor_visible_ = on; }

  /// Rows changed since the last TakeDirty(): [first, last] column per row,
  /// first > last when clean. Consoles use it to send only what changed.
  struct DirtyRange {
    int first = kCols, last = -1;
  };
  std::array<DirtyRange, kRows> TakeDirty();
  /// Marks every cell changed (after the terminal was cleared behind our back).
  void MarkAllDirty();

 private:
  static int Index(int row, int col) { return row * kCols + col; }
  static bool Clip(Rect* r);
  void Touch(int row, int first, int last);

  std::array<Cell, kRows * kCols> cells_;
  std::array<DirtyRange, kRows> dirty_;
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
};

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_SCREEN_H_
