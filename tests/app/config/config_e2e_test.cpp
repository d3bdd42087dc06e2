// The first run in a real terminal (tmux, 80x25, through the tui-drive
// tool): after sign-on the program lands in the configuration menu, a new
// organisation name is kept in the start-up settings, and the program ends
// cleanly. Skipped where tmux or the tool is missing; VARN_TUI_DRIVE names
// the tool when it is not in its usual place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/expr/variables.h"
#include "platform/table/mem_file.h"

namespace {

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Capture(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class ConfigFirstRunE2E : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* env = std::getenv("VARN_TUI_DRIVE")) {
      driver_ = env;
    } else if (access("/work/shared/tools/tui-drive", X_OK) == 0) {
      driver_ = "/work/shared/tools/tui-drive";
    }
    if (driver_.empty() || std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux or tui-drive not available";
    char tmpl[] = "/tmp/varncfg.XXXXXX";
    dir_ = mkdtemp(tmpl);
    session_ = "varn-cfg-" + std::to_string(getpid());
  }
  void TearDown() override {
    if (session_.empty()) return;
    Drive("stop");
    std::filesystem::remove_all(dir_);
  }
  // Runs one driver command; fails the test when the driver reports an error.
  std::string Drive(const std::string& args) {
    int status = 0;
    std::string out =
        Capture(Quote(driver_) + " -s " + Quote(session_) + " " + args + " 2>&1", &status);
    EXPECT_EQ(status, 0) << args << "\n" << out << "\n" << Capture(Quote(driver_) + " -s " +
                                                                      Quote(session_) + " screen",
                                                                  &status);
    return out;
  }

  std::string driver_;
  std::string dir_;
  std::string session_;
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
