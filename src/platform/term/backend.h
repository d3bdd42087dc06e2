// The seam between the console and a real or simulated terminal.
//
// Two backends stand behind it: the terminal (ncursesw) for the real
// program and the headless one for tests and `varnmem --headless`.
#ifndef VARN_PLATFORM_TERM_BACKEND_H_
#define VARN_PLATFORM_TERM_BACKEND_H_

#include "platform/term/screen.h"

namespace varn::term {

class Keyboard;

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  /// Called once by the console that owns this backend. Backends that feed
  /// keys of their own (mouse translation) push them into its type-ahead.
  virtual void Attach(Keyboard* keyboard) { (void)keyboard; }
  /// Mirrors the screen model: cells changed since the last call, cursor.
  virtual void Present(Screen& screen) = 0;
  /// Waits up to `seconds` for a key the user types (seconds < 0: for
  /// ever). Returns the classic key code, or key::kNone on time-out.
  virtual int ReadKey(double seconds) = 0;
  /// A tone of `hz` for `ticks` of 1/18.2 s (fractions allowed).
  virtual void Tone(double hz, double ticks) = 0;
  /// Seconds on the backend's clock (the headless clock is virtual).
  virtual double Now() = 0;
  /// Around an operating-system command: give the terminal back, then take
  /// it again and repaint.
  virtual void Suspend() {}
  virtual void Resume(Screen& screen) { screen.MarkAllDirty(); }
  /// Between Suspend and Resume: shows `prompt` on a new line of the plain
  /// terminal, under what the command wrote, and waits up to `seconds` for
  /// any key. Returns the key, or key::kNone on time-out. A backend without
  /// a terminal of its own just waits for a key.
  virtual int PauseOutside(const char* prompt, double seconds) {
    (void)prompt;
    return ReadKey(seconds);
  }
  /// Starts turning mouse activity into keys in the type-ahead. Returns
  /// false when the terminal has no mouse; the program then works from the
  /// keyboard alone.
  virtual bool MouseOn() { return false; }
  /// Stops it: mouse activity gives no keys afterwards.
  virtual void MouseOff() {}
  /// False on a monochrome display, where colours show only as bold and
  /// reverse: the program then picks its monochrome colour set.
  virtual bool ColourDisplay() const { return true; }
};

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_BACKEND_H_
