#include "platform/term/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/term/cp437.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"
#include "platform/term/mouse.h"
#include "platform/term/terminal_colours.h"

// Last: curses.h defines function-like macros with common names.
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace varn::term {

namespace {

constexpr int kTtyIn = STDIN_FILENO;
constexpr int kTtyOut = STDOUT_FILENO;

// Motion tracking of every movement (1003) in the SGR encoding (1006), which
// has no limit on the column and tells releases from presses.
constexpr std::string_view kTrackingOn = "\033[?1003h\033[?1006h";
constexpr std::string_view kTrackingOff = "\033[?1006l\033[?1003l";

// ---- Crash restore -------------------------------------------------------
// A signal handler cannot reach an object, so what it needs is kept here,
// prepared while the terminal is taken over: the original terminal modes and
// the bytes that switch off everything the program switched on. Only
// async-signal-safe calls run in the handler.

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS,  SIGFPE, SIGILL,
                                 SIGTERM, SIGHUP,  SIGQUIT, SIGINT};
constexpr int kSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);

struct CrashRestore {
  volatile sig_atomic_t armed = 0;
  termios modes{};
  char bytes[256] = {};
  size_t length = 0;
  struct sigaction previous[kSignalCount];
};
CrashRestore g_restore;

void RestoreRaw() {
  if (!g_restore.armed) return;
  g_restore.armed = 0;
  ssize_t ignored = write(kTtyOut, g_restore.bytes, g_restore.length);
  (void)ignored;
  tcsetattr(kTtyIn, TCSAFLUSH, &g_restore.modes);
}

void OnFatalSignal(int sig) {
  RestoreRaw();
  // The handler was installed with SA_RESETHAND: the default action (end,
  // core dump) follows once this handler returns.
  raise(sig);
}

void AtExit() { RestoreRaw(); }

void AppendCap(const char* name, std::string* out) {
  const char* s = tigetstr(name);
  if (s != nullptr && s != reinterpret_cast<const char*>(-1)) out->append(s);
}

void ArmCrashRestore(const termios& modes) {
  std::string bytes(kTrackingOff);
  AppendCap("sgr0", &bytes);
  AppendCap("cnorm", &bytes);
  AppendCap("rmcup", &bytes);
  bytes += "\r\n";
  g_restore.length = std::min(bytes.size(), sizeof(g_restore.bytes));
  std::memcpy(g_restore.bytes, bytes.data(), g_restore.length);
  g_restore.modes = modes;
  static bool at_exit_registered = false;
  if (!at_exit_registered) {
    std::atexit(AtExit);
    at_exit_registered = true;
  }
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (int i = 0; i < kSignalCount; ++i)
    sigaction(kFatalSignals[i], &action, &g_restore.previous[i]);
  g_restore.armed = 1;
}

void DisarmCrashRestore() {
  g_restore.armed = 0;
  for (int i = 0; i < kSignalCount; ++i)
    sigaction(kFatalSignals[i], &g_restore.previous[i], nullptr);
}

