/*
 * Holds the 25x80 grid of cells and, for each row, the range of columns changed since the last
 * hand-out. Every write widens its row's range through Touch. TakeDirty hands out the ranges and
 * resets them to empty, so a console sends only the changed spans. Rectangles include their
 * corners; Fill, Scroll and Save clip the whole rectangle with Clip, while Put and Frame skip
 * single cells that fall off the screen. The constructor marks everything changed, so the first
 * TakeDirty covers the whole screen.
 */
#include "platform/term/screen.h"

#include <algorithm>

namespace varn::term {

namespace {
// CP437 box characters: horizontal, vertical, then corners TL TR BL BR.
struct FrameChars {
  uint8_t h, v, tl, tr, bl, br;
};
constexpr FrameChars kSingle{196, 179, 218, 191, 192, 217};
constexpr FrameChars kDouble{205, 186, 201, 187, 200, 188};
}  // namespace

Screen::Screen() { MarkAllDirty(); }

// Clamps to the screen and returns false when nothing is left: a top of 30 becomes a bottom of 24,
// which lies above it.
bool Screen::Clip(Rect* r) {
  r->top = std::max(r->top, 0);
  r->left = std::max(r->left, 0);
  r->bottom = std::min(r->bottom, kRows - 1);
  r->right = std::min(r->right, kCols - 1);
  return r->top <= r->bottom && r->left <= r->right;
}

// An empty range (first kCols, last -1) is replaced by the first range touched; later touches only
// widen it.
void Screen::Touch(int row, int first, int last) {
  DirtyRange& d = dirty_[row];
  d.first = std::min(d.first, first);
  d.last = std::max(d.last, last);
}

// Columns left of 0 are skipped but still advance c, so text starting at column -3 shows from its
// fourth byte at column 0. Put(0, 78, "abcd") writes columns 78 and 79 and returns 80.
int Screen::Put(int row, int col, std::string_view text, uint8_t attr) {
  if (row < 0 || row >= kRows) return col;
  int c = col;
  for (unsigned char ch : text) {
    if (c >= kCols) break;
    if (c >= 0) cells_[Index(row, c)] = Cell{ch, attr};
    ++c;
  }
  int first = std::max(col, 0), last = std::min(c, kCols) - 1;
  if (first <= last) Touch(row, first, last);
  return c;
}

void Screen::Fill(const Rect& rect, uint8_t ch, uint8_t attr) {
  Rect r = rect;
  if (!Clip(&r)) return;
  for (int row = r.top; row <= r.bottom; ++row) {
    // Cells are stored row by row, so one row of the rectangle is a contiguous run from left to
    // right + 1.
    std::fill(&cells_[Index(row, r.left)], &cells_[Index(row, r.right)] + 1, Cell{ch, attr});
    Touch(row, r.left, r.right);
  }
}

void Screen::Frame(const Rect& rect, FrameStyle style, uint8_t attr) {
  const FrameChars& f = style == FrameStyle::kDouble ? kDouble : kSingle;
  const Rect& r = rect;
  auto put = [&](int row, int col, uint8_t ch) {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    cells_[Index(row, col)] = Cell{ch, attr};
    Touch(row, col, col);
  };
  for (int c = r.left + 1; c < r.right; ++c) put(r.top, c, f.h), put(r.bottom, c, f.h);
  for (int row = r.top + 1; row < r.bottom; ++row) put(row, r.left, f.v), put(row, r.right, f.v);
  put(r.top, r.left, f.tl);
  put(r.top, r.right, f.tr);
  put(r.bottom, r.left, f.bl);
  put(r.bottom, r.right, f.br);
}

void Screen::Scroll(const Rect& rect, int n, uint8_t attr) {
  Rect r = rect;
  if (!Clip(&r)) return;
  int height = r.bottom - r.top + 1;
  // With height 5, n=2 moves rows top+2..top+4 up to top..top+2 and blanks the last two rows.
  if (n == 0 || n >= height || -n >= height) {
    Clear(r, attr);
    return;
  }
  int width = r.right - r.left + 1;
  auto copy_row = [&](int from, int to) {
    std::copy_n(&cells_[Index(from, r.left)], width, &cells_[Index(to, r.left)]);
    Touch(to, r.left, r.right);
  };
  if (n > 0) {
    // Going top-down for an upward scroll reads each source row before it is overwritten.
    for (int row = r.top; row <= r.bottom - n; ++row) copy_row(row + n, row);
    Clear(Rect{r.bottom - n + 1, r.left, r.bottom, r.right}, attr);
  } else {
    // Going bottom-up for a downward scroll, with n=-2, copies row bottom-2 into bottom first and
    // finishes with row top into top+2; then rows top..top+1 are blanked.
    for (int row = r.bottom; row >= r.top - n; --row) copy_row(row + n, row);
    Clear(Rect{r.top, r.left, r.top - n - 1, r.right}, attr);
  }
}

SavedRegion Screen::Save(const Rect& rect) const {
  SavedRegion s;
  s.rect = rect;
  // When the rectangle is off screen, the clipped rectangle is empty and no cells are kept, so
  // Restore writes nothing.
  if (!Clip(&s.rect)) return s;
  for (int row = s.rect.top; row <= s.rect.bottom; ++row)
    for (int col = s.rect.left; col <= s.rect.right; ++col) s.cells.push_back(at(row, col));
  return s;
}

void Screen::Restore(const SavedRegion& saved) {
  const Rect& r = saved.rect;
  size_t i = 0;
  // Cells are laid back in the row-major order Save read them, into the rectangle Save already
  // clipped; i stops at the end of the vector.
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right && i < saved.cells.size(); ++col)
      cells_[Index(row, col)] = saved.cells[i++];
    if (r.left <= r.right) Touch(row, r.left, r.right);
  }
}

std::string Screen::RowText(int row) const {
  std::string s(kCols, ' ');
  for (int c = 0; c < kCols; ++c) s[c] = static_cast<char>(at(row, c).ch);
  return s;
}

std::string Screen::RowTextTrimmed(int row) const {
  std::string s = RowText(row);
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
  // empty.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

void Screen::set_cursor(int row, int col) {
  cursor_row_ = std::clamp(row, 0, kRows - 1);
  cursor_col_ = std::clamp(col, 0, kCols - 1);
}

// Returns the ranges gathered so far and starts every row empty again.
std::array<Screen::DirtyRange, kRows> Screen::TakeDirty() {
  std::array<DirtyRange, kRows> out = dirty_;
  dirty_.fill(DirtyRange{});
  return out;
}

void Screen::MarkAllDirty() { dirty_.fill(DirtyRange{0, kCols - 1}); }

}  // namespace varn::term
