// The terminal backend: the screen model mirrored onto a real terminal
// through ncursesw, keys decoded from the terminal's own bytes.
//
// Output: only cells that differ from what the terminal shows are sent (see
// ShadowScreen); code page 437 bytes appear as their Unicode look-alikes
// (the process switches its character type to UTF-8, C.UTF-8 when the
// environment names no UTF-8 locale); colours as terminal_colours.h maps
// them, every cell with explicit colours so black is black whatever the
// terminal's own default; blink is the terminal's blink.
//
// Input: the terminal is in raw mode (Ctrl-C, Ctrl-S, Ctrl-Z are keys like
// any other) and its escape sequences are decoded by DecodeKey, not by the
// terminal description, so every terminal gives the same key codes.
//
// The terminal is handed back as it was found on every way out: the
// destructor, exit(), an uncaught exception (it ends in abort) and the
// signals that end a process (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL,
// SIGTERM, SIGHUP, SIGQUIT, SIGINT).
//
// Settings (environment):
//   VARNMEM_BELL=1   tones ring the terminal bell. Off by default: the bell
//                    cannot give a tone's pitch or length, and the program
//                    sounds short tones often (every refused entry), which a
//                    bell turns into noise. Tones still take their time.
//   VARNMEM_MOUSE=0  the mouse is never used, even when the terminal has one.
#ifndef VARN_PLATFORM_TERM_TERMINAL_BACKEND_H_
#define VARN_PLATFORM_TERM_TERMINAL_BACKEND_H_

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/term/backend.h"
#include "platform/term/key_decoder.h"
#include "platform/term/screen_diff.h"
#include "platform/term/terminal_colours.h"

namespace varn::term {

class MouseTranslator;

struct TerminalOptions {
  double esc_delay = kEscDelay;
  bool bell = false;
  bool mouse = true;
};

/// Options as the environment sets them (VARNMEM_BELL, VARNMEM_MOUSE).
TerminalOptions TerminalOptionsFromEnvironment();

/// The terminal cannot be used: none attached, unknown type, or too small.
/// The message is meant for the user; the terminal is left as it was.
class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TerminalBackend : public ConsoleBackend {
 public:
  /// Takes over the terminal on standard input and output.
  /// Throws TerminalError when there is none or it is smaller than 80x25.
  /// Only one may exist at a time.
  static std::unique_ptr<TerminalBackend> Open(const TerminalOptions& options);
  /// Gives the terminal back.
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Attach(Keyboard* keyboard) override;
  void Present(Screen& screen) override;
  /// Waits for a key. Mouse activity that types a key (see MouseTranslator)
  /// ends the wait with key::kNone and the key in the type-ahead queue.
  int ReadKey(double seconds) override;
  void Tone(double hz, double ticks) override;
  /// Seconds on a monotonic clock, counted from when the terminal was opened.
  double Now() override;
  void Suspend() override;
  void Resume(Screen& screen) override;
  int PauseOutside(const char* prompt, double seconds) override;
  /// True when the terminal reports the mouse (its description names a mouse
  /// sequence) and VARNMEM_MOUSE does not forbid it; motion tracking is then on.
  bool MouseOn() override;
  void MouseOff() override;
  bool ColourDisplay() const override { return colour_mode_ != ColourMode::kMono; }

 private:
  class TtySource;
  explicit TerminalBackend(const TerminalOptions& options);
  void SetUpColours();
  void SetTracking(bool on);
  void HandleResize();

  TerminalOptions options_;
  std::unique_ptr<TtySource> source_;
  std::unique_ptr<MouseTranslator> mouse_;
  ShadowScreen shadow_;
  Screen* last_screen_ = nullptr;  // for repainting after a resize
  std::chrono::steady_clock::time_point start_;
  ColourMode colour_mode_ = ColourMode::kMono;
  bool protect_blanks_ = false;  // see SetUpColours
  int cursor_shown_ = -1;        // what the terminal cursor shows: -1 unknown
  bool mouse_supported_ = false;
  bool tracking_ = false;
  bool suspended_ = false;
};

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_TERMINAL_BACKEND_H_