void WriteTty(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(kTtyOut, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// ---- Colours --------------------------------------------------------------

// The classic colour numbers (blue 1, green 2, cyan 3, red 4, magenta 5,
// brown 6, white 7) in curses order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A classic foreground 0-15 as a curses colour: the bright half is 8-15.
short CursesForeground(int fg) { return static_cast<short>(kCursesColour[fg & 7] + (fg & 8)); }

bool HasString(const char* capability) {
  const char* s = tigetstr(capability);
  return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s != '\0';
}

bool ParseFlag(const char* value, bool fallback) {
  if (value == nullptr || *value == '\0') return fallback;
  return !(std::strcmp(value, "0") == 0 || strcasecmp(value, "no") == 0 ||
           strcasecmp(value, "off") == 0 || strcasecmp(value, "false") == 0);
}

// Only the character type: the numeric and time parts must stay "C", or
// numbers would be written with a comma in some countries.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr || strcasecmp(codeset, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

TerminalOptions TerminalOptionsFromEnvironment() {
  TerminalOptions o;
  o.bell = ParseFlag(std::getenv("VARNMEM_BELL"), false);
  o.mouse = ParseFlag(std::getenv("VARNMEM_MOUSE"), true);
  return o;
}

// ---- Input ----------------------------------------------------------------

// Bytes from the keyboard, through curses (keypad off, so curses hands over
// the bytes undecoded and only adds its resize notice).
class TerminalBackend::TtySource : public ByteSource {
 public:
  int Get(double seconds) override {
    if (!pushed_back_.empty()) {
      int b = pushed_back_.back();
      pushed_back_.pop_back();
      return b;
    }
    int ms = seconds < 0 ? -1 : static_cast<int>(std::ceil(seconds * 1000));
    wtimeout(stdscr, ms);
    for (;;) {
      int c = wgetch(stdscr);
      if (c == ERR) return -1;
      if (c == KEY_RESIZE) {
        resized = true;
        return -1;
      }
      if (c >= 0 && c <= 255) return c;
    }
  }
  void Unget(int byte) override { pushed_back_.push_back(byte); }

  bool resized = false;

 private:
  std::vector<int> pushed_back_;
};

// ---- The backend ------------------------------------------------------------

std::unique_ptr<TerminalBackend> TerminalBackend::Open(const TerminalOptions& options) {
  if (!isatty(kTtyIn) || !isatty(kTtyOut)) throw TerminalError("VARNMEM needs a terminal");
  if (g_restore.armed) throw TerminalError("the terminal is already in use");
  termios modes{};
  tcgetattr(kTtyIn, &modes);
  UseUtf8Locale();
  if (newterm(nullptr, stdout, stdin) == nullptr) {
    const char* term = std::getenv("TERM");
    throw TerminalError(std::string("unknown terminal type ") + (term ? term : "(TERM not set)"));
  }
  int rows = 0, cols = 0;
  getmaxyx(stdscr, rows, cols);
  if (rows < kRows || cols < kCols) {
    endwin();
    throw TerminalError("the terminal is " + std::to_string(cols) + "x" + std::to_string(rows) +
                        "; VARNMEM needs at least " + std::to_string(kCols) + "x" +
                        std::to_string(kRows));
  }
  ArmCrashRestore(modes);
  return std::unique_ptr<TerminalBackend>(new TerminalBackend(options));
}

TerminalBackend::TerminalBackend(const TerminalOptions& options)
    : options_(options),
      source_(std::make_unique<TtySource>()),
      start_(std::chrono::steady_clock::now()) {
  raw();  // Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z are keys of the program
  noecho();
  nonl();  // Enter reads as 13, not as Ctrl-J
  keypad(stdscr, FALSE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  SetUpColours();
  mouse_supported_ = HasString("kmous");
  wclear(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
}

TerminalBackend::~TerminalBackend() {
  if (tracking_) SetTracking(false);
  if (!suspended_) {
    curs_set(1);
    endwin();
  }
  DisarmCrashRestore();
  // Let the terminal settle in its original modes, whatever curses left.
  tcsetattr(kTtyIn, TCSAFLUSH, &g_restore.modes);
}

void TerminalBackend::SetUpColours() {
  colour_mode_ = ColourMode::kMono;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS > PairsUsed(ColourMode::kSixteen)) {
    colour_mode_ = ColourMode::kSixteen;
  } else if (COLOR_PAIRS > PairsUsed(ColourMode::kEight)) {
    colour_mode_ = ColourMode::kEight;
  } else {
    return;
  }
  for (int pair = 1; pair <= PairsUsed(colour_mode_); ++pair) {
    const PairColours c = ColoursOfPair(pair, colour_mode_);
    init_pair(static_cast<short>(pair), CursesForeground(c.fg), kCursesColour[c.bg]);
  }
  // Where the terminal description claims back-colour-erase, curses erases
  // runs of blanks instead of writing them, and a terminal that does not
  // honour that (tmux, for one) shows its default background there. Curses
  // never erases a protected blank; with no protect capability the flag
  // reaches no terminal, so marking blanks protected just makes them written.
  protect_blanks_ = tigetflag("bce") > 0 && !HasString("prot");
}

void TerminalBackend::Attach(Keyboard* keyboard) {
  if (keyboard != nullptr) mouse_ = std::make_unique<MouseTranslator>(*keyboard);
}

void TerminalBackend::Present(Screen& screen) {
  if (suspended_) return;
  last_screen_ = &screen;
  std::vector<cchar_t> line;
  for (const CellRun& run : shadow_.Changes(screen)) {
    line.assign(run.cells.size(), cchar_t{});
    for (size_t i = 0; i < run.cells.size(); ++i) {
      const Cell& cell = run.cells[i];
      const TerminalCell shown = MapAttribute(cell.attr, colour_mode_);
      attr_t attrs = A_NORMAL;
      if (shown.bold) attrs |= A_BOLD;
      if (shown.blink) attrs |= A_BLINK;
      if (shown.reverse) attrs |= A_REVERSE;
      const wchar_t ch = shown.blank ? L' ' : static_cast<wchar_t>(Cp437ToUnicode(cell.ch));
      if (protect_blanks_ && ch == L' ') attrs |= A_PROTECT;
      wchar_t text[2] = {ch, L'\0'};
      const short pair = static_cast<short>(shown.pair);
      setcchar(&line[i], text, attrs, pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, run.row, run.col, line.data(), static_cast<int>(line.size()));
  }
  const int show = screen.cursor_visible() ? 1 : 0;
  if (show != cursor_shown_) {
    curs_set(show);
    cursor_shown_ = show;
  }
  wmove(stdscr, screen.cursor_row(), screen.cursor_col());
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::HandleResize() {
  source_->resized = false;
  // Whatever the new size, the screen is drawn from the top left again.
  clearok(curscr, TRUE);
  shadow_.Invalidate();
  if (last_screen_ != nullptr) Present(*last_screen_);
}

int TerminalBackend::ReadKey(double seconds) {
  const double deadline = seconds < 0 ? 0 : Now() + seconds;
  for (;;) {
    double left = -1;
    if (seconds >= 0) left = std::max(0.0, deadline - Now());
    Decoded d = DecodeKey(*source_, left, options_.esc_delay);
    if (source_->resized) HandleResize();
    if (d.kind == Decoded::kKey) return d.key;
    if (d.kind == Decoded::kMouse && mouse_ && mouse_->Feed(d.mouse)) return key::kNone;
    if (seconds >= 0 && Now() >= deadline) return key::kNone;
  }
}

void TerminalBackend::Tone(double hz, double ticks) {
  if (options_.bell && hz > 0 && !suspended_) beep();
  // The tone takes its time whether heard or not, as the program expects.
  double seconds = std::clamp(ticks / 18.2, 0.0, 5.0);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double TerminalBackend::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void TerminalBackend::Suspend() {
  if (suspended_) return;
  if (tracking_) WriteTty(kTrackingOff);
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void TerminalBackend::Resume(Screen& screen) {
  if (!suspended_) return;
  suspended_ = false;
  reset_prog_mode();
  if (tracking_) WriteTty(kTrackingOn);
  clearok(curscr, TRUE);
  cursor_shown_ = -1;
  shadow_.Invalidate();
  screen.MarkAllDirty();
  Present(screen);
}

int TerminalBackend::PauseOutside(const char* prompt, double seconds) {
  if (!suspended_) return ReadKey(seconds);
  // The command's output is still on the plain terminal: ask below it, in
  // the terminal's own mode, without going back to full-screen first.
  WriteTty("\r\n");
  WriteTty(prompt);
  termios saved{};
  const bool tty = tcgetattr(kTtyIn, &saved) == 0;
  if (tty) {
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(kTtyIn, TCSANOW, &raw);
  }
  int key = key::kNone;
  pollfd in{kTtyIn, POLLIN, 0};
  const int wait_ms = seconds > 0 ? static_cast<int>(seconds * 1000) : -1;
  if (poll(&in, 1, wait_ms) > 0) {
    unsigned char bytes[64];
    // One key may be several bytes (an arrow): take them all.
    const ssize_t n = read(kTtyIn, bytes, sizeof bytes);
    if (n > 0) key = bytes[0] == 0 ? 1 : bytes[0];
  }
  if (tty) tcsetattr(kTtyIn, TCSANOW, &saved);
  return key;
}

void TerminalBackend::SetTracking(bool on) {
  if (on == tracking_) return;
  tracking_ = on;
  WriteTty(on ? kTrackingOn : kTrackingOff);
}

bool TerminalBackend::MouseOn() {
  if (!options_.mouse || !mouse_supported_ || !mouse_) return false;
  SetTracking(true);
  mouse_->set_enabled(true);
  return true;
}

void TerminalBackend::MouseOff() {
  if (mouse_) mouse_->set_enabled(false);
  SetTracking(false);
}

}  // namespace varn::term
