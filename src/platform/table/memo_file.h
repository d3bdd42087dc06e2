// The .dbt memo file beside a table.
//
// Block 0 is the header; bytes 0..3 hold the next free block (little-endian)
// and byte 16 the version 0x03. Blocks are 512 bytes. A memo starts on a
// fresh block, is the raw text followed by 0x1A 0x1A, and occupies
// ceil((length + 2) / 512) blocks. A changed memo is always written to new
// blocks at the end: another station may still be reading the old text, and
// every other reader follows the record's new block number. Reading stops at
// the first 0x1A, which is all some writers leave.
#ifndef VARN_PLATFORM_TABLE_MEMO_FILE_H_
#define VARN_PLATFORM_TABLE_MEMO_FILE_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/table/dbf_file.h"
#include "platform/table/file_lock.h"

namespace varn::table {

class MemoFile {
 public:
  static constexpr int kBlockSize = 512;

  /// Creates (replacing) an empty memo file: the header block only.
  static void Create(const std::string& path);
  /// Opens the memo file of a table with the same mode. nullptr and
  /// *net_error when another open holds it; RunError(kOpen) when missing.
  static std::unique_ptr<MemoFile> Open(const std::string& path, const OpenOptions& options,
                                        bool* net_error);
  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  const std::string& path() const { return path_; }
  /// The file now goes by `path` (a pack renamed its new file into place).
  void Renamed(const std::string& path) { path_ = path; }
  /// The text at `block`; "" for block 0. Throws RunError(kDatabase) when the
  /// block lies past the end of the file.
  std::string Read(uint32_t block);
  /// The part of `text` a memo keeps: a 0x1A inside it would end it early
  /// for every reader, so the text is cut there.
  static std::string_view Storable(std::string_view text);

  /// The new memos of one record change. The memo lock is held from the
  /// start of the change to its end, so no other station writes behind
  /// them meanwhile, and a change whose record could not be written is cut
  /// off again (Undo): the file is then byte for byte as it was. Destroyed
  /// without Undo, what was written stays.
  class Change {
   public:
    /// Takes the memo lock (awaited; RunError when given up) and notes the
    /// file's length and header.
    explicit Change(MemoFile& file);
    ~Change() = default;
    Change(const Change&) = delete;
    Change& operator=(const Change&) = delete;

    /// Stores the Storable part of `text` in fresh blocks and returns the
    /// first; 0 for "" (nothing written).
    uint32_t Write(std::string_view text);
    /// Puts back the length and header noted at the start. Errors are
    /// swallowed: the caller is already reporting the write that failed,
    /// and memo blocks no record names only cost room until a pack.
    void Undo() noexcept;

   private:
    MemoFile& file_;
    ScopedRangeLock lock_;
    off_t size_ = 0;           // the file's length at the start
    unsigned char header_[4];  // its next free block at the start
    bool written_ = false;     // the file was written since
    bool header_written_ = false;
  };

 private:
  MemoFile() = default;
  uint32_t NextFree();

  std::string path_;
  int fd_ = -1;
  bool read_only_ = false;
  LockWait* lock_wait_ = nullptr;
};

/// Writes a new memo file front to back, memo after memo, in large writes:
/// a pack's copy of the surviving memos. The header goes last (Finish).
class MemoFileWriter {
 public:
  /// Creates (replacing) the file at `path`; throws RunError naming it.
  explicit MemoFileWriter(std::string path);
  ~MemoFileWriter();
  MemoFileWriter(const MemoFileWriter&) = delete;
  MemoFileWriter& operator=(const MemoFileWriter&) = delete;

  /// Adds a memo and returns its first block; 0 for "" (nothing written).
  /// The text is cut at a 0x1A, as MemoFile::Write cuts it.
  uint32_t Add(std::string_view text);
  /// Writes what is buffered and the header.
  void Finish();

 private:
  void WriteOut();

  std::string path_;
  int fd_ = -1;
  uint32_t next_ = 1;         // next free block
  uint32_t buffer_from_ = 1;  // block where the buffer starts
  size_t pad_ = 0;            // bytes that fill the last memo's last block
  std::string buffer_;
};

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_MEMO_FILE_H_
