#include "platform/table/ntx/cursor.h"

#include "platform/table/ntx/index_scope.h"

namespace varn::ntx {

// Copies the entry the path names, or marks the cursor off the ends.
bool Cursor::Settle() {
  generation_ = index_.generation_;
  valid_ = !path_.empty();
  if (valid_) {
    Node n = index_.ReadNode(path_.back().page);
    key_.assign(n.key(path_.back().idx), size_t(index_.key_size()));
    recno_ = n.recno(path_.back().idx);
  }
  return valid_;
}

// After the tree changed, rebuilds the path to the remembered entry. Returns
// true when the entry is still there; otherwise the path names the entry that
// now follows it (or is empty).
bool Cursor::Resync() {
  if (generation_ == index_.generation_) return true;
  return index_.Locate(key_, recno_, &path_);
}

bool Cursor::First() {
  Index::ReadScope scope(index_);
  index_.First(&path_);
  return Settle();
}

bool Cursor::Last() {
  Index::ReadScope scope(index_);
  index_.Last(&path_);
  return Settle();
}

bool Cursor::Seek(std::string_view key) {
  Index::ReadScope scope(index_);
  if (key.size() > size_t(index_.key_size())) key = key.substr(0, size_t(index_.key_size()));
  index_.LowerBound(key, false, 0, &path_);
  if (!Settle()) return false;
  return index_.CompareKey(key_.data(), key.data(), key.size()) == 0;
}

bool Cursor::SeekEntry(std::string_view key, uint32_t recno) {
  Index::ReadScope scope(index_);
  std::string whole(key.substr(0, size_t(index_.key_size())));
  whole.resize(size_t(index_.key_size()), ' ');
  bool found = index_.Locate(whole, recno, &path_);
  Settle();
  return found;
}

bool Cursor::Next() {
  if (!valid_) return false;
  Index::ReadScope scope(index_);
  if (Resync()) index_.Next(&path_);
  return Settle();
}

bool Cursor::Prev() {
  Index::ReadScope scope(index_);
  if (!valid_) {
    index_.Last(&path_);
  } else {
    Resync();  // either way the entry before the path's is the one wanted
    if (path_.empty()) index_.Last(&path_); else index_.Prev(&path_);
  }
  return Settle();
}

}  // namespace varn::ntx
