// A position in an index, moving in key order.
//
// A cursor is either on an entry (valid()) or off the ends. It remembers the
// entry it is on, so when the tree changes under it (a change through any
// Index or another station's change seen in shared use) it finds its place
// again: Next() and Prev() then move from where that entry is or would be.
//
// Every method runs as one index operation: in shared use under the read
// lock. Methods may throw RunError for a damaged file.
#ifndef VARN_PLATFORM_TABLE_NTX_CURSOR_H_
#define VARN_PLATFORM_TABLE_NTX_CURSOR_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/ntx/index.h"

namespace varn::ntx {

class Cursor {
 public:
  /// REQUIRES: `index` outlives the cursor.
  explicit Cursor(Index& index) : index_(index) {}

  /// To the first / last entry; false when the index is empty.
  bool First();
  bool Last();
  /// To the first entry whose key begins with `key` (a key as long as the key
  /// size, or longer and then cut, must match whole). Returns true when found.
  /// Otherwise the cursor is on the first entry above `key` (the soft-seek
  /// position), or off the end when there is none.
  bool Seek(std::string_view key);
  /// To the entry (key, recno) itself, `key` being a whole key. Returns false
  /// when there is no such entry; the cursor is then where it would be.
  bool SeekEntry(std::string_view key, uint32_t recno);
  /// One entry on; false (and off the end) after the last entry. From off the
  /// ends, Next() stays off and returns false.
  bool Next();
  /// One entry back; false (and off the ends) before the first entry. From
  /// off the ends, Prev() goes to the last entry.
  bool Prev();
  /// Off the ends.
  void Reset() {
    valid_ = false;
    path_.clear();
  }

  bool valid() const { return valid_; }
  /// The current entry. REQUIRES: valid(). The view lasts until the next move.
  std::string_view key() const { return key_; }
  uint32_t recno() const { return recno_; }

 private:
  bool Settle();
  bool Resync();
  void CheckAdvanced(const std::string& from_key, uint32_t from_recno, bool forward);

  Index& index_;
  Path path_;
  Path work_;  // the position being computed
  std::string key_;
  std::string from_key_;  // the entry a step starts from
  uint32_t recno_ = 0;
  bool valid_ = false;
  uint64_t generation_ = 0;
};

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_CURSOR_H_
