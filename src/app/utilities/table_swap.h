// Replacing a table's files (table, memo, indexes) by new ones written
// beside them. The new files get a name no other tool or station uses,
// claimed by creating it exclusively; on Commit every old file is first
// given a second name, then each new file is renamed over its old one, so
// the table's name never names nothing, and any failure puts every old
// file back. Files not committed are removed when the object goes.
//
// The caller holds the table exclusively throughout. Between the renames
// of two files a crash can leave one new beside one old; the renames come
// one after another with nothing in between.
#ifndef VARN_APP_UTILITIES_TABLE_SWAP_H_
#define VARN_APP_UTILITIES_TABLE_SWAP_H_

#include <string>
#include <vector>

namespace varn::app {

class TableSwap {
 public:
  /// `table`: the table's .DBF as a DOS name; the new files go beside it.
  /// Throws sys::RunError(kOpen) when no new name can be claimed.
  explicit TableSwap(const std::string& table);
  ~TableSwap();
  TableSwap(const TableSwap&) = delete;
  TableSwap& operator=(const TableSwap&) = delete;

  /// The name of the new file that will replace `target`. The new table's
  /// .DBF and .DBT share one stem, as a table and its memo file must.
  std::string NewFile(const std::string& target);
  /// `target` goes at Commit (a memo file the new structure has no use for).
  void Remove(const std::string& target);
  /// Puts the new files in place. On failure throws sys::RunError naming
  /// the file and the reason; every old file is then as it was and no new
  /// or second name is left.
  void Commit();

 private:
  struct Entry {
    std::string target;
    std::string fresh;  ///< empty for a removal
    std::string kept;   ///< the old file's second name during Commit
  };
  void Restore(size_t renamed);
  void EraseStem();

  std::string stem_;  ///< directory + claimed name, without extension
  std::vector<Entry> entries_;
  bool committed_ = false;
};

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_TABLE_SWAP_H_
