// The console: the screen model, the current colour, the cursor and the
// keyboard over one backend. Screens draw through it; it presents the
// screen to the backend before every wait.
#ifndef VARN_PLATFORM_TERM_CONSOLE_H_
#define VARN_PLATFORM_TERM_CONSOLE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/term/backend.h"
#include "platform/term/colour.h"
#include "platform/term/keyboard.h"
#include "platform/term/screen.h"

namespace varn::term {

class Console {
 public:
  explicit Console(std::unique_ptr<ConsoleBackend> backend);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  ConsoleBackend& backend() { return *backend_; }

  /// Sets the colour string; returns the previous one.
  std::string SetColour(std::string_view text) { return colour_.Set(text); }
  const std::string& colour() const { return colour_.text(); }
  const ColourState& colour_state() const { return colour_; }
  uint8_t standard_attr() const { return colour_.standard(); }
  uint8_t enhanced_attr() const { return colour_.enhanced(); }
  uint8_t unselected_attr() const { return colour_.unselected(); }

  /// Writes text (CP437 bytes) at row, column in the standard colour; the
  /// cursor moves after it.
  void Say(int row, int col, std::string_view text) { SayAttr(row, col, text, standard_attr()); }
  /// The same in the enhanced colour (an entry field's look).
  void SayEnhanced(int row, int col, std::string_view text) {
    SayAttr(row, col, text, enhanced_attr());
  }
  void SayAttr(int row, int col, std::string_view text, uint8_t attr);
  /// Clears the rectangle in the standard colour.
  void ClearRect(const Rect& r) { screen_.Clear(r, standard_attr()); }
  /// Clears the whole screen and homes the cursor.
  void ClearScreen();
  /// Draws a frame in the standard colour.
  void Frame(const Rect& r, FrameStyle style) { screen_.Frame(r, style, standard_attr()); }
  /// Draws a single rule across a double frame on `row`, from its left side
  /// at column `left` to its right side at `right`, joined to both sides
  /// (the divider under a menu's title); the cursor moves after it.
  void FrameDivider(int row, int left, int right);
  /// Scrolls a rectangle up n rows (down for n < 0), opening rows in the standard colour.
  void Scroll(const Rect& r, int n) { screen_.Scroll(r, n, standard_attr()); }
  SavedRegion Save(const Rect& r) const { return screen_.Save(r); }
  SavedRegion SaveAll() const { return screen_.SaveAll(); }
  void Restore(const SavedRegion& s) { screen_.Restore(s); }

  void SetCursor(int row, int col) { screen_.set_cursor(row, col); }
  int row() const { return screen_.cursor_row(); }
  int col() const { return screen_.cursor_col(); }
  void ShowCursor(bool on) { screen_.set_cursor_visible(on); }
  bool cursor_visible() const { return screen_.cursor_visible(); }

  /// Console-style output at the cursor ("??"): wraps at the right edge and
  /// scrolls the screen up at the bottom.
  void Out(std::string_view text);
  /// A new line ("?"): cursor to column 0 of the next row, scrolling at the bottom.
  void NewLine();

  /// Waits for a key (0 = for ever; otherwise seconds, fractions allowed).
  int WaitKey(double seconds) { return keyboard_.Wait(seconds); }
  /// Takes a waiting key without waiting; 0 when none.
  int Inkey() { return keyboard_.Poll(); }
  int last_key() const { return keyboard_.last_key(); }

  /// A tone: `hz` for `ticks` of 1/18.2 s.
  void Tone(double hz, double ticks) { backend_->Tone(hz, ticks); }
  /// Whether the display shows colours (false: monochrome).
  bool colour_display() const { return backend_->ColourDisplay(); }
  /// Sends what changed to the backend (done before every wait).
  void Present() { backend_->Present(screen_); }
  /// Seconds on the backend's clock.
  double Now() { return backend_->Now(); }

 private:
  std::unique_ptr<ConsoleBackend> backend_;
  Screen screen_;
  ColourState colour_;
  Keyboard keyboard_;
};

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_CONSOLE_H_
