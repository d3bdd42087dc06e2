// Running an operating-system command.
//
// The command runs through /bin/sh with the program's terminal, so the
// console must step aside first and repaint afterwards. The console is not
// this layer's business: the caller passes the two steps as hooks.
#ifndef VARN_PLATFORM_SYS_SHELL_H_
#define VARN_PLATFORM_SYS_SHELL_H_

#include <functional>
#include <string>

namespace varn::sys {

struct ShellHooks {
  /// Called before the command starts (leave full-screen mode, show the
  /// cursor). May be empty.
  std::function<void()> before;
  /// Called after the command ended, also when it could not start (re-enter
  /// full-screen mode, repaint the saved screen). May be empty.
  std::function<void()> after;
};

/// Runs `command` with "/bin/sh -c" and waits for it. A blank command starts
/// an interactive shell ($SHELL, else /bin/sh) that returns on "exit", the
/// way the DOS command processor did. While the child runs, Ctrl-C and
/// Ctrl-\ reach only the child. Returns the child's exit status (128 + the
/// signal number when it was killed), or -1 when it could not be started.
int RunCommand(const std::string& command, const ShellHooks& hooks = {});

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_SHELL_H_
