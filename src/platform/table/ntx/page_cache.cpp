/*
 * Holds pages in frames owned by unique_ptr, so a page's address stays put when frames_ grows.
 * Erase only returns a frame to spare_, which leaves stale pointers in dirty_ and streamed_.
 * WriteDirty and Trim filter these out by the live, dirty and streamed flags. Trim first drops the
 * oldest clean streamed pages, then sweeps the clock hand until the live count fits the capacity.
 */
#include "platform/table/ntx/page_cache.h"

#include <algorithm>
#include <cstring>

namespace varn::ntx {

namespace {

// Pages a walk keeps: room for several read-ahead runs, so the run being
// walked is never dropped before it is used.
constexpr size_t kStreamedPages = 256;

}  // namespace

CachedPage* PageCache::Add(uint32_t offset, bool streamed) {
  size_t n = offset / kPageSize;
  if (n >= table_.size()) table_.resize(std::max(n + 1, table_.size() * 2), nullptr);
  uint32_t frame;
  if (!spare_.empty()) {
    frame = spare_.back();
    spare_.pop_back();
  } else {
    frame = uint32_t(frames_.size());
    frames_.push_back(std::make_unique<CachedPage>());
  }
  CachedPage* page = frames_[frame].get();
  page->frame = frame;
  page->offset = offset;
  page->dirty = false;
  page->referenced = true;
  page->live = true;
  page->streamed = streamed;
  if (streamed) streamed_.push_back(offset);
  table_[n] = page;
  ++live_;
  return page;
}

void PageCache::Erase(uint32_t offset) {
  size_t n = offset / kPageSize;
  if (n >= table_.size() || table_[n] == nullptr) return;
  table_[n]->live = false;
  spare_.push_back(table_[n]->frame);
  table_[n] = nullptr;
  --live_;
}

void PageCache::WriteDirty(uint64_t from) {
  if (dirty_.empty()) return;
  std::vector<CachedPage*> dirty, later;
  dirty.reserve(dirty_.size());
  // Pages below `from` stay in dirty_ for a later call.
  for (CachedPage* p : dirty_) {
    if (!p->live || !p->dirty) continue;
    (p->offset >= from ? dirty : later).push_back(p);
  }
  dirty_.swap(later);
  std::sort(dirty.begin(), dirty.end(),
            [](const CachedPage* a, const CachedPage* b) { return a->offset < b->offset; });
  // A frame that was erased, reused and dirtied again is listed twice. Sorted by offset, the two
  // copies sit side by side, and unique drops one.
  dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
  std::vector<uint8_t> run;
  try {
    for (size_t i = 0; i < dirty.size();) {
      // Dirty pages at P, P+kPageSize and P+3·kPageSize give one two-page write and one single
      // write.
      size_t j = i + 1;
      while (j < dirty.size() && dirty[j]->offset == dirty[j - 1]->offset + kPageSize) ++j;
      if (j == i + 1) {
        file_.Write(dirty[i]->offset, dirty[i]->bytes, kPageSize);
      } else {
        // A split usually dirties pages side by side at the end of the file.
        run.resize((j - i) * kPageSize);
        for (size_t k = i; k < j; ++k)
          std::memcpy(run.data() + (k - i) * kPageSize, dirty[k]->bytes, kPageSize);
        file_.Write(dirty[i]->offset, run.data(), run.size());
      }
      // A page is marked clean only after its write returns, so the catch sees exactly the
      // unwritten pages as dirty.
      for (size_t k = i; k < j; ++k) dirty[k]->dirty = false;
      i = j;
    }
  } catch (...) {
    // Pages not written stay listed, so a later attempt writes them.
    for (CachedPage* p : dirty)
      if (p->dirty) dirty_.push_back(p);
    throw;
  }
}

void PageCache::Clear() {
  spare_.clear();
  for (uint32_t f = 0; f < frames_.size(); ++f) {
    frames_[f]->live = false;
    spare_.push_back(f);
  }
  std::fill(table_.begin(), table_.end(), nullptr);
  dirty_.clear();
  streamed_.clear();
  live_ = 0;
}

void PageCache::Trim() {
  while (streamed_.size() > kStreamedPages) {
    const uint32_t offset = streamed_.front();
    streamed_.pop_front();
    const size_t n = offset / kPageSize;
    CachedPage* page = n < table_.size() ? table_[n] : nullptr;
    // The offset may since hold a page added without streaming, or one used or dirtied since. Only
    // a page that is still streamed and clean is dropped.
    if (page != nullptr && page->streamed && !page->dirty) Erase(offset);
  }
  while (live_ > capacity_) {
    if (hand_ >= frames_.size()) hand_ = 0;
    CachedPage* page = frames_[hand_++].get();
    if (!page->live) continue;
    // A page used since the last sweep loses its mark and survives. The loop ends because each
    // sweep clears the marks it passes, and the capacity is at least 1.
    if (page->referenced) {
      page->referenced = false;
      continue;
    }
    if (page->dirty) file_.Write(page->offset, page->bytes, kPageSize);
    Erase(page->offset);
  }
}

}  // namespace varn::ntx
