// One open .dbf file: header, field list, record I/O, the record count and
// the locks of the table.
//
// Header (32 bytes at offset 0; integers little-endian):
//   OFFSET SIZE MEANING
//   0      1    version: 0x03 plain, 0x83 with a .dbt memo file
//   1      3    date of last update: year - 1900, month, day
//   4      4    record count
//   8      2    header length (record 1 starts here)
//   10     2    record length (1 flag byte + the field lengths)
//   12     20   reserved, written as 0
// Field descriptors (32 bytes each, from offset 32, ended by 0x0D and 0x00):
//   0      11   name, upper case, NUL padded
//   11     1    type C N D L M
//   16     1    length (for C the low byte)
//   17     1    decimals (for C the high byte of the length)
// Records follow the header, each a flag byte (' ' live, '*' deleted) and the
// fields in order; the file ends with one 0x1A after the last record.
//
// The record count is the number of whole records in the file. A header
// count below it is what a crash between writing a record and rewriting the
// header leaves, so the file length wins, as other xBase tools do; a header
// count above it means records are missing and the file is reported corrupt.
#ifndef VARN_PLATFORM_TABLE_DBF_FILE_H_
#define VARN_PLATFORM_TABLE_DBF_FILE_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/field.h"
#include "platform/table/file_lock.h"

namespace varn::table {

struct OpenOptions {
  bool exclusive = false;
  /// Open without writing; also chosen when the file is not writable.
  bool read_only = false;
  /// Pauses of every wait for another station's lock on the table's files
  /// (see LockWait); nullptr waits quietly until granted. Must outlive the
  /// open.
  LockWait* lock_wait = nullptr;
};

class DbfFile {
 public:
  /// Creates (replacing) a table file with no records. `today` stamps the
  /// header. Throws RunError(kOpen) when the file cannot be written and
  /// RunError(kDatabase) for a bad field list.
  static void Create(const std::string& path, const std::vector<FieldDef>& fields, int32_t today);

  /// Opens an existing table. Returns nullptr and sets *net_error when another
  /// open holds the file in a conflicting mode. Throws RunError(kOpen) when it
  /// cannot be opened and RunError(kDatabase) when it is not a sound table.
  static std::unique_ptr<DbfFile> Open(const std::string& path, const OpenOptions& options,
                                       int32_t today, bool* net_error);

