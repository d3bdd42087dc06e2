#include "platform/sys/range_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/sys/error.h"

namespace varn::sys {

namespace {

int SetLock(int fd, short type, off_t start, off_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  fl.l_pid = 0;  // required to be 0 for open-file-description locks
  int rc;
  do {
    rc = fcntl(fd, F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// The last part of a path: the name the operator knows the file by.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::chrono::microseconds BackOff(int attempt) {
  // Most locks are held for the few milliseconds of another station's
  // write: ask again soon, then less often.
  constexpr std::chrono::microseconds kFirst{500}, kLongest{20000};
  return attempt >= 6 ? kLongest : kFirst * (1 << attempt);
}

bool TryRangeLock(int fd, off_t start, off_t length, bool write, const std::string& path) {
  if (SetLock(fd, write ? F_WRLCK : F_RDLCK, start, length) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throw RunError(ErrorKind::kDatabase, "lock error", "lock", path, errno);
}

void AwaitRangeLock(int fd, off_t start, off_t length, bool write, LockWait* wait,
                    const std::string& path) {
  if (TryRangeLock(fd, start, length, write, path)) return;
  const std::string name = BaseName(path);
  bool granted = false;
  for (int attempt = 0;; ++attempt) {
    if (wait == nullptr) {
      std::this_thread::sleep_for(BackOff(attempt));
    } else if (!wait->Pause(name, attempt)) {
      break;
    }
    if (TryRangeLock(fd, start, length, write, path)) {
      granted = true;
      break;
    }
  }
  if (wait != nullptr) wait->End();
  if (!granted) {
    throw RunError(ErrorKind::kAbandoned, "lock wait abandoned", "lock", path);
  }
}

void RangeUnlock(int fd, off_t start, off_t length) { SetLock(fd, F_UNLCK, start, length); }

}  // namespace varn::sys
