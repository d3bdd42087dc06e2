// Pages of one NTX file kept in memory, least recently used first out.
//
// The cache knows nothing of the page format: the index reads and checks a
// page before it hands it over. Pages are never evicted behind the caller's
// back during an operation; the index calls Trim() between operations, so
// pointers returned stay valid until then.
#ifndef VARN_PLATFORM_TABLE_NTX_PAGE_CACHE_H_
#define VARN_PLATFORM_TABLE_NTX_PAGE_CACHE_H_

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/table/ntx/index_file.h"
#include "platform/table/ntx/page_format.h"

namespace varn::ntx {

struct CachedPage {
  uint8_t bytes[kPageSize];
  uint32_t offset = 0;
  bool dirty = false;
};

class PageCache {
 public:
  PageCache(IndexFile& file, size_t capacity) : file_(file), capacity_(capacity) {}
  PageCache(const PageCache&) = delete;
  PageCache& operator=(const PageCache&) = delete;

  /// The cached page at `offset`, made most recently used; nullptr if absent.
  CachedPage* Find(uint32_t offset);
  /// Adds a page (bytes uninitialised, clean). REQUIRES: not cached.
  CachedPage* Add(uint32_t offset);
  /// Forgets a page without writing it.
  void Erase(uint32_t offset);
  /// Writes every dirty page, in file order, and marks it clean.
  void WriteDirty();
  /// Forgets every page. REQUIRES: none dirty (or their changes abandoned).
  void Clear();
  /// Evicts least recently used pages down to the capacity, writing dirty ones.
  void Trim();
  bool HasDirty() const;
  size_t size() const { return map_.size(); }

 private:
  using Lru = std::list<std::unique_ptr<CachedPage>>;
  IndexFile& file_;
  size_t capacity_;
  Lru lru_;  // front = most recently used
  std::unordered_map<uint32_t, Lru::iterator> map_;
};

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_PAGE_CACHE_H_
