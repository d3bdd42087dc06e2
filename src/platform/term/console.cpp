/*
 * Draws into the screen model with the current colours and cursor rules. The constructor connects
 * the keyboard to the backend, and before every wait the keyboard presents the screen.
 */
#include "platform/term/console.h"

#include <algorithm>
#include <string>

namespace varn::term {

Console::Console(std::unique_ptr<ConsoleBackend> backend)
    : backend_(std::move(backend)), keyboard_(*backend_) {
  backend_->Attach(&keyboard_);
  keyboard_.set_before_wait([this] { Present(); });
}

void Console::FrameDivider(int row, int left, int right) {
  // CP437: ╟, ─ and ╢.
  std::string rule(1, '\xC7');
  // For left 0 and right 10: a corner at column 0, nine rule bytes, a corner at column 10.
  rule.append(static_cast<size_t>(std::max(0, right - left - 1)), '\xC4');
  rule += '\xB6';
  Say(row, left, rule);
}

void Console::SayAttr(int row, int col, std::string_view text, uint8_t attr) {
  int end = screen_.Put(row, col, text, attr);
  screen_.set_cursor(row, end < kCols ? end : kCols - 1);
}

void Console::ClearScreen() {
  screen_.Clear(Rect{}, standard_attr());
  screen_.set_cursor(0, 0);
}

void Console::Out(std::string_view text) {
  int row = screen_.cursor_row(), col = screen_.cursor_col();
  for (unsigned char c : text) {
    // Wrapping happens before each byte is written, so text that ends exactly at column 80 leaves
    // the cursor clamped at 79, with no scroll until more text comes.
    if (col >= kCols) {
      col = 0;
      if (++row >= kRows) {
        screen_.Scroll(Rect{}, 1, standard_attr());
        row = kRows - 1;
      }
    }
    char ch = static_cast<char>(c);
    screen_.Put(row, col++, std::string_view(&ch, 1), standard_attr());
  }
  screen_.set_cursor(row, col < kCols ? col : kCols - 1);
}

void Console::NewLine() {
  int row = screen_.cursor_row() + 1;
  if (row >= kRows) {
    screen_.Scroll(Rect{}, 1, standard_attr());
    row = kRows - 1;
  }
  screen_.set_cursor(row, 0);
}

}  // namespace varn::term
