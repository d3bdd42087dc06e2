/*
 * Runs a shell command, or an interactive shell for a blank command, as a child process and waits
 * for it. Caller hooks bracket the run. While the child lives, this process ignores SIGINT and
 * SIGQUIT through an RAII guard. Spawn resets those two signals to default in the child, so
 * terminal interrupts stop only the child. The child's end is mapped to an exit status or -1.
 */
#include "platform/sys/shell.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace varn::sys {
namespace {

// An empty string also counts as blank.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// Ignores the terminal's interrupt keys in this process for its lifetime, so
// they stop the child only; the child gets the default handling back.
class InterruptsToChild {
 public:
  InterruptsToChild() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The old dispositions are saved here and put back by the destructor.
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~InterruptsToChild() {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

int Spawn(const std::string& command) {
  const char* shell = "/bin/sh";
  std::string interactive;
  if (IsBlank(command)) {
    const char* user_shell = std::getenv("SHELL");
    // An empty $SHELL is treated as unset.
    interactive = (user_shell != nullptr && *user_shell != '\0') ? user_shell : shell;
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  // Ignored signals stay ignored across exec, so without this reset the child would inherit the
  // parent's SIG_IGN.
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int rc;
  if (interactive.empty()) {
    char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                    const_cast<char*>(command.c_str()), nullptr};
    rc = posix_spawn(&pid, shell, nullptr, &attr, argv, environ);
  } else {
    char* argv[] = {const_cast<char*>(interactive.c_str()), nullptr};
    // posix_spawnp searches PATH when $SHELL holds a bare name.
    rc = posix_spawnp(&pid, interactive.c_str(), nullptr, &attr, argv, environ);
  }
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return -1;

  int status = 0;
  // Only EINTR restarts the wait; any other failure gives -1.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child killed by SIGINT (2) gives 130.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunCommand(const std::string& command, const ShellHooks& hooks) {
  if (hooks.before) hooks.before();
  int result;
  {
    // The guard ends before the after hook runs, so the signals are restored first.
    InterruptsToChild guard;
    result = Spawn(command);
  }
  if (hooks.after) hooks.after();
  return result;
}

}  // namespace varn::sys
