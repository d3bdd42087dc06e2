/*
 * Provides three PrinterDevice kinds: a file descriptor, a /bin/sh -c command fed through a socket
 * pair with its error output caught in a temporary file, and a wrapper that converts cp437 text to
 * UTF-8 before passing it to another device. Write and Close report failure by returning false
 * after Fail records a PrinterFault, which the caller then reads through fault(). The factory
 * functions report a failed open or start through their fault argument and return null.
 */
#include "platform/print/printer_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/sys/cp437.h"

// posix_spawn passes this to the command, which so inherits the program's environment.
extern char** environ;

namespace varn::print {
namespace {

class FileDevice : public PrinterDevice {
 public:
  // The device owns fd and closes it in Close or the destructor.
  FileDevice(int fd, std::string name) : PrinterDevice(std::move(name)), fd_(fd) {}
  ~FileDevice() override { Close(); }

  bool Write(std::string_view bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      // An interrupted write is retried; a short write continues from where it stopped.
      if (n < 0 && errno == EINTR) continue;
      // A write of zero bytes fails with ENOSPC, so the loop cannot spin.
      if (n <= 0) return Fail(n < 0 ? errno : ENOSPC, "");
      done += static_cast<size_t>(n);
    }
    return true;
  }

  bool Close() override {
    if (fd_ < 0) return true;
    // fd_ becomes -1 before closing, so a second Close returns true without closing again, even
    // after a failed one.
    if (::close(std::exchange(fd_, -1)) != 0) return Fail(errno, "");
    return true;
  }

 private:
  int fd_;
};

// The command's input is one end of a socket pair rather than a pipe, so a
// write to a command that has gone away fails with EPIPE (MSG_NOSIGNAL)
// instead of killing the program with SIGPIPE.
class CommandDevice : public PrinterDevice {
 public:
  CommandDevice(pid_t pid, int input, std::FILE* errors, std::string name)
      : PrinterDevice(std::move(name)), pid_(pid), input_(input), errors_(errors) {}
  ~CommandDevice() override { Close(); }

  bool Write(std::string_view bytes) override {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::send(input_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      // Said appends the first line of the command's error output, if any.
      if (n <= 0) return Fail(n < 0 ? errno : EPIPE, "the print command stopped reading" + Said());
      done += static_cast<size_t>(n);
    }
    return true;
  }

  bool Close() override {
    if (pid_ < 0) return true;
    ::close(std::exchange(input_, -1));
    int status = 0;
    pid_t pid = std::exchange(pid_, -1);
    // Only an interrupted wait is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Read before the error file is closed.
    std::string said = Said();
    std::fclose(std::exchange(errors_, nullptr));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // A command killed by a signal reports 128 plus the signal, so signal 15 shows as 143.
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return Fail(0, "the print command ended with status " + std::to_string(code) + said);
  }

 private:
  // The start of what the command wrote to its error output, as ": text".
  std::string Said() {
    if (errors_ == nullptr) return {};
    // At most 199 bytes, cut at the first newline.
    char buf[200] = {};
    std::fflush(errors_);
    // The command writes through its own descriptor; this reads from the start, then seeks back to
    // the end.
    std::rewind(errors_);
    size_t n = std::fread(buf, 1, sizeof buf - 1, errors_);
    std::fseek(errors_, 0, SEEK_END);
    std::string text(buf, n);
    text = text.substr(0, text.find('\n'));
    return text.empty() ? "" : ": " + text;
  }

  pid_t pid_;
  int input_;
  std::FILE* errors_;
};

class Utf8Device : public PrinterDevice {
 public:
  explicit Utf8Device(std::unique_ptr<PrinterDevice> inner)
      : PrinterDevice(inner->fault().device), inner_(std::move(inner)) {}

  bool Write(std::string_view bytes) override {
    // Each write is converted whole; on failure the inner fault is copied so the caller reads it
    // from this wrapper.
    if (inner_->Write(sys::Cp437TextToUtf8(bytes))) return true;
    fault_ = inner_->fault();
    return false;
  }

  bool Close() override {
    if (inner_->Close()) return true;
    fault_ = inner_->fault();
    return false;
  }

 private:
  std::unique_ptr<PrinterDevice> inner_;
};

}  // namespace

std::unique_ptr<PrinterDevice> ConvertToUtf8(std::unique_ptr<PrinterDevice> device) {
  return std::make_unique<Utf8Device>(std::move(device));
}

std::string PrinterFault::Message() const {
  std::string reason = detail;
  // Detail "cannot open the printer file" with ENOENT gives "name: cannot open the printer file
  // (No such file or directory)"; with no detail the system text stands alone.
  if (os_error != 0)
    reason += (reason.empty() ? "" : " (") + std::string(std::strerror(os_error)) +
              (detail.empty() ? "" : ")");
  return device + ": " + reason;
}

bool PrinterDevice::Fail(int os_error, std::string detail) {
  fault_.os_error = os_error;
  fault_.detail = std::move(detail);
  return false;
}

std::unique_ptr<PrinterDevice> OpenFileDevice(const std::string& host_path, bool truncate,
                                              std::string name, PrinterFault* fault) {
  // O_CLOEXEC keeps the file out of spawned print commands.
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (truncate ? O_TRUNC : O_APPEND);
  int fd = ::open(host_path.c_str(), flags, 0666);
  if (fd < 0) {
    *fault = {std::move(name), errno, "cannot open the printer file"};
    return nullptr;
  }
  return std::make_unique<FileDevice>(fd, std::move(name));
}

std::unique_ptr<PrinterDevice> StartCommandDevice(const std::string& command, std::string name,
                                                  PrinterFault* fault) {
  int ends[2];
  // Both ends are close-on-exec; the dup2 onto descriptor 0 gives the child an inheritable copy of
  // its end.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    *fault = {std::move(name), errno, "cannot start the print command"};
    return nullptr;
  }
  // If /dev/null cannot be opened, the command inherits the program's standard output.
  int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  // If no temporary file can be made, the command inherits the program's error output and Said
  // stays empty.
  std::FILE* errors = std::tmpfile();
  if (errors != nullptr) ::fcntl(fileno(errors), F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
  if (null_fd >= 0) posix_spawn_file_actions_adddup2(&actions, null_fd, 1);
  if (errors != nullptr) posix_spawn_file_actions_adddup2(&actions, fileno(errors), 2);
  char* argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                  const_cast<char*>(command.c_str()), nullptr};
  pid_t pid = -1;
  // posix_spawn returns its error number instead of setting errno; that number becomes os_error.
  int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (null_fd >= 0) ::close(null_fd);
  if (rc != 0) {
    ::close(ends[0]);
    if (errors != nullptr) std::fclose(errors);
    *fault = {std::move(name), rc, "cannot start the print command"};
    return nullptr;
  }
  return std::make_unique<CommandDevice>(pid, ends[0], errors, std::move(name));
}

}  // namespace varn::print
