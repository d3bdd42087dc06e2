// Command line:
//   varnmem                       the program in the terminal
//   varnmem --keytest             the key test in the terminal
//   varnmem --headless --keys FILE [--attrs] [--keytest]
//       the same without a terminal: keys come from the key script FILE ("-"
//       reads standard input; see platform/term/key_script.h), and at the end
//       the screen is written to standard output as 25 lines of text (with
//       --attrs, followed by 25 lines of colour runs). A wait for a key when
//       the script is used up ends the run with "key script exhausted" and
//       exit status 1, after the screen has been written.
#include "app/app_main.h"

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
#include "platform/term/console.h"
#include "platform/term/headless_backend.h"
#include "platform/term/key_script.h"
#include "platform/term/terminal_backend.h"

namespace varn::app {

namespace {

struct Options {
  bool headless = false;
  bool keytest = false;
  bool attrs = false;
  std::string keys_file;
};

constexpr const char* kUsage =
    "usage: varnmem [--keytest]\n"
    "       varnmem --headless --keys FILE [--attrs] [--keytest]\n";

bool ParseArgs(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--headless") {
      o->headless = true;
    } else if (a == "--keytest") {
      o->keytest = true;
    } else if (a == "--attrs") {
      o->attrs = true;
    } else if (a == "--keys" && i + 1 < argc) {
      o->keys_file = argv[++i];
    } else if (a.substr(0, 7) == "--keys=") {
      o->keys_file = std::string(a.substr(7));
    } else {
      *error = "unknown argument " + std::string(a);
      return false;
    }
  }
  if (!o->keys_file.empty() && !o->headless) {
    *error = "--keys needs --headless";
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

// What runs on the console. The program itself is not built yet.
int Run(term::Console& console, const Options& o) {
  if (o.keytest) return RunKeyTest(console);
  return 0;
}

int RunHeadless(const Options& o) {
  auto backend = std::make_unique<term::HeadlessBackend>();
  std::string error;
  if (!ReadKeyScript(o.keys_file, backend.get(), &error)) {
    std::cerr << "varnmem: " << error << "\n";
    return 2;
  }
  term::Console console(std::move(backend));
  int status = 0;
  std::string failure;
  try {
    status = Run(console, o);
  } catch (const term::KeyScriptExhausted& e) {
    failure = e.what();
    status = 1;
  }
  std::cout << term::DumpScreen(console.screen()) << "\n";
  if (o.attrs)
    for (int r = 0; r < term::kRows; ++r) std::cout << term::DumpAttrs(console.screen(), r) << "\n";
  if (!failure.empty()) std::cerr << "varnmem: " << failure << "\n";
  return status;
}

int RunTerminal(const Options& o) {
  if (!o.keytest) {
    std::puts("varnmem: nothing to run yet (try --keytest)");
    return 0;
  }
  // The console (and with it the terminal) is gone before any message is
  // printed, so the message lands on the restored screen.
  std::unique_ptr<term::TerminalBackend> backend;
  try {
    backend = term::TerminalBackend::Open(term::TerminalOptionsFromEnvironment());
  } catch (const term::TerminalError& e) {
    std::cerr << "varnmem: " << e.what() << "\n";
    return 1;
  }
  term::Console console(std::move(backend));
  return Run(console, o);
}

}  // namespace

int AppMain(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseArgs(argc, argv, &o, &error)) {
    std::cerr << "varnmem: " << error << "\n" << kUsage;
    return 2;
  }
  try {
    return o.headless ? RunHeadless(o) : RunTerminal(o);
  } catch (const std::exception& e) {
    std::cerr << "varnmem: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace varn::app
