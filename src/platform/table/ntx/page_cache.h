// Pages of one NTX file kept in memory.
//
// The cache knows nothing of the page format: the index reads and checks a
// page before it hands it over. Lookups go through a table indexed by page
// number (8 bytes per page of the file), and eviction is the clock
// algorithm, so a hit costs no hashing and no list splicing. Pages a walk in
// key order reads go first: only the last few hundred of them are kept, so a
// pass over a whole index costs no more memory than a short one, while the
// pages seeks use stay. Pages are never
// evicted behind the caller's back during an operation: the index calls
// Trim() between operations, so pointers returned stay valid until then.
#ifndef VARN_PLATFORM_TABLE_NTX_PAGE_CACHE_H_
#define VARN_PLATFORM_TABLE_NTX_PAGE_CACHE_H_

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/table/ntx/index_file.h"
#include "platform/table/ntx/page_format.h"

namespace varn::ntx {

// The bookkeeping comes first: it shares a cache line with the page's key
// count and offset table, which every look at the page reads anyway.
struct CachedPage {
  uint32_t offset = 0;
  uint32_t frame = 0;
  bool dirty = false;
  bool referenced = false;  // used since the clock hand last passed
  bool live = false;
  bool streamed = false;  // read by a walk and not used by anything else since
  alignas(8) uint8_t bytes[kPageSize];
};

class PageCache {
 public:
  PageCache(IndexFile& file, size_t capacity) : file_(file), capacity_(capacity ? capacity : 1) {}
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  /// The cached page at `offset`; nullptr if absent.
  CachedPage* Find(uint32_t offset) {
    size_t n = offset / kPageSize;
    if (n >= table_.size() || table_[n] == nullptr) return nullptr;
    CachedPage* page = table_[n];
    page->referenced = true;
    return page;
  }
  /// Whether the page is cached, without counting it as used.
  bool Contains(uint32_t offset) const {
    size_t n = offset / kPageSize;
    return n < table_.size() && table_[n] != nullptr;
  }
  /// Adds a page (bytes uninitialised, clean). REQUIRES: not cached.
  /// `streamed`: read by a walk, so among the first to go.
  CachedPage* Add(uint32_t offset, bool streamed = false);
  /// Forgets a page without writing it.
  void Erase(uint32_t offset);
  /// Marks a cached page changed. Every change goes through here, so a
  /// commit visits only the pages it dirtied, not the whole cache.
  void MarkDirty(CachedPage* page) {
    if (!page->dirty) dirty_.push_back(page);
    page->dirty = true;
  }
  /// Writes every dirty page at or after offset `from`, in file order
  /// (neighbouring pages in one write), and marks it clean. On a failed
  /// write the pages not yet written stay dirty and the error is thrown.
  void WriteDirty(uint64_t from = 0);
  /// Forgets every page. REQUIRES: none dirty (or their changes abandoned).
  void Clear();
  /// Evicts pages down to the capacity, writing dirty ones first.
  void Trim();
  size_t size() const { return live_; }
  bool has_dirty() const { return !dirty_.empty(); }

 private:
  IndexFile& file_;
  size_t capacity_;
  std::vector<std::unique_ptr<CachedPage>> frames_;
  std::vector<uint32_t> spare_;     // frames not in use
  std::vector<CachedPage*> table_;  // page number -> page, nullptr = not cached
  // Pages marked dirty since the last WriteDirty(). Entries may since have
  // been cleaned, evicted or reused for another page (and then listed
  // again): WriteDirty() writes only what is live and dirty, once.
  std::vector<CachedPage*> dirty_;
  size_t live_ = 0;
  size_t hand_ = 0;
  // Offsets of pages added as streamed, oldest first. A page since used
  // otherwise, or evicted, is passed over when its turn comes.
  std::deque<uint32_t> streamed_;
};

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_PAGE_CACHE_H_
