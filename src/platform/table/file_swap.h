// Replacing a set of files together: new files are written beside the old
// ones, and swapped in under a commit record so that whatever happens the
// next open sees the whole old set or the whole new set.
//
// A pack writes the packed table, its memo file and its indexes as new
// files; an index build writes its group of indexes. Until every new file
// is complete and flushed nothing of the old set is touched, so a crash or
// a full disk before then leaves the old set as it was (the new files go
// again at the next start). Then the commit record, listing the renames,
// is flushed under its own name; from that moment the swap counts as done,
// and an open of the table that finds the record left by a run that died
// finishes the renames and deletes the record.
//
// Names: the new file for "MEMBERS.DBF" is "MEMBERS~SW.DBF" (the extension
// is kept, so a table created there finds its memo file as "MEMBERS~SW.DBT",
// the new file for "MEMBERS.DBT"); the commit record is "MEMBERS.SWP", and
// is written first as "MEMBERS~SW.SWP". While a swap runs, its new files
// and its record carry a write lock on byte kSwapLockOffset, which tells a
// start that they are not left over from a dead run.
//
// Commit record (text, one line each):
//   VARNMEM FILE SWAP
//   R <new file>\t<old file>      rename, names within the directory
//   D <file>                      delete
//   END
#ifndef VARN_PLATFORM_TABLE_FILE_SWAP_H_
#define VARN_PLATFORM_TABLE_FILE_SWAP_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/sys/error.h"

namespace varn::table {

inline constexpr off_t kSwapLockOffset = 0x7FFFFFF0;

class FileSwap {
 public:
  /// A swap of files in the directory of `anchor`, the table whose open
  /// finishes the swap should this run die half-way.
  explicit FileSwap(std::string anchor);
  /// Without a Commit() every new file is deleted: the old set stays.
  ~FileSwap();
  FileSwap(const FileSwap&) = delete;
  FileSwap& operator=(const FileSwap&) = delete;

  /// Makes (empty) and reserves the new file that is to replace `target`, a
  /// file of the anchor's directory, and returns its path. Throws
  /// RunError(kOpen, "open error", ..., EWOULDBLOCK) when another run is
  /// writing that same new file, RunError(kOpen) when it cannot be made.
  std::string NewFile(const std::string& target);
  /// `target` is deleted by the swap (a file the new set does without).
  void Remove(const std::string& target);

  /// Flushes every new file (each must be fully written by now), writes the
  /// commit record, renames the new files over their targets, deletes the
  /// removed ones and flushes the directory; the record goes last. A failure
  /// before the record is written throws with the old set untouched; one
  /// after it throws too, and the swap is finished by the next open of the
  /// anchor table.
  void Commit();

  /// True once the commit record is written: from then on the new set is
  /// the table's, even when Commit() threw (the next open finishes it).
  bool committed() const { return committed_; }

  /// A write error about one of the new files, told as one about the file
  /// it replaces: the user knows MEMBERS.DBF, not its new file. Other errors
  /// come back as they are. `operation` replaces the error's operation.
  sys::RunError AsTargetError(const sys::RunError& e, const std::string& operation) const;

 private:
  struct Entry {
    std::string target;
    std::string fresh;  // "" for a file to delete
    int fd = -1;        // holds the reserving lock
  };
  void Discard();

  std::string anchor_;
  std::string dir_;
  std::vector<Entry> entries_;
  bool committed_ = false;
};

/// Finishes a committed swap of the table `anchor` whose run died half-way;
/// nothing when there is none or its run is still at work. One stat when
/// there is nothing to do. Throws RunError when a rename fails.
void FinishSwap(const std::string& anchor);
/// At the start of a run: finishes every committed swap of `dir` whose run
/// died and deletes the new files and records of swaps that never
/// committed. Files of a swap still running elsewhere are left alone.
void SettleSwaps(const std::string& dir);

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_FILE_SWAP_H_
