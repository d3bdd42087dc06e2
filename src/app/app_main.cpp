// Command line:
//   varnmem [WORD...]             the program in the terminal; up to four
//                                 words are passed on (INDEX rebuilds every
//                                 index and ends; four words: monochrome)
//   varnmem --keytest             the key test in the terminal
//   varnmem --headless --keys FILE [--attrs] [--keytest] [WORD...]
//       the same without a terminal: keys come from the key script FILE ("-"
//       reads standard input; see platform/term/key_script.h), and at the end
//       the screen is written to standard output as 25 lines of text (with
//       --attrs, followed by 25 lines of colour runs). A wait for a key when
//       the script is used up ends the run with "key script exhausted" and
//       exit status 1, after the screen has been written.
//   varnmem --scramble
//       reads a password from standard input (without echo on a terminal)
//       and prints its scrambled form for the PASSWORD field of the user
//       table VARNPAS.CFG, written as a CHR() expression. The password
//       itself is never shown.
//   varnmem --help | -h | --version
//       what the program takes, or its version, on standard output; nothing
//       else is looked at (no terminal, no file), so both work anywhere.
#include "app/app_main.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/keytest.h"
#include "app/shell/program.h"
#include "app/shell/session.h"
#include "app/shell/signon.h"
#include "platform/print/port_route.h"
#include "platform/sys/clock.h"
#include "platform/term/console.h"
#include "platform/term/headless_backend.h"
#include "platform/term/key_script.h"
#include "platform/term/terminal_backend.h"

namespace varn::app {

namespace {

struct Options {
  bool headless = false;
  bool mono = false;
  bool keytest = false;
  bool attrs = false;
  bool scramble = false;
  bool help = false;
  bool version = false;
  std::string keys_file;
  std::vector<std::string> words;
};

// VARN_VERSION comes from the build: the version of the CMake project.
constexpr const char* kUsage =
    "usage: varnmem [--keytest] [WORD...]\n"
    "       varnmem --headless --keys FILE [--attrs] [--mono] [--keytest] [WORD...]\n"
    "       varnmem --scramble | --help | --version\n";

// Everything a user needs before the program's own help (F1) is at hand.
constexpr const char* kHelp =
    "VARNMEM keeps the members of a club: a full-screen program for a terminal\n"
    "of at least 80x25 (many terminals open at 80x24: make the window taller).\n"
    "The data (DBF tables, DBT memos, NTX indexes, VARNMEM.CFG) is kept in the\n"
    "current directory, or in the one set on page Current Directory of\n"
    "CONFIGURATION; the first start in an empty directory creates it.\n"
    "\n"
    "Words:\n"
    "  varnmem                 the program\n"
    "  varnmem INDEX           rebuilds every index and ends (any first word\n"
    "                          containing INDEX, in any case)\n"
    "  varnmem A B C D         four words, whatever they are: monochrome colours\n"
    "\n"
    "Options:\n"
    "  --scramble              reads a password (no echo) and prints the scrambled\n"
    "                          form for the PASSWORD field of the user table\n"
    "                          VARNPAS.CFG\n"
    "  --keytest               shows the code of every key pressed; Esc ends\n"
    "  --headless --keys FILE [--attrs] [--mono] [WORD...]\n"
    "                          no terminal: keys from the key script FILE (\"-\":\n"
    "                          standard input), the last screen (with --attrs,\n"
    "                          also its colours) on standard output; with\n"
    "                          --mono, as on a monochrome display\n"
    "  -h, --help              this text\n"
    "  --version               the version\n"
    "\n"
    "Environment:\n"
    "  VARNMEM_LPT1, VARNMEM_LPT2, VARNMEM_LPT3\n"
    "                          where a printer port goes: a file (appended to)\n"
    "                          or |command (each print job piped into it).\n"
    "                          Default: |lp when lp is on the PATH, otherwise\n"
    "                          the file LPT1.PRN, LPT2.PRN, LPT3.PRN here\n"
    "  VARNMEM_LPT1_CHARSET .. VARNMEM_LPT3_CHARSET\n"
    "                          utf-8 or cp437: the characters the port receives.\n"
    "                          Default: utf-8 for |command, cp437 for a file.\n"
    "                          A raw queue (|lp -o raw ...) wants cp437\n"
    "  VARNMEM_TODAY=YYYY-MM-DD  pins today's date (default: the system clock)\n"
    "  VARNMEM_NOW=HH:MM:SS    pins the time of day (default: the system clock)\n"
    "  VARNMEM_BELL=1          tones ring the terminal bell (default 0: silent)\n"
    "  VARNMEM_MOUSE=0         no mouse (default 1: used when the terminal has one)\n"
    "  VARNMEM_NETWORK=1 or 0  network mode on or off: reads under locks, for\n"
    "                          stations on several machines (default: on when\n"
    "                          the data lies on NFS, SMB or another network\n"
    "                          file system)\n"
    "\n"
    "The manual: F1 twice in the program; the file VARNMEM.DOC that the program\n"
    "writes into the current directory; docs/VARNMEM.DOC in the source.\n";

bool ParseArgs(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--headless") {
      o->headless = true;
    } else if (a == "--keytest") {
      o->keytest = true;
    } else if (a == "--attrs") {
      o->attrs = true;
    } else if (a == "--mono") {
      o->mono = true;
    } else if (a == "--keys" && i + 1 < argc) {
      o->keys_file = argv[++i];
    } else if (a.substr(0, 7) == "--keys=") {
      o->keys_file = std::string(a.substr(7));
    } else if (a == "--scramble") {
      o->scramble = true;
    } else if (a == "--help" || a == "-h") {
      o->help = true;
    } else if (a == "--version") {
      o->version = true;
    } else if (a.substr(0, 2) != "--") {
      o->words.emplace_back(a);
    } else {
      *error = "unknown argument " + std::string(a);
      return false;
    }
  }
  if (!o->keys_file.empty() && !o->headless && !o->help && !o->version) {
    *error = "--keys needs --headless";
    return false;
  }
  if (o->mono && !o->headless && !o->help && !o->version) {
    *error = "--mono needs --headless";
    return false;
  }
  return true;
}

