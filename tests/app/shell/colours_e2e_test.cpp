// Black is black: the program in a real terminal (tmux, 80x25) under the
// terminal types users have, every cell of every row read back with its
// colours. A cell in the terminal's default colours shows whatever the user's
// window is set to, so none may have them. Skipped where tmux or the
// tui-drive tool is missing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tui_drive_support.h"

namespace {

using varn::e2e::Quote;

class ColoursE2E : public varn::e2e::TuiDriveTest<testing::TestWithParam<const char*>> {
 protected:
  void SetUp() override { StartDriving("colours", GetParam()); }
  // The runs of the whole screen whose foreground or background is the
  // terminal's default, one per line; empty when there are none.
  std::string DefaultColouredRuns() {
    Drive("stable");
    std::istringstream runs(Drive("attrs"));
    std::string found;
    for (std::string line; std::getline(runs, line);)
      if (line.find("default") != std::string::npos) found += line + "\n";
    return found;
  }
};

TEST_P(ColoursE2E, NoCellShowsTheTerminalsDefaultColours) {
  Drive(std::string("start -t ") + GetParam() + " -d " + Quote(dir_) +
        " -e VARNMEM_TODAY=2026-12-12 -T 30 -w 'Enter Your Name' -- " + Quote(VARN_BINARY));
  Drive("key T e s t e r Enter");
  Drive("wait -T 10 'Select Option'");
  Drive("key Enter");
  Drive("wait -T 10 'Enter Your Company Name'");
  EXPECT_EQ(DefaultColouredRuns(), "") << "configuration menu and entry window";
  Drive("key Esc");
  Drive("wait -T 10 -g 'Enter Your Company Name'");
  Drive("key Esc");
  Drive("wait -T 10 '5  EXIT'");
  EXPECT_EQ(DefaultColouredRuns(), "") << "main screen";
  Drive("key 1");
  Drive("wait -T 10 'BROWSE MEMBERS'");
  EXPECT_EQ(DefaultColouredRuns(), "") << "member screen";
}

INSTANTIATE_TEST_SUITE_P(Terms, ColoursE2E,
                         testing::Values("xterm-256color", "xterm", "linux", "tmux-256color"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
