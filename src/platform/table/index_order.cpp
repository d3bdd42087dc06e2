#include "platform/table/index_order.h"

#include <cstring>
#include <vector>

#include "platform/table/ntx/cursor.h"
#include "platform/table/ntx/index.h"

namespace varn::table {

namespace {

class NtxOrder : public IndexOrder {
 public:
  NtxOrder(std::unique_ptr<ntx::Index> index, KeySpec key)
      : index_(std::move(index)), cursor_(*index_), key_(std::move(key)) {}

  const KeySpec& key() const override { return key_; }
  const std::string& path() const override { return index_->path(); }

  uint32_t First() override {
    placed_recno_ = 0;
    return cursor_.First() ? cursor_.recno() : 0;
  }
  uint32_t Last() override {
    placed_recno_ = 0;
    return cursor_.Last() ? cursor_.recno() : 0;
  }

  uint32_t Next(const char* key, uint32_t recno) override {
    if (!Standing(recno) && !At(key, recno)) return cursor_.valid() ? cursor_.recno() : 0;
    return cursor_.Next() ? cursor_.recno() : 0;
  }

  uint32_t Prev(const char* key, uint32_t recno) override {
    // When missing, the entry before where it would be.
    if (!Standing(recno)) At(key, recno);
    return cursor_.Prev() ? cursor_.recno() : 0;
  }

  uint32_t Seek(std::string_view prefix, bool soft, bool* found) override {
    if (prefix.size() > static_cast<size_t>(key_.len)) prefix = prefix.substr(0, key_.len);
    placed_recno_ = 0;
    *found = cursor_.Seek(prefix);
    if (*found || (soft && cursor_.valid())) return cursor_.recno();
    return 0;
  }

  void Insert(const char* key, uint32_t recno) override {
    index_->Insert(std::string_view(key, key_.len), recno);
    // The record's place is now its new entry: the next step starts there.
    placed_recno_ = recno;
  }
  void Remove(const char* key, uint32_t recno) override {
    index_->Remove(std::string_view(key, key_.len), recno);
  }
  void HoldWriteLock() override { index_->HoldWriteLock(); }
  void ReleaseWriteLock() override { index_->ReleaseWriteLock(); }
  void Close() override {
    if (!closed_) index_->Close();
    closed_ = true;
  }

 private:
  // Whether a step can start from the entry the cursor stands on. It stands
  // on the record's entry after the last move, and steps go on from there
  // even when the record's key has changed since: an entry whose key no
  // longer matches its record (a change cut short, another tool, another
  // station between its record and index writes) is then simply passed,
  // where seeking the record's key could land behind it and walk the same
  // stretch again. Only after this work area gave the record a new entry
  // does the step start from that entry, found by the record's key.
  bool Standing(uint32_t recno) {
    if (placed_recno_ == recno) {
      placed_recno_ = 0;
      return false;
    }
    return cursor_.valid() && cursor_.recno() == recno;
  }

  // Puts the cursor on (key, recno); false when that entry is missing (the
  // cursor then sits where it would be).
  bool At(const char* key, uint32_t recno) {
    if (cursor_.valid() && cursor_.recno() == recno &&
        cursor_.key() == std::string_view(key, key_.len)) {
      return true;
    }
    return cursor_.SeekEntry(std::string_view(key, key_.len), recno);
  }

  std::unique_ptr<ntx::Index> index_;
  ntx::Cursor cursor_;
  KeySpec key_;
  uint32_t placed_recno_ = 0;  // record given a new entry since the last move
  bool closed_ = false;
};

}  // namespace

KeySpec FitKey(KeySpec key, int size) {
  if (key.len == size) return key;
  auto eval = std::make_shared<KeyFunction>(std::move(key.eval));
  auto buf = std::make_shared<std::vector<char>>(key.len);
  key.eval = [eval, buf, size](char* out) {
    (*eval)(buf->data());
    size_t n = buf->size() < static_cast<size_t>(size) ? buf->size() : size;
    std::memcpy(out, buf->data(), n);
    std::memset(out + n, ' ', size - n);
  };
  key.len = size;
  return key;
}

std::unique_ptr<IndexOrder> OpenNtxOrder(const std::string& path, bool exclusive, bool read_only,
                                         const std::function<KeySpec(const std::string&)>& make_key,
                                         LockWait* wait) {
  ntx::OpenOptions o;
  o.lock_wait = wait;
  o.shared = !exclusive;
  o.read_only = read_only;
  // Moves and seeks whose pages are cached skip the index read lock while
  // the header's change counter is unchanged. That stays exact under
  // sharing: every station raises the counter under the write lock when it
  // commits a change, so an unchanged counter means the cached pages are
  // the last committed tree, and any change sends the move through the
  // lock, which drops the stale pages.
  o.lock_free_reads = true;
  // Up to 64 MB of pages per index, taken only as pages are read: a million
  // member names fit whole, so seeks stop paying for reads and locks once
  // the pages are in. Cached pages are dropped whenever another station's
  // change shows in the header.
  o.cache_pages = 65536;
  auto index = ntx::Index::Open(path, o);
  if (!index) return nullptr;
  // The file decides the key size.
  KeySpec key = FitKey(make_key(index->expression()), index->key_size());
  key.dec = index->decimals();
  return std::make_unique<NtxOrder>(std::move(index), std::move(key));
}

}  // namespace varn::table
