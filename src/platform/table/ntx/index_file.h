// File I/O for one NTX file: positioned reads and writes, the whole-file open
// lock and the index lock byte.
//
// Locks: an open takes flock(LOCK_SH) for shared use or flock(LOCK_EX) for
// exclusive use, without waiting, as other xBase tools on Linux do (on a
// network file system a byte lock instead, see sys::TryOpenLock). Readers
// and writers of a shared index take one byte at offset 1,000,000,000 as a
// read or write lock, asking again after pauses while another holds it. Those byte locks are
// open-file- description locks, so they belong to this open, not to the process: two opens in one
// process exclude each other like two stations, and closing some other descriptor of the file does
// not drop them.
#ifndef VARN_PLATFORM_TABLE_NTX_INDEX_FILE_H_
#define VARN_PLATFORM_TABLE_NTX_INDEX_FILE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sys/range_lock.h"

namespace varn::ntx {

inline constexpr int64_t kIndexLockOffset = 1000000000;

class IndexFile {
 public:
  enum class OpenLock { kNone, kShared, kExclusive };

  /// Opens an existing file. Throws RunError(kOpen, ...) when it cannot be
  /// opened. Returns nullptr when `lock` cannot be had because another open
  /// holds a conflicting one (the caller reports that as a busy file).
  /// `wait` paces the waits for the index lock byte (nullptr: quietly until
  /// granted); it must outlive the file.
  static std::unique_ptr<IndexFile> Open(const std::string& path, bool read_only, OpenLock lock,
                                         sys::LockWait* wait = nullptr);
  /// Creates the file, or empties an existing one once it is exclusively
  /// ours. Returns nullptr when another open holds it; throws on other errors.
  static std::unique_ptr<IndexFile> Create(const std::string& path);
  /// True when some other open (another station, or another open in this
  /// process) holds the existing file at `path`, so that it could not be
  /// taken exclusively now. False for a file that is not there.
  static bool HeldElsewhere(const std::string& path);

  ~IndexFile();
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;

  const std::string& path() const { return path_; }
  bool read_only() const { return read_only_; }
  /// On a network file system (sys::OnNetworkFileSystem): the header must
  /// be read, not looked at through a mapping, and reads need the lock.
  bool network() const { return network_; }

  /// Reads exactly `size` bytes; false when the file ends first. Throws on
  /// I/O errors.
  bool Read(uint64_t offset, void* out, size_t size) const;
  /// Writes all bytes; throws RunError(kDatabase, "write error") on failure.
  void Write(uint64_t offset, const void* data, size_t size);
  uint64_t Size() const;
  void Truncate(uint64_t size);

  /// Takes the index lock byte (read or write lock), asking again after
  /// pauses while another station holds it; RunError(kAbandoned) when the
  /// wait is given up. UnlockIndex() releases it.
  void LockIndex(bool write);
  void UnlockIndex();

  /// The first bytes of the file mapped shared and read-only, so the header's
  /// change counter can be looked at without a system call; nullptr when the
  /// mapping fails. Valid until the file closes. The file must not shrink
  /// below 12 bytes meanwhile (no xBase tool empties an index another
  /// station has open: that takes the exclusive open lock).
  const uint8_t* MapHeader();

 private:
  IndexFile(int fd, std::string path, bool read_only)
      : fd_(fd), path_(std::move(path)), read_only_(read_only) {}
  int fd_;
  std::string path_;
  bool read_only_;
  sys::LockWait* wait_ = nullptr;
  bool network_ = false;
  void* map_ = nullptr;
};

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_INDEX_FILE_H_
