// Whole-file open modes and byte-range locks, as other xBase programs on
// Linux take them.
//
// A shared or exclusive open is a whole-file flock() on every file of a table
// (on a network file system a byte lock instead; see sys::TryOpenLock).
// Record, file, append and index locks are byte-range locks far beyond the
// data (nobody reads those bytes; the lock is the message). They are taken as
// open-file-description locks: they conflict with the classic POSIX locks of
// other programs, survive the closing of unrelated descriptors of the same
// file, and conflict between two opens inside one process, so two work areas
// on one table behave like two stations.
//
// No lock is ever asked for with a blocking call (see sys/range_lock.h): a
// lock another station holds is asked for again after pauses that go
// through the LockWait the application installs.
//
// Lock order. A station that waits while holding a lock another station
// waits for would never be served, so every operation takes its locks in
// this order and asks for nothing earlier in the list once it holds a later
// one:
//   1. record and file locks of a table (tables in the order the operation
//      names them; the member before its payments);
//   2. the append byte of a table;
//   3. the index write or read locks of that table, in opening order;
//   4. the memo lock of that table;
//   5. side-file locks (counters, repair marks), each held only around its
//      own read and write.
// An operation that changes several files takes every lock it needs before
// its first write, so giving up leaves nothing to undo.
#ifndef VARN_PLATFORM_TABLE_FILE_LOCK_H_
#define VARN_PLATFORM_TABLE_FILE_LOCK_H_

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/sys/range_lock.h"

namespace varn::table {

/// Base of the lock bytes of a table: record n is locked at kLockBase + n, the
/// append/header lock is kLockBase itself, and a file lock covers the
/// kLockBase bytes after it (every record byte, but not the append byte).
inline constexpr off_t kLockBase = 1000000000;
inline constexpr off_t kFileLockLength = 1000000000;
/// The index-file lock byte (read lock to walk, write lock to change).
inline constexpr off_t kIndexLockOffset = 1000000000;

using sys::AwaitRangeLock;
using sys::LockWait;
using sys::OnNetworkFileSystem;
using sys::RangeUnlock;
using sys::TryOpenLock;
using sys::TryRangeLock;

/// Holds a write lock on one byte (awaited through `wait`) for the lifetime
/// of the object: the append lock of a table, the write lock of a memo file.
class ScopedRangeLock {
 public:
  ScopedRangeLock(int fd, off_t start, LockWait* wait, const std::string& path);
  ~ScopedRangeLock();
  ScopedRangeLock(const ScopedRangeLock&) = delete;
  ScopedRangeLock& operator=(const ScopedRangeLock&) = delete;

 private:
  int fd_;
  off_t start_;
};

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_FILE_LOCK_H_
