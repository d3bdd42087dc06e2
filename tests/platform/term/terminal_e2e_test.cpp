// The key test run in a real terminal (tmux, 80x25) through the tui-drive
// tool: keys typed by tmux come back as the classic codes, colours are the
// ones painted, and Esc leaves with status 0. Skipped where tmux or the tool
// is missing; VARN_TUI_DRIVE names the tool when it is not in its usual place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tui_drive_support.h"

namespace {

using varn::e2e::Capture;
using varn::e2e::Quote;

struct KeyCase {
  const char* name;  // as tui-drive spells it
  int code;
};

// Every key the screens use, in one go: the key log holds 40 entries.
const std::vector<KeyCase> kKeys = {
    {"F1", 28},        {"F2", -1},        {"F10", -9},    {"Ctrl-F1", -20},  {"Alt-F1", -30},
    {"Up", 5},         {"Down", 24},      {"Left", 19},   {"Right", 4},      {"PgUp", 18},
    {"PgDn", 3},       {"Home", 1},       {"End", 6},     {"Ctrl-Home", 29}, {"Ctrl-End", 23},
    {"Ctrl-PgUp", 31}, {"Ctrl-PgDn", 30}, {"Ins", 22},    {"Del", 7},        {"Backspace", 8},
    {"Tab", 9},        {"ShiftTab", 271}, {"Enter", 13},  {"Ctrl-W", 23},    {"Ctrl-N", 14},
    {"Ctrl-U", 21},    {"Alt-P", 281},    {"Alt-L", 294}, {"Alt-S", 287},    {"Alt-B", 304},
    {"Alt-I", 279},    {"Alt-M", 306},    {"Alt-F", 289}, {"Alt-R", 275},    {"a", 'a'}};

class TerminalE2E : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    driver_ = varn::e2e::FindTuiDriver();
    if (driver_.empty() || std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux or tui-drive not available";
    session_ = "varn-e2e-" + std::to_string(getpid()) + "-" + GetParam();
  }
  void TearDown() override {
    if (!session_.empty()) Drive("stop");
  }
  std::string Drive(const std::string& args, int* status = nullptr) {
    return Capture(Quote(driver_) + " -s " + Quote(session_) + " " + args + " 2>&1", status);
  }

  std::string driver_;
  std::string session_;
};

TEST_P(TerminalE2E, KeyTestShowsClassicCodesAndLeavesCleanly) {
  int status = 0;
  std::string out = Drive(std::string("start -t ") + GetParam() + " -w 'key test' -- " +
                              Quote(VARN_BINARY) + " --keytest",
                          &status);
  ASSERT_EQ(status, 0) << out;

  std::string names;
  for (const KeyCase& k : kKeys) names += std::string(" ") + Quote(k.name);
  Drive("key" + names);
  out = Drive("wait '#" + std::to_string(kKeys.size()) + " '", &status);
  ASSERT_EQ(status, 0) << out;
  std::string screen = Drive("screen");
  std::map<int, int> logged;  // entry number -> code
  static const std::regex kEntry("#(\\d+) (-?\\d+) ");
  for (std::sregex_iterator it(screen.begin(), screen.end(), kEntry), end; it != end; ++it)
    logged[std::stoi((*it)[1])] = std::stoi((*it)[2]);
  for (size_t i = 0; i < kKeys.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    EXPECT_EQ(logged.count(n) ? logged[n] : 9999, kKeys[i].code) << kKeys[i].name << "\n" << screen;
  }

  // Colours as painted: bright foreground as colours 8-15, blink as blink.
  // Row 5 holds the sample boxes, each labelled with its colour string.
  std::string row = Drive("attrs 5");
  for (const char* run : {"bright-yellow/red - |\u2502 GR+/R", "bright-cyan/black - |\u2551 BG+/N",
                          "black/white - |\u2502 N/W", "bright-white/green blink |\u2551 W+*/G"})
    EXPECT_NE(row.find(run), std::string::npos) << run << "\n" << row;

  Drive("key Esc");
  EXPECT_EQ(Drive("waitexit -T 5"), "exited 0\n");
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalE2E, testing::Values("tmux-256color", "xterm-256color"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
