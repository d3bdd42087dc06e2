// Another station holding a table or a lock, for tests of lock waits and
// refusals.
#ifndef VARN_TESTS_OTHER_STATION_H_
#define VARN_TESTS_OTHER_STATION_H_

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>

namespace varn::testing {

// Another station: a forked process that runs `hold` and keeps what it
// returns (a table held open or locked, a descriptor holding a lock) until
// Release(). held() tells whether `hold` returned anything.
class OtherStation {
 public:
  explicit OtherStation(const std::function<std::shared_ptr<void>()>& hold) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(up[0]);
      close(down[1]);
      const std::shared_ptr<void> kept = hold();
      const char ok = kept != nullptr ? 'y' : 'n';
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
  ~OtherStation() { Release(); }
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

#endif  // VARN_TESTS_OTHER_STATION_H_
