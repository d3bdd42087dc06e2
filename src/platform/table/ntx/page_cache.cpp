#include "platform/table/ntx/page_cache.h"

#include <algorithm>
#include <vector>

namespace varn::ntx {

CachedPage* PageCache::Find(uint32_t offset) {
  auto it = map_.find(offset);
  if (it == map_.end()) return nullptr;
  if (it->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second);
  return it->second->get();
}

CachedPage* PageCache::Add(uint32_t offset) {
  auto page = std::make_unique<CachedPage>();
  page->offset = offset;
  lru_.push_front(std::move(page));
  map_[offset] = lru_.begin();
  return lru_.front().get();
}

void PageCache::Erase(uint32_t offset) {
  auto it = map_.find(offset);
  if (it == map_.end()) return;
  lru_.erase(it->second);
  map_.erase(it);
}

void PageCache::WriteDirty() {
  std::vector<CachedPage*> dirty;
  for (auto& p : lru_)
    if (p->dirty) dirty.push_back(p.get());
  std::sort(dirty.begin(), dirty.end(),
            [](const CachedPage* a, const CachedPage* b) { return a->offset < b->offset; });
  for (CachedPage* p : dirty) {
    file_.Write(p->offset, p->bytes, kPageSize);
    p->dirty = false;
  }
}

void PageCache::Clear() {
  map_.clear();
  lru_.clear();
}

void PageCache::Trim() {
  while (map_.size() > capacity_) {
    CachedPage* victim = lru_.back().get();
    if (victim->dirty) file_.Write(victim->offset, victim->bytes, kPageSize);
    map_.erase(victim->offset);
    lru_.pop_back();
  }
}

bool PageCache::HasDirty() const {
  return std::any_of(lru_.begin(), lru_.end(), [](const auto& p) { return p->dirty; });
}

}  // namespace varn::ntx
