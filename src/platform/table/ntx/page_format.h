// The NTX file layout: header decode/encode and page (node) access.
//
// An NTX file is a sequence of 1024-byte pages. Page 0 is the header; every
// other page is a B-tree node or a free page. Page references are byte offsets
// (multiples of 1024). All integers are little-endian.
//
// Header (page 0):
//   OFFSET SIZE MEANING
//        0    2 signature/type: 0x0006 (0x0003 in older files); flag bits may be
//               ORed in: 0x0001 FOR condition, 0x0008 partial, 0x0010 extended
//               lock scheme, 0x0100 duplicates sorted by record number
//        2    2 version: update counter, +1 (mod 65536) on every change, so other
//               stations know when their cached pages went stale
//        4    4 root page offset (never 0; an empty index has an empty root leaf)
//        8    4 first free page offset, 0 = none
//       12    2 item size = key size + 8
//       14    2 key size, 1..256
//       16    2 key decimals (numeric keys), else 0
//       18    2 max keys per page (MaxKeys); readers take it from here
//       20    2 MaxKeys / 2
//       22  256 key expression text, NUL-terminated, stored exactly as given
//      278    1 unique flag (1 = only the first record of equal keys is indexed)
//      279    1 0
//      280    1 descending flag (1 = the tree is kept in reverse key order)
//      281    1 0
//      282  256 FOR condition text (used only with type flag 0x0001)
//      538   12 tag name (usually empty)
//      550    1 custom flag
//      551  473 0
//   Ordinary updates rewrite only bytes 0..11.
//
// Node page:
//   OFFSET          SIZE              MEANING
//        0          2                 n = number of keys in the page
//        2          2*(MaxKeys+1)     offset table: page offsets of item slots 0..MaxKeys,
//                                     all distinct; logical item i lives at entry i
//   (MaxKeys+2)*2   (MaxKeys+1)*(k+8) item slots, each: child page offset (4),
//                                     record number (4), key bytes (k)
//   Items 0..n-1 carry keys; item n carries only the child to the right of the
//   last key. A leaf has child(0) == 0 (then every child is 0). It is a classic
//   B-tree: every (key, record) entry is stored exactly once, interior entries
//   included; in-order: child(0), key(0), child(1), ..., key(n-1), child(n).
//   Changes may permute the offset table instead of moving item bytes, so the
//   slots of a page need not be in table order.
//
// Free page: n = 0 (stale counts are tolerated); the child field of item 0
// (at the slot offset-table entry 0 names) links to the next free page, 0 ends.
#ifndef VARN_PLATFORM_TABLE_NTX_PAGE_FORMAT_H_
#define VARN_PLATFORM_TABLE_NTX_PAGE_FORMAT_H_

#include <cstdint>
#include <cstring>
#include <string>

namespace varn::ntx {

inline constexpr uint32_t kPageSize = 1024;
inline constexpr int kMaxKeySize = 256;
inline constexpr int kExpressionField = 256;  // bytes 22..277, NUL included
inline constexpr uint16_t kSignature = 0x0006;

/// Keys per page the way indexes are created: floor(1022 / (k + 10)) - 1,
/// made even when above 2.
int MaxKeysFor(int key_size);

inline uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

/// The header fields this engine uses.
struct Header {
  uint16_t type = kSignature;
  uint16_t version = 1;
  uint32_t root = 0;
  uint32_t free_head = 0;
  int key_size = 0;
  int decimals = 0;
  int max_keys = 0;
  bool unique = false;
  bool descending = false;
  std::string expression;
  std::string for_condition;

  /// The first 12 bytes (type, version, root, free list): what other stations
  /// compare to see whether their cached pages are still good.
  bool SameVolatile(const Header& o) const {
    return type == o.type && version == o.version && root == o.root && free_head == o.free_head;
  }
};

/// Decodes page 0. Returns an empty string, or the fault that makes the header
/// unusable ("bad signature", ...). file_size bounds the root and free list.
std::string DecodeHeader(const uint8_t* page, uint64_t file_size, Header* out);
/// Decodes bytes 0..11 into `h` (other fields untouched) and checks them.
std::string DecodeVolatile(const uint8_t* bytes, uint64_t file_size, Header* h);
/// Writes a full header page (1024 bytes) for `h`.
void EncodeHeader(const Header& h, uint8_t* page);
/// Writes bytes 0..11 of `h`.
void EncodeVolatile(const Header& h, uint8_t* bytes);

/// Geometry shared by every page of one index.
struct Geometry {
  int key_size = 0;
  int max_keys = 0;
  int item_size() const { return key_size + 8; }
  int first_slot() const { return (max_keys + 2) * 2; }
  int half() const { return max_keys / 2; }
};

/// Checks a node page read from disk: count, offset table (in bounds, not
/// overlapping) and child pointers (all zero in a leaf, else page-aligned and
/// inside the file). Returns "" or the fault.
std::string CheckNode(const Geometry& g, const uint8_t* page, uint64_t file_size);
/// Checks the parts of a free page the free list relies on; *next gets the link.
std::string CheckFreePage(const Geometry& g, const uint8_t* page, uint32_t self, uint64_t file_size,
                          uint32_t* next);

/// Accessors over one node page in memory. Cheap to make; does not own.
class Node {
 public:
  Node(const Geometry& g, uint8_t* page) : g_(&g), p_(page) {}

  const uint8_t* bytes() const { return p_; }
  int count() const { return Get16(p_); }
  uint8_t* item(int i) const { return p_ + Get16(p_ + 2 + 2 * i); }
  uint32_t child(int i) const { return Get32(item(i)); }
  uint32_t recno(int i) const { return Get32(item(i) + 4); }
  const char* key(int i) const { return reinterpret_cast<const char*>(item(i) + 8); }
  bool leaf() const { return child(0) == 0; }

  void set_child(int i, uint32_t v) { Put32(item(i), v); }
  /// Overwrites the entry (record, key) of item i, keeping its child.
  void SetEntry(int i, uint32_t recno, const char* key) {
    Put32(item(i) + 4, recno);
    std::memcpy(item(i) + 8, key, g_->key_size);
  }
  /// Inserts a key item at i (0 <= i <= count) whose child is the subtree
  /// left of the key. REQUIRES: count() < max_keys.
  void Insert(int i, uint32_t child, uint32_t recno, const char* key);
  /// Removes key i together with child(i). REQUIRES: i < count().
  void Remove(int i);
  /// Lays out an empty page: count 0, offset table in slot order, zero items.
  void Format();

 private:
  void set_count(int n) { Put16(p_, uint16_t(n)); }
  const Geometry* g_;
  uint8_t* p_;
};

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_PAGE_FORMAT_H_
