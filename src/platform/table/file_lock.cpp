#include "platform/table/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

namespace varn::table {

bool TryOpenLock(int fd, bool exclusive) {
  int rc;
  do {
    rc = flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

ScopedRangeLock::ScopedRangeLock(int fd, off_t start, LockWait* wait, const std::string& path)
    : fd_(fd), start_(start) {
  AwaitRangeLock(fd, start, 1, true, wait, path);
}

ScopedRangeLock::~ScopedRangeLock() { RangeUnlock(fd_, start_, 1); }

}  // namespace varn::table
