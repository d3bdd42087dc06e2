// The first run in a real terminal (tmux, 80x25, through the tui-drive
// tool): after sign-on the program lands in the configuration menu, a new
// organisation name is kept in the start-up settings, and the program ends
// cleanly. Skipped where tmux or the tool is missing; VARN_TUI_DRIVE names
// the tool when it is not in its usual place.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/expr/variables.h"
#include "platform/table/mem_file.h"
#include "tui_drive_support.h"

namespace {

using varn::e2e::Quote;

class ConfigFirstRunE2E : public varn::e2e::TuiDriveTest<> {
 protected:
  void SetUp() override { StartDriving("cfg"); }
};

TEST_F(ConfigFirstRunE2E, SignOnLeadsToTheConfigurationMenu) {
  Drive("start -d " + Quote(dir_) + " -e VARNMEM_TODAY=2026-12-12 -e VARNMEM_LPT1=" +
        Quote(dir_ + "/LPT1.OUT") + " -T 30 -w 'Enter Your Name' -- " + Quote(VARN_BINARY));
  // Keys go out in few driver calls: the program reads them in order.
  Drive("key T e s t e r Enter");
  Drive("wait -T 10 --row 0 CONFIG");
  Drive("key Enter C-y A C M E Space C L U B Enter Esc 5");
  Drive("wait -T 10 'QUIT?'");
  Drive("key y");
  EXPECT_EQ(Drive("waitexit -T 10"), "exited 0\n");

  varn::expr::VariableStore settings;
  varn::table::LoadMemFile(settings, dir_ + "/VARNMEM.CFG");
  EXPECT_EQ(settings.GetText("D_NAME"), "ACME CLUB");
}

}  // namespace
