#include "platform/table/ntx/cursor.h"

#include "platform/table/ntx/index_scope.h"

namespace varn::ntx {

// Each move works on work_ and touches the cursor's own state only in
// Settle(), at the very end: a lock-free attempt that meets an uncached page
// must leave no trace before it is run again under the lock.

// Takes work_ as the new position and copies the entry it names.
bool Cursor::Settle() {
  if (!work_.empty()) {
    Node n = index_.ReadNode(work_.back().page);
    key_.assign(n.key(work_.back().idx), size_t(index_.key_size()));
    recno_ = n.recno(work_.back().idx);
    if (recno_ == 0)
      index_.Corrupt("record number 0 in page at " + std::to_string(work_.back().page));
  }
  path_.swap(work_);
  valid_ = !path_.empty();
  generation_ = index_.generation_;
  return valid_;
}

// Puts the path to the remembered entry into work_. Returns true when the
// entry is still there; otherwise work_ names the entry that now follows it
// (or is empty).
bool Cursor::Resync() {
  if (generation_ == index_.generation_) {
    work_ = path_;
    return true;
  }
  return index_.Locate(key_, recno_, &work_);
}

bool Cursor::First() {
  return index_.Read([&] {
    index_.First(&work_);
    return Settle();
  });
}

bool Cursor::Last() {
  return index_.Read([&] {
    index_.Last(&work_);
    return Settle();
  });
}

bool Cursor::Seek(std::string_view key) {
  if (key.size() > size_t(index_.key_size())) key = key.substr(0, size_t(index_.key_size()));
  return index_.Read([&] {
    index_.LowerBound(key, false, 0, &work_);
    if (!Settle()) return false;
    return index_.CompareKey(key_.data(), key.data(), key.size()) == 0;
  });
}

bool Cursor::SeekEntry(std::string_view key, uint32_t recno) {
  std::string whole(key.substr(0, size_t(index_.key_size())));
  whole.resize(size_t(index_.key_size()), ' ');
  return index_.Read([&] {
    bool found = index_.Locate(whole, recno, &work_);
    Settle();
    return found;
  });
}

namespace {

// Marks the pages a step reads as a walk's, for as long as the step runs.
class Walking {
 public:
  explicit Walking(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
  ~Walking() { flag_ = old_; }
  Walking(const Walking&) = delete;
  Walking& operator=(const Walking&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace

// A step that lands on an entry before the one it left (or on the same one)
// means the pages are out of order; going on would walk the same stretch
// again and again.
void Cursor::CheckAdvanced(const std::string& from_key, uint32_t from_recno, bool forward) {
  if (!valid_) return;
  int c = index_.CompareKey(key_.data(), from_key.data(), key_.size());
  if (!forward) c = -c;
  if (c < 0 || (c == 0 && recno_ == from_recno)) index_.Corrupt("entries out of order");
}

bool Cursor::Next() {
  if (!valid_) return false;
  Walking walking(index_.walking_);
  return index_.Read([&] {
    from_key_ = key_;
    const uint32_t from_recno = recno_;
    if (Resync()) index_.Next(&work_);
    Settle();
    CheckAdvanced(from_key_, from_recno, true);
    return valid_;
  });
}

bool Cursor::Prev() {
  Walking walking(index_.walking_);
  return index_.Read([&] {
    if (!valid_) {
      index_.Last(&work_);
    } else {
      from_key_ = key_;
      const uint32_t from_recno = recno_;
      Resync();  // either way the entry before work_'s is the one wanted
      if (work_.empty())
        index_.Last(&work_);
      else
        index_.Prev(&work_);
      Settle();
      CheckAdvanced(from_key_, from_recno, false);
      return valid_;
    }
    return Settle();
  });
}

}  // namespace varn::ntx
