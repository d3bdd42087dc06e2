/*
 * Ties a write lock on one byte to the object's lifetime: awaited when built, released when
 * destroyed.
 */
#include "platform/table/file_lock.h"

namespace varn::table {

ScopedRangeLock::ScopedRangeLock(int fd, off_t start, LockWait* wait, const std::string& path)
    : fd_(fd), start_(start) {
  AwaitRangeLock(fd, start, 1, true, wait, path);
}

ScopedRangeLock::~ScopedRangeLock() { RangeUnlock(fd_, start_, 1); }

}  // namespace varn::table
