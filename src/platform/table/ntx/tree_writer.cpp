/*
 * Writes sorted entries as a complete B-tree, each page once. The constructor plans each level's
 * page count and key quota from the total; Push fills a level's open page and, when its quota is
 * met, closes it and sends the entry one level up as a separator whose left child is that page.
 * Close writes pages at sequential offsets through a batch buffer; Finish closes each level's last
 * page, leaf upward, the top one being the root.
 */
#include "platform/table/ntx/tree_writer.h"

#include <cassert>
#include <cstring>

#include "platform/sys/error.h"

namespace varn::ntx {

namespace {
constexpr size_t kOutputPages = 256;
}

TreeWriter::TreeWriter(IndexFile& file, const Geometry& geometry, uint64_t total)
    : file_(file), geo_(geometry), blank_(kPageSize) {
  Node(geo_, blank_.data()).Format();
  // Level l holds `keys` entries and passes pages-1 separators up. With the
  // fewest pages that fit, every non-root page is at least half full.
  const uint64_t m = uint64_t(geo_.max_keys);
  uint64_t entries = total;
  for (;;) {
    Level level;
    // Fewest pages for `entries` keys plus pages-1 separators: ceil((entries+1)/(m+1)). With m=10
    // and 25 entries: 3 leaves of 8, 8 and 7 keys, then a root with the 2 separators.
    level.pages = (entries + 1 + m) / (m + 1);
    uint64_t keys = entries - (level.pages - 1);
    level.per_page = keys / level.pages;
    level.extra = keys % level.pages;
    level.page = blank_;
    levels_.push_back(std::move(level));
    if (levels_.back().pages == 1) break;
    entries = levels_.back().pages - 1;
  }
  out_.reserve(kOutputPages * kPageSize);
}

void TreeWriter::Push(size_t index, uint32_t child, const char* key, uint32_t recno) {
  for (;;) {
    Level& level = levels_[index];
    uint64_t planned = level.per_page + (level.current < level.extra ? 1 : 0);
    if (uint64_t(level.count) < planned) {
      uint8_t* item = level.page.data() + geo_.first_slot() + level.count * geo_.item_size();
      Put32(item, child);
      Put32(item + 4, recno);
      std::memcpy(item + 8, key, size_t(geo_.key_size));
      ++level.count;
      return;
    }
    // The page is full: the incoming child closes it, the key goes up.
    child = Close(level, child);
    ++index;
    assert(index < levels_.size());
  }
}

uint32_t TreeWriter::Close(Level& level, uint32_t right_child) {
  uint8_t* page = level.page.data();
  Put16(page, uint16_t(level.count));
  // The slot after the last key holds only the right child, which is 0 on a leaf.
  Put32(page + geo_.first_slot() + level.count * geo_.item_size(), right_child);
  if (next_offset_ > UINT32_MAX - kPageSize)
    throw sys::RunError(sys::ErrorKind::kDatabase, "index file too large", {}, file_.path());
  uint32_t offset = uint32_t(next_offset_);
  next_offset_ += kPageSize;
  out_.insert(out_.end(), page, page + kPageSize);
  if (out_.size() >= kOutputPages * kPageSize) FlushOutput();
  std::memcpy(page, blank_.data(), kPageSize);
  level.count = 0;
  ++level.current;
  return offset;
}

void TreeWriter::FlushOutput() {
  file_.Write(out_base_, out_.data(), out_.size());
  out_base_ += out_.size();
  out_.clear();
}

uint32_t TreeWriter::Finish() {
  uint32_t child = 0;
  for (Level& level : levels_) child = Close(level, child);
  FlushOutput();
  return child;
}

}  // namespace varn::ntx
