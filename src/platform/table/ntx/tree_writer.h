// Private to the bulk build: writes a sorted stream of entries as a complete
// B-tree, bottom-up, in one pass.
//
// The shape is planned from the entry count before the first page is written:
// each level has as few pages as fit, the entries spread evenly over them, so
// every page but the root holds between MaxKeys/2 and MaxKeys keys and all
// leaves are at one depth. Pages are written in post-order (a page after all
// its children), so the file grows sequentially and the root comes last.
#ifndef VARN_PLATFORM_TABLE_NTX_TREE_WRITER_H_
#define VARN_PLATFORM_TABLE_NTX_TREE_WRITER_H_

#include <cstdint>
#include <vector>

#include "platform/table/ntx/index_file.h"
#include "platform/table/ntx/page_format.h"

namespace varn::ntx {

class TreeWriter {
 public:
  /// `total` entries will follow, in order.
  TreeWriter(IndexFile& file, const Geometry& geometry, uint64_t total);
  TreeWriter(const TreeWriter&) = delete;
  TreeWriter& operator=(const TreeWriter&) = delete;

  void Add(const char* key, uint32_t recno) { Push(0, 0, key, recno); }
  /// Writes the pages still open; returns the root page offset.
  /// REQUIRES: exactly `total` entries were added.
  uint32_t Finish();

 private:
  struct Level {
    uint64_t pages = 0;     // pages planned on this level
    uint64_t per_page = 0;  // keys per page; the first `extra` pages hold one more
    uint64_t extra = 0;
    uint64_t current = 0;  // index of the page being filled
    int count = 0;
    std::vector<uint8_t> page;
  };

  void Push(size_t level, uint32_t child, const char* key, uint32_t recno);
  uint32_t Close(Level& level, uint32_t right_child);
  void FlushOutput();

  IndexFile& file_;
  Geometry geo_;
  std::vector<Level> levels_;
  std::vector<uint8_t> blank_;  // an empty page with its offset table
  std::vector<uint8_t> out_;    // pages waiting to be written, in file order
  uint64_t out_base_ = kPageSize;
  uint64_t next_offset_ = kPageSize;
};

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_TREE_WRITER_H_
