// Shell plumbing for the tests that drive the program in a real terminal
// through the tui-drive tool.
#ifndef VARN_TESTS_TUI_DRIVE_SUPPORT_H_
#define VARN_TESTS_TUI_DRIVE_SUPPORT_H_

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace varn::e2e

#endif  // VARN_TESTS_TUI_DRIVE_SUPPORT_H_
