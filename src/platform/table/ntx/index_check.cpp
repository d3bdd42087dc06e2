// The structure check behind Index::TEST_CheckStructure.
#include <algorithm>
#include <cstring>

#include "platform/table/ntx/index.h"
#include "platform/table/ntx/index_scope.h"

namespace varn::ntx {

// Walks the subtree depth first in key order, checking each internal entry between its left and
// right child, so last_key and last_recno always hold the entry just before in the whole tree;
// every visited page goes into `seen` for the page count at the end.
std::string Index::CheckSubtree(uint32_t page, int depth, int* leaf_depth, std::string* last_key,
                                uint32_t* last_recno, bool* have_last,
                                std::vector<uint32_t>* seen) {
  if (depth > 40) return "page cycle";
  seen->push_back(page);
  Node n = ReadNode(page);
  // Only the root may hold fewer than half the keys.
  if (page != header_.root && n.count() < geo_.half())
    return "page " + std::to_string(page) + " below half full";
  auto entry = [&](int i) -> std::string {
    std::string key(n.key(i), size_t(geo_.key_size));
    if (*have_last) {
      int c = CompareKey(last_key->data(), key.data(), key.size());
      // Equal keys must come in record-number order; CompareKey already reverses the order in
      // descending files.
      if (c > 0 || (c == 0 && *last_recno > n.recno(i)))
        return "entries out of order at page " + std::to_string(page);
    }
    *last_key = key;
    *last_recno = n.recno(i);
    *have_last = true;
    return {};
  };
  if (n.leaf()) {
    // The first leaf reached sets the depth that every other leaf must match.
    if (*leaf_depth < 0) *leaf_depth = depth;
    if (*leaf_depth != depth) return "leaves at different depths";
    for (int i = 0; i < n.count(); ++i) {
      std::string fault = entry(i);
      if (!fault.empty()) return fault;
    }
    return {};
  }
  for (int i = 0; i <= n.count(); ++i) {
    std::string fault =
        CheckSubtree(n.child(i), depth + 1, leaf_depth, last_key, last_recno, have_last, seen);
    // Entry i is checked after child i and before child i+1, which is key order.
    if (fault.empty() && i < n.count()) fault = entry(i);
    if (!fault.empty()) return fault;
  }
  return {};
}

std::string Index::TEST_CheckStructure() {
  ReadScope scope(*this);
  int leaf_depth = -1;
  std::string last_key;
  uint32_t last_recno = 0;
  bool have_last = false;
  std::vector<uint32_t> seen;
  std::string fault =
      CheckSubtree(header_.root, 0, &leaf_depth, &last_key, &last_recno, &have_last, &seen);
  if (!fault.empty()) return fault;
  for (uint32_t f = header_.free_head; f != 0;) {
    // More pages seen than the file holds means the free list loops.
    if (seen.size() > limit() / kPageSize) return "free list cycle";
    seen.push_back(f);
    const uint8_t* bytes;
    uint8_t buf[kPageSize];
    // The cached copy comes first, as it may hold changes not yet written.
    if (CachedPage* p = cache_.Find(f)) {
      bytes = p->bytes;
    } else {
      if (!file_->Read(f, buf, kPageSize)) return "free page past end";
      bytes = buf;
    }
    uint32_t next = 0;
    fault = CheckFreePage(geo_, bytes, f, limit(), &next);
    if (!fault.empty()) return fault;
    f = next;
  }
  std::sort(seen.begin(), seen.end());
  if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) return "page used twice";
  // Every page but the header at offset 0 is counted exactly once: a 5120-byte file has 5 pages
  // and needs 4 entries.
  if (seen.size() != limit() / kPageSize - 1) return "pages neither in the tree nor free";
  return {};
}

}  // namespace varn::ntx
