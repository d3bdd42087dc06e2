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

namespace {
int SetLock(int fd, short type, off_t start, off_t length, bool wait) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  fl.l_pid = 0;  // required to be 0 for open-file-description locks
  int rc;
  do {
    rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc;
}
}  // namespace

bool RangeLock(int fd, off_t start, off_t length, bool write, bool wait) {
  return SetLock(fd, write ? F_WRLCK : F_RDLCK, start, length, wait) == 0;
}

void RangeUnlock(int fd, off_t start, off_t length) { SetLock(fd, F_UNLCK, start, length, false); }

ScopedRangeLock::ScopedRangeLock(int fd, off_t start, bool write)
    : fd_(fd), start_(start), held_(RangeLock(fd, start, 1, write, true)) {}

ScopedRangeLock::~ScopedRangeLock() {
  if (held_) RangeUnlock(fd_, start_, 1);
}

}  // namespace varn::table
