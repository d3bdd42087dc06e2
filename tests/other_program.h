// Another xBase program holding a lock, for tests of lock waits.
#ifndef VARN_TESTS_OTHER_PROGRAM_H_
#define VARN_TESTS_OTHER_PROGRAM_H_

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace varn::testing {

// A process holding a classic POSIX write lock on one byte of a file, as
// another xBase program takes it, until Release().
class OtherProgram {
 public:
  OtherProgram(const std::string& path, off_t offset) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      int fd = open(path.c_str(), O_RDWR);
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = offset;
      fl.l_len = 1;
      const char ok = fd >= 0 && fcntl(fd, F_SETLK, &fl) == 0 ? 'y' : 'n';
      if (write(up[1], &ok, 1) != 1) _exit(1);
      char c;
      while (read(down[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    release_ = down[1];
    char ok = 'n';
    held_ = read(up[0], &ok, 1) == 1 && ok == 'y';
    close(up[0]);
  }
  ~OtherProgram() { Release(); }
  bool held() const { return held_; }
  void Release() {
    if (release_ < 0) return;
    close(release_);
    release_ = -1;
    int status;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

}  // namespace varn::testing

#endif  // VARN_TESTS_OTHER_PROGRAM_H_
