/*
 * Decodes, checks and edits the pages of an NTX file. The header page opens with the volatile part
 * (type, version, root and free-list head), which commits rewrite alone. A node page holds a key
 * count, a table of max_keys+1 two-byte item offsets, and items made of child, record number and
 * key. Insert and Remove reorder only the offset table, leaving item bytes in their slots.
 */
#include "platform/table/ntx/page_format.h"

#include <algorithm>
#include <bitset>
#include <vector>

namespace varn::ntx {

namespace {

// Flag bits we accept. The large-file flag (0x0200, page numbers instead of
// offsets) and the compound-header flag (0x8000) change the layout itself.
constexpr uint16_t kAcceptedFlags = 0x05FF;

constexpr int kExprOffset = 22;
constexpr int kUniqueOffset = 278;
constexpr int kDescendOffset = 280;
constexpr int kForOffset = 282;

// Nonzero, page-aligned, and a whole page before the file's end.
bool PageRefOk(uint32_t ref, uint64_t file_size) {
  return ref != 0 && ref % kPageSize == 0 && uint64_t(ref) + kPageSize <= file_size;
}

std::string Text(const uint8_t* p, int size) {
  const void* nul = std::memchr(p, 0, size);
  int n = nul ? int(static_cast<const uint8_t*>(nul) - p) : size;
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

int MaxKeysFor(int key_size) {
  // Each entry costs key_size + 10 bytes: 8 for child and record number, the key, and 2 for its
  // offset. One slot is kept for the rightmost child. An odd result above 2 is made even.
  int m = (int(kPageSize) - 2) / (key_size + 10) - 1;
  if (m > 2 && m % 2 != 0) --m;
  return m;
}

std::string DecodeVolatile(const uint8_t* b, uint64_t file_size, Header* h) {
  h->type = Get16(b);
  h->version = Get16(b + 2);
  h->root = Get32(b + 4);
  h->free_head = Get32(b + 8);
  // No bit may lie outside the accepted mask, and the type must either have both bits of 6 set or
  // equal 3.
  if ((h->type & ~kAcceptedFlags) != 0 || ((h->type & 6) != 6 && h->type != 3))
    return "bad signature";
  if (!PageRefOk(h->root, file_size)) return "root page outside the file";
  if (h->free_head != 0 && !PageRefOk(h->free_head, file_size)) return "free list outside the file";
  return {};
}

std::string DecodeHeader(const uint8_t* page, uint64_t file_size, Header* h) {
  if (file_size < 2 * kPageSize) return "file too short";
  std::string fault = DecodeVolatile(page, file_size, h);
  if (!fault.empty()) return fault;
  int item_size = Get16(page + 12);
  h->key_size = Get16(page + 14);
  h->decimals = Get16(page + 16);
  h->max_keys = Get16(page + 18);
  if (h->key_size < 1 || h->key_size > kMaxKeySize || item_size != h->key_size + 8)
    return "bad key size";
  if (h->decimals > h->key_size) return "bad key decimals";
  // The count word plus max_keys + 1 offset-and-item pairs must fit in one page, as Format lays
  // them out.
  if (h->max_keys < 2 || 2 + (h->max_keys + 1) * (2 + item_size) > int(kPageSize))
    return "key size does not fit max keys";
  if (page[kExprOffset] < 0x20) return "bad key expression";
  h->expression = Text(page + kExprOffset, kExpressionField);
  h->unique = page[kUniqueOffset] != 0;
  h->descending = page[kDescendOffset] != 0;
  h->for_condition = (h->type & 1) ? Text(page + kForOffset, kExpressionField) : std::string();
  return {};
}

void EncodeVolatile(const Header& h, uint8_t* b) {
  Put16(b, h.type);
  Put16(b + 2, h.version);
  Put32(b + 4, h.root);
  Put32(b + 8, h.free_head);
}

void EncodeHeader(const Header& h, uint8_t* page) {
  std::memset(page, 0, kPageSize);
  EncodeVolatile(h, page);
  Put16(page + 12, uint16_t(h.key_size + 8));
  Put16(page + 14, uint16_t(h.key_size));
  Put16(page + 16, uint16_t(h.decimals));
  Put16(page + 18, uint16_t(h.max_keys));
  Put16(page + 20, uint16_t(h.max_keys / 2));
  // At most kExpressionField - 1 bytes land on the zeroed page, so a NUL always ends the text for
  // Text to stop at.
  std::memcpy(page + kExprOffset, h.expression.data(),
              std::min<size_t>(h.expression.size(), kExpressionField - 1));
  page[kUniqueOffset] = h.unique ? 1 : 0;
  page[kDescendOffset] = h.descending ? 1 : 0;
  if (h.type & 1) {
    std::memcpy(page + kForOffset, h.for_condition.data(),
                std::min<size_t>(h.for_condition.size(), kExpressionField - 1));
  }
}

namespace {

// Every one of the MaxKeys+1 slots must lie inside the page, past the offset
// table, and no two may overlap: an insert writes into the slot at entry n+1,
// so a shared slot would overwrite a live entry.
std::string CheckOffsetTable(const Geometry& g, const uint8_t* page) {
  const int slots = g.max_keys + 1;
  const int first = g.first_slot();
  const int step = g.item_size();
  bool on_grid = true;
  // Items are at least 9 bytes long (key_size ≥ 1 plus 8), so a slot number on the grid stays
  // below kPageSize / 9 + 1.
  std::bitset<kPageSize / 9 + 1> seen;
  for (int i = 0; i < slots; ++i) {
    int off = Get16(page + 2 + 2 * i);
    if (off < first || off + step > int(kPageSize)) return "item offset outside the page";
    // An offset off the grid has no slot number. The sorted pass below then requires all offsets
    // to be at least one item apart.
    if ((off - first) % step != 0) {
      on_grid = false;
      continue;
    }
    int slot = (off - first) / step;
    if (seen[slot]) return "item slots overlap";
    seen[slot] = true;
  }
  if (on_grid) return {};
  std::vector<int> offs(slots);
  for (int i = 0; i < slots; ++i) offs[i] = Get16(page + 2 + 2 * i);
  std::sort(offs.begin(), offs.end());
  for (int i = 1; i < slots; ++i)
    if (offs[i] - offs[i - 1] < step) return "item slots overlap";
  return {};
}

}  // namespace

std::string CheckNode(const Geometry& g, const uint8_t* page, uint64_t file_size) {
  int n = Get16(page);
  if (n > g.max_keys) return "key count above max keys";
  std::string fault = CheckOffsetTable(g, page);
  if (!fault.empty()) return fault;
  Node node(g, const_cast<uint8_t*>(page));
  // A zero first child marks a leaf, and then every one of the n + 1 children must be 0. Otherwise
  // each child must be a usable page reference.
  bool leaf = node.child(0) == 0;
  for (int i = 0; i <= n; ++i) {
    uint32_t c = node.child(i);
    if (leaf ? c != 0 : !PageRefOk(c, file_size)) return "bad child page";
  }
  return {};
}

std::string CheckFreePage(const Geometry& g, const uint8_t* page, uint32_t self, uint64_t file_size,
                          uint32_t* next) {
  // The link sits in the child field of the first item, where FreePage stores it with
  // set_child(0).
  int off = Get16(page + 2);
  if (off < g.first_slot() || off + g.item_size() > int(kPageSize)) return "bad free page";
  *next = Get32(page + off);
  if (*next != 0 && (*next == self || !PageRefOk(*next, file_size))) return "bad free list link";
  return {};
}

void Node::Insert(int i, uint32_t child, uint32_t recno, const char* key) {
  int n = count();
  uint8_t* table = p_ + 2;
  // Position n + 1 names the first unused slot. Shifting positions i..n up overwrites it there,
  // and the rightmost child moves from n to n + 1. This requires a count below max_keys.
  uint16_t free_slot = Get16(table + 2 * (n + 1));
  std::memmove(table + 2 * (i + 1), table + 2 * i, 2 * (n + 1 - i));
  Put16(table + 2 * i, free_slot);
  uint8_t* it = p_ + free_slot;
  Put32(it, child);
  Put32(it + 4, recno);
  std::memcpy(it + 8, key, g_->key_size);
  set_count(n + 1);
}

void Node::Remove(int i) {
  int n = count();
  uint8_t* table = p_ + 2;
  uint16_t gone = Get16(table + 2 * i);
  // Item i leaves with its key and its left child, and child i + 1 moves down to i. The freed
  // offset is parked at position n, the first unused one after the count drops.
  std::memmove(table + 2 * i, table + 2 * (i + 1), 2 * (n - i));
  Put16(table + 2 * n, gone);
  set_count(n - 1);
}

void Node::Format() {
  // Zeroing sets the count and every child to 0, so a formatted page reads as an empty leaf.
  std::memset(p_, 0, kPageSize);
  for (int i = 0; i <= g_->max_keys; ++i)
    Put16(p_ + 2 + 2 * i, uint16_t(g_->first_slot() + i * g_->item_size()));
}

}  // namespace varn::ntx
