// Private to the index: the bracket around every read and every change.
//
// A read takes the index read lock in shared use and re-validates the cache;
// a change takes the write lock, journals the pages it touches and either
// commits (pages, then header with the version raised) or rolls back in memory.
#ifndef VARN_PLATFORM_TABLE_NTX_INDEX_SCOPE_H_
#define VARN_PLATFORM_TABLE_NTX_INDEX_SCOPE_H_

#include <cstring>

#include "platform/sys/error.h"
#include "platform/table/ntx/index.h"

namespace varn::ntx {

class Index::ReadScope {
 public:
  explicit ReadScope(Index& index, bool refresh = true) : index_(index) {
    // Evicting here, before any page pointer is handed out, keeps the
    // pointers of one operation valid throughout it.
    index_.cache_.Trim();
    if (!index_.shared_ || index_.held_) return;
    index_.file_->LockIndex(false);
    locked_ = true;
    if (refresh) index_.RefreshUnderNewLock();
  }
  ~ReadScope() {
    if (locked_) index_.file_->UnlockIndex();
  }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

 private:
  Index& index_;
  bool locked_ = false;
};

class Index::WriteScope {
 public:
  explicit WriteScope(Index& index) : index_(index) {
    if (index_.read_only_)
      throw sys::RunError(sys::ErrorKind::kDatabase, "index opened read-only", {}, index_.path_);
    index_.cache_.Trim();
    if (index_.shared_ && !index_.held_) {
      index_.file_->LockIndex(true);
      locked_ = true;
      index_.RefreshUnderNewLock();
    }
    index_.undo_.clear();
    index_.undo_header_ = index_.header_;
    index_.undo_end_ = index_.end_;
    index_.undo_end_known_ = index_.end_known_;
  }

  /// Makes the change durable (shared) or pending (exclusive).
  void Commit() {
    Header& h = index_.header_;
    h.version = uint16_t(h.version + 1);
    if (index_.shared_) {
      index_.WriteChange();
      if (index_.end_known_) index_.file_size_ = std::max(index_.file_size_, uint64_t(index_.end_));
    } else {
      index_.header_dirty_ = true;
    }
    index_.undo_.clear();
    ++index_.generation_;
    committed_ = true;
  }

  ~WriteScope() {
    if (!committed_) index_.Rollback();
    if (locked_) index_.file_->UnlockIndex();
  }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

 private:
  Index& index_;
  bool locked_ = false;
  bool committed_ = false;
};

template <typename Op>
auto Index::Read(Op&& op) {
  if (header_map_ && !held_) {
    uint8_t now[12];
    std::memcpy(now, header_map_, sizeof now);
    if (Unchanged(now)) {
      cache_.Trim();
      // Ends the attempt however it leaves: drops the lock a page miss took.
      struct Attempt {
        Index& index;
        ~Attempt() {
          index.cache_only_ = false;
          if (index.locked_midway_) {
            index.locked_midway_ = false;
            index.file_->UnlockIndex();
          }
        }
      } attempt{*this};
      cache_only_ = true;
      try {
        return op();
      } catch (const CacheMiss&) {
        // Another station changed the index before our lock: run again.
      }
    }
  }
  ReadScope scope(*this);
  return op();
}

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_INDEX_SCOPE_H_