  /// Writes the header (count, date, end-of-file byte) when this open changed
  /// the table, then releases every lock.
  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  const std::string& path() const { return path_; }
  /// The file now goes by `path` (a pack renamed its new file into place).
  void Renamed(const std::string& path) { path_ = path; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  /// Index of a field by name, any case; -1 when there is none.
  int FieldIndex(std::string_view name) const;
  int record_length() const { return record_length_; }
  uint32_t header_length() const { return header_length_; }
  int32_t today() const { return today_; }
  bool has_memo_field() const { return has_memo_field_; }
  bool memo_version() const { return (version_ & 0x80) != 0; }
  bool exclusive() const { return exclusive_; }
  bool read_only() const { return read_only_; }
  int fd() const { return fd_; }
  LockWait* lock_wait() const { return lock_wait_; }
  /// On a network file system (see sys::OnNetworkFileSystem): records are
  /// read with read calls, never through a mapping.
  bool network() const { return network_; }

  /// Records in the table. In shared use `refresh` re-derives it from the
  /// file length, so appends of other stations become visible.
  uint32_t RecordCount(bool refresh = false);

  /// Reads record n into `buf` (record_length bytes) from the file as it is
  /// now. False when n is past the last record.
  bool ReadRecord(uint32_t n, char* buf);
  /// Reads up to `count` records from `first` into `buf`; returns how many.
  uint32_t ReadRecords(uint32_t first, uint32_t count, char* buf);
  /// Up to `count` consecutive records from `first` as they are in the file
  /// now, without copying them where it can: a pointer into the mapping, or
  /// into `scratch` filled by one read call (a network file system, a file
  /// that cannot be mapped). *got says how many records it holds; valid
  /// until the next call on this file.
  /// REQUIRES: 1 <= first <= count as RecordCount(true) last gave it.
  const char* StoredRecords(uint32_t first, uint32_t count, std::vector<char>* scratch,
                            uint32_t* got);
  /// Writes record n (REQUIRES: 1 <= n <= count).
  void WriteRecord(uint32_t n, const char* buf);
  /// Writes `count` consecutive records from `first` in one call.
  void WriteRecords(uint32_t first, uint32_t count, const char* buf);
  /// Adds `buf` as a new last record and returns its number. Takes the append
  /// lock around the count, the write and the header update; in shared use
  /// the new record stays locked by this open.
  uint32_t AppendRecord(const char* buf);
  /// Takes record n out again when it is still the last record (an append
  /// whose index entries could not be written). False when another station
  /// has appended after it; the caller then blanks it instead.
  bool RemoveLastRecord(uint32_t n);
  /// Keeps the first `count` records (pack, zap), rewrites the header and
  /// cuts the file. REQUIRES: exclusive use.
  void Truncate(uint32_t count);
  /// Writes the header now (count, today's date).
  void WriteHeader();
  /// Writes a new file at `path` with this table's header and no records
  /// (the start of a pack's new table). Throws RunError naming `path`.
  void CreateEmptyCopy(const std::string& path) const;

  /// Takes the append byte ahead of an operation that must hold every lock
  /// before its first write (waiting through the LockWait; RunError
  /// (kAbandoned) when given up). Appends use it while it is held. Released
  /// by ReleaseAppendLock() or UnlockAll(). A no-op in exclusive use. While
  /// it is held no other station can append, so the header's count is
  /// written once, when it is released, instead of after every append
  /// (stations count the records by the file's length).
  void HoldAppendLock();
  void ReleaseAppendLock();

  /// Record lock: answers at once. A held file lock covers every record.
  bool LockRecord(uint32_t n);
  bool LockFile();
  void UnlockAll();
  /// True when a change of record n is allowed (exclusive use or locked).
  bool MayWrite(uint32_t n) const;
  bool file_locked() const { return file_locked_; }
  /// Any lock of this open held: a record, the file or the append byte.
  bool holds_locks() const { return file_locked_ || append_held_ || !locked_records_.empty(); }

  /// Blank record: flag ' ' and every field blank.
  void BlankRecord(char* buf) const;

 private:
  DbfFile() = default;
  [[noreturn]] void Corrupt(const std::string& what) const;
  void RequireWritable() const;
  void ParseHeader(off_t file_size);
  uint32_t CountFromSize() const;
  uint32_t CountFromSize(off_t size) const;
  void CutBack(uint32_t count, off_t size);
  const char* MappedRecord(uint32_t n);
  void Unmap();

  std::string path_;
  int fd_ = -1;
  bool exclusive_ = false;
  bool read_only_ = false;
  bool changed_ = false;
  LockWait* lock_wait_ = nullptr;
  bool network_ = false;
  int32_t today_ = 0;
  uint8_t version_ = 0x03;
  uint32_t header_length_ = 0;
  int record_length_ = 0;
  uint32_t count_ = 0;
  bool has_memo_field_ = false;
  std::vector<FieldInfo> fields_;
  // The file mapped shared and read-only (on a local disk). Records are read from it: the
  // mapping shows the file's pages themselves, so a record another station
  // has just written is seen exactly as a read call would see it, without
  // the call. It reaches past the end of the file to leave room for
  // appends; only records below a count taken from the file's length are
  // touched, and the file never shrinks under a shared open (pack and zap
  // need exclusive use, which the open lock refuses while we hold it).
  char* map_ = nullptr;
  size_t map_length_ = 0;
  std::vector<char> append_buffer_;
  // The file's length after this open's last append, which left the
  // end-of-file byte there; -1 when unknown.
  off_t appended_end_ = -1;
  std::set<uint32_t> locked_records_;
  bool file_locked_ = false;
  bool append_held_ = false;
  bool header_stale_ = false;  // appended under the held append byte
};

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_DBF_FILE_H_
