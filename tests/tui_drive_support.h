// Shell plumbing for the tests that drive the program in a real terminal
// through the tui-drive tool.
#ifndef VARN_TESTS_TUI_DRIVE_SUPPORT_H_
#define VARN_TESTS_TUI_DRIVE_SUPPORT_H_

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace varn::e2e {

// `s` as one single-quoted shell word.
inline std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a command; returns its standard output, `status` gets the exit status.
inline std::string Capture(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int rc = pclose(p);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// The tool named by VARN_TUI_DRIVE, else the usual one (shared/tools beside
// the repository) when present; empty when there is none.
inline std::string FindTuiDriver() {
  if (const char* env = std::getenv("VARN_TUI_DRIVE")) return env;
  const std::string usual = VARN_SOURCE_DIR "/../shared/tools/tui-drive";
  return access(usual.c_str(), X_OK) == 0 ? usual : "";
}

// A test that runs the program in a tmux session of its own through the
// tool, on a data directory of its own. `Base` is testing::Test or a
// testing::TestWithParam.
template <class Base = ::testing::Test>
class TuiDriveTest : public Base {
 protected:
  // Skips the test where tmux or the tool is missing. Otherwise makes the
  // data directory and names the session after `name`, this process and
  // `variant`, so that runs side by side (and the cases of one suite) never
  // meet. Call it last in SetUp: a skip only returns from here.
  void StartDriving(const std::string& name, const std::string& variant = "") {
    driver_ = FindTuiDriver();
    if (driver_.empty() || std::system("command -v tmux >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "tmux or tui-drive not available";
    std::string tmpl =
        (std::filesystem::temp_directory_path() / ("varn" + name + ".XXXXXX")).string();
    dir_ = mkdtemp(tmpl.data());
    session_ = "varn-" + name + "-" + std::to_string(getpid());
    if (!variant.empty()) session_ += "-" + variant;
  }
  void TearDown() override {
    if (session_.empty()) return;
    Drive("stop");
    std::filesystem::remove_all(dir_);
  }
  // Runs one driver command; fails the test when the driver reports an
  // error, showing the screen as it was then.
  std::string Drive(const std::string& args) {
    int status = 0;
    std::string out =
        Capture(Quote(driver_) + " -s " + Quote(session_) + " " + args + " 2>&1", &status);
    EXPECT_EQ(status, 0) << args << "\n"
                         << out << "\n"
                         << Capture(Quote(driver_) + " -s " + Quote(session_) + " screen", &status);
    return out;
  }

  std::string driver_;
  std::string dir_;
  std::string session_;
};

}  // namespace varn::e2e

#endif  // VARN_TESTS_TUI_DRIVE_SUPPORT_H_
