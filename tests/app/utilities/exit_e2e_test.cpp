// EXIT TO DOS as a user meets it: the program in a real terminal (tmux,
// 80x25), signed on, MISC ROUTINES, EXIT TO DOS; what the terminal shows
// afterwards and the exit status. Skipped where tmux or the tui-drive tool
// is missing.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tui_drive_support.h"

namespace {

using varn::e2e::Quote;

class ExitToDosE2E : public varn::e2e::TuiDriveTest<> {
 protected:
  void SetUp() override { StartDriving("exit"); }
};

TEST_F(ExitToDosE2E, LeavesTheTerminalCleanWithItsOwnLastLine) {
  // Run from a shell, as a user does; the shell then shows the status and
  // stays (a pane whose program ends loses its first line to tmux's notice).
  Drive("start -d " + Quote(dir_) + " -e VARNMEM_TODAY=2026-12-12 -T 30 -w 'Enter Your Name' -- " +
        Quote(Quote(VARN_BINARY) + "; echo status $?; exec cat"));
  Drive("key T e s t e r Enter");
  Drive("wait -T 10 'Select Option'");
  Drive("key Enter");
  Drive("wait -T 10 'Enter Your Company Name'");
  Drive("key Esc");
  Drive("wait -T 10 -g 'Enter Your Company Name'");
  Drive("key Esc");
  Drive("wait -T 10 '5  EXIT'");
  Drive("key 4");
  Drive("wait -T 10 'MISC ROUTINES'");
  // The highlight starts on the second entry; EXIT TO DOS is the seventh.
  Drive("key Down Down Down Down Down Enter");
  Drive("wait -T 10 'status '");
  std::istringstream screen(Drive("screen -r"));
  std::string shown;
  for (std::string line; std::getline(screen, line);)
    if (!line.empty()) shown += line + "\n";
  // Nothing of the program's screens stays, nothing but its own word.
  EXPECT_EQ(shown, "EXITING BKDOOR\nstatus 0\n");
  // The cursor is shown again, at the start of the next line.
  EXPECT_EQ(Drive("cursor"), "0 2 1\n");
}

}  // namespace
