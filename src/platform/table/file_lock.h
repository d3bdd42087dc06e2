// Whole-file open modes and byte-range locks, as other xBase programs on
// Linux take them.
//
// A shared or exclusive open is a whole-file flock() on every file of a table.
// Record, file, append and index locks are byte-range locks far beyond the
// data (nobody reads those bytes; the lock is the message). They are taken as
// open-file-description locks: they conflict with the classic POSIX locks of
// other programs, survive the closing of unrelated descriptors of the same
// file, and conflict between two opens inside one process, so two work areas
// on one table behave like two stations.
#ifndef VARN_PLATFORM_TABLE_FILE_LOCK_H_
#define VARN_PLATFORM_TABLE_FILE_LOCK_H_

#include <sys/types.h>

#include <cstdint>

namespace varn::table {

/// Base of the lock bytes of a table: record n is locked at kLockBase + n, the
/// append/header lock is kLockBase itself, and a file lock covers the
/// kLockBase bytes after it (every record byte, but not the append byte).
inline constexpr off_t kLockBase = 1000000000;
inline constexpr off_t kFileLockLength = 1000000000;
/// The index-file lock byte (read lock to walk, write lock to change).
inline constexpr off_t kIndexLockOffset = 1000000000;

/// flock() without waiting; false when another open holds a conflicting mode.
bool TryOpenLock(int fd, bool exclusive);

/// An open-file-description lock on [start, start + length). `wait` blocks
/// until granted; otherwise answers at once. False when refused.
bool RangeLock(int fd, off_t start, off_t length, bool write, bool wait);
/// Releases [start, start + length) held through this descriptor.
void RangeUnlock(int fd, off_t start, off_t length);

/// Holds a waiting write lock on one byte for the lifetime of the object (the
/// append lock of a table, the write lock of a memo file).
class ScopedRangeLock {
 public:
  ScopedRangeLock(int fd, off_t start, bool write = true);
  ~ScopedRangeLock();
  ScopedRangeLock(const ScopedRangeLock&) = delete;
  ScopedRangeLock& operator=(const ScopedRangeLock&) = delete;

 private:
  int fd_;
  off_t start_;
  bool held_;
};

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_FILE_LOCK_H_