bool ReadKeyScript(const std::string& path, term::HeadlessBackend* backend, std::string* error) {
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  } else if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      *error = "cannot read key script " + path;
      return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  std::vector<int> keys;
  if (!term::ParseKeyScript(text, &keys, error)) return false;
  for (int k : keys) backend->AddKey(k);
  return true;
}

// What the program still says once the screen is gone. A program that ends
// well says its own last line as it stands (a tool's leave-taking); one
// stopped by a fault tells why on standard error, as the program's note.
void SayFarewell(int status, const std::string& farewell) {
  if (farewell.empty()) return;
  if (status == 0) {
    std::cout << farewell << "\n" << std::flush;
  } else {
    std::cerr << "varnmem: " << farewell << "\n";
  }
}

// What runs on the console: the key test or the program.
int Run(std::unique_ptr<term::ConsoleBackend> backend, const Options& o, term::Screen* last_screen,
        std::string* farewell) {
  Session session(std::move(backend), std::make_unique<sys::SystemClock>());
  struct KeepScreen {
    Session& s;
    term::Screen* out;
    ~KeepScreen() {
      if (out != nullptr) *out = s.con().screen();
    }
  } keep{session, last_screen};
  if (o.keytest) return RunKeyTest(session.con());
  return VARNMEM(session, o.words, farewell);
}

// Reads one line from standard input; on a terminal the typing is not
// echoed, so the password never appears on the screen.
std::string ReadSecretLine() {
  bool tty = isatty(STDIN_FILENO) != 0;
  termios saved{};
  if (tty) {
    std::cerr << "Password: " << std::flush;
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::cerr << "\n";
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int RunScramble() {
  std::string password = ReadSecretLine();
  if (password.empty() || password.size() > 7) {
    std::cerr << "varnmem: a password has 1 to 7 characters\n";
    return 2;
  }
  for (char c : password) {
    if (c < 33 || c > 126) {
      std::cerr << "varnmem: a password has printable characters and no blanks\n";
      return 2;
    }
  }
  std::cout << ScrambledAsExpression(password) << "\n";
  return 0;
}

int RunHeadless(const Options& o) {
  auto backend = std::make_unique<term::HeadlessBackend>();
  backend->set_colour_display(!o.mono);
  std::string error;
  if (!ReadKeyScript(o.keys_file, backend.get(), &error)) {
    std::cerr << "varnmem: " << error << "\n";
    return 2;
  }
  term::Screen screen;
  std::string farewell;
  int status = 0;
  std::string failure;
  try {
    status = Run(std::move(backend), o, &screen, &farewell);
  } catch (const term::KeyScriptExhausted& e) {
    failure = e.what();
    status = 1;
  }
  std::cout << term::DumpScreen(screen) << "\n";
  if (o.attrs)
    for (int r = 0; r < term::kRows; ++r) std::cout << term::DumpAttrs(screen, r) << "\n";
  SayFarewell(status, farewell);
  if (!failure.empty()) std::cerr << "varnmem: " << failure << "\n";
  return status;
}

int RunTerminal(const Options& o) {
  // The session (and with it the terminal) is gone before any message is
  // printed, so the message lands on the restored screen.
  std::unique_ptr<term::TerminalBackend> backend;
  try {
    backend = term::TerminalBackend::Open(term::TerminalOptionsFromEnvironment());
  } catch (const term::TerminalError& e) {
    std::cerr << "varnmem: " << e.what() << "\n";
    return 1;
  }
  std::string farewell;
  int status = Run(std::move(backend), o, nullptr, &farewell);
  SayFarewell(status, farewell);
  return status;
}

}  // namespace

int AppMain(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, &o, &error)) {
    std::cerr << "varnmem: " << error << "\n" << kUsage;
    return 2;
  }
  if (o.help || o.version) {
    std::cout << (o.help ? kHelp : "varnmem " VARN_VERSION "\n") << std::flush;
    return std::cout ? 0 : 1;
  }
  if (std::string bad = print::CheckPortCharsets(); !bad.empty() && !o.scramble) {
    std::cerr << "varnmem: " << bad << "\n";
    return 2;
  }
  try {
    if (o.scramble) return RunScramble();
    return o.headless ? RunHeadless(o) : RunTerminal(o);
  } catch (const std::exception& e) {
    std::cerr << "varnmem: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace varn::app
