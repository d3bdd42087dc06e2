// Byte-range locks that never block.
//
// Every lock is asked for without waiting. A lock another station holds is
// asked for again after short pauses, and each pause goes through a LockWait
// the application installs: it tells the operator what is awaited and lets
// them give up, which ends the operation with RunError(kAbandoned).
//
// The locks are open-file-description locks: they conflict with the classic
// POSIX locks of other programs, belong to one open of a file rather than to
// the process, and conflict between two opens inside one process.
#ifndef VARN_PLATFORM_SYS_RANGE_LOCK_H_
#define VARN_PLATFORM_SYS_RANGE_LOCK_H_

#include <sys/types.h>

#include <chrono>
#include <string>

namespace varn::sys {

/// What a station does while another one holds a lock it needs. The engine
/// reads no keys: the application installs one of these to show what is
/// awaited and to read Esc.
class LockWait {
 public:
  virtual ~LockWait() = default;
  /// Called in each pause of a wait for a lock on `file` (the file's name as
  /// the operator knows it, "PAYMENTS.NTX"); `attempt` counts the pauses of
  /// this wait from 0. It should take a little time (a few milliseconds at
  /// first, more later) and may read a key. Returns false to give up.
  virtual bool Pause(const std::string& file, int attempt) = 0;
  /// The wait is over, granted or given up: a notice may go.
  virtual void End() {}
};

/// An open-file-description lock on [start, start + length), asked for once.
/// False when another open holds a conflicting lock; throws
/// RunError(kDatabase, "lock error", ..., path) on any other failure.
bool TryRangeLock(int fd, off_t start, off_t length, bool write, const std::string& path = {});
/// Asks for [start, start + length) until granted, pausing through `wait`
/// between requests (without one: short pauses until granted). Throws
/// RunError(kAbandoned, "lock wait abandoned", ..., path) when `wait` gives
/// up; nothing is held then.
void AwaitRangeLock(int fd, off_t start, off_t length, bool write, LockWait* wait,
                    const std::string& path);
/// The pause before request `attempt` + 1 of a wait: half a millisecond,
/// doubling up to 20 ms.
std::chrono::microseconds BackOff(int attempt);
/// Marks an open of a table's file as shared or exclusive without waiting;
/// false when another open holds a conflicting mark. On a local disk the
/// mark is a whole-file flock(), as xBase programs on Linux take it. With
/// `network` it is a one-byte lock at kOpenMarkOffset (a read lock for a
/// shared open, a write lock for an exclusive one), as xBase programs on
/// other Unix systems take it: over NFS flock() is itself a whole-file byte
/// lock, which would refuse every other machine's record and append locks.
bool TryOpenLock(int fd, bool exclusive, bool network);
inline constexpr off_t kOpenMarkOffset = 0x7FFFFFFF;
/// Whether `path` still names the file open on `fd`. A rebuild or a pack
/// renames a new file over the old one while holding the old one's
/// exclusive mark; an open that took its mark on the old file just after
/// that holds a file nobody else will see again, so it checks this after
/// taking its mark and opens the path again.
bool StillNamed(int fd, const std::string& path);

/// Whether the file open on `fd` lives where memory mappings, cached sizes
/// and reads without a lock are not coherent between machines: NFS, SMB/CIFS
/// and other network or FUSE file systems. VARNMEM_NETWORK=1 or 0 in the
/// environment decides instead of the detection.
bool OnNetworkFileSystem(int fd);

/// Opens, creating it when missing, a file kept only for its lock bytes (a
/// side file's companion that is never rewritten). -1 when it cannot be
/// opened.
int OpenLockFile(const std::string& dos_name);
/// Closes what OpenLockFile opened, with every lock held through it.
void CloseLockFile(int fd);

/// Releases [start, start + length) held through this descriptor.
void RangeUnlock(int fd, off_t start, off_t length);

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_RANGE_LOCK_H_
