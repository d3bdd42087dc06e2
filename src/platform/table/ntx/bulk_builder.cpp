#include "platform/table/ntx/bulk_builder.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/error.h"
#include "platform/table/ntx/index_file.h"
#include "platform/table/ntx/page_format.h"
#include "platform/table/ntx/tree_writer.h"

namespace varn::ntx {

namespace {

// Entries per chunk: a chunk's arrival positions fit 16 bits, and its sort
// buffers (1 MB) stay in cache.
constexpr uint32_t kChunkEntries = 65536;

// Keys longer than 8 bytes are held without their trailing blanks, behind a
// length byte: names and the like are mostly blanks, and a million of them
// would otherwise fill memory with spaces.
inline bool Compact(int key_size) { return key_size > 8 && key_size < 256; }

// The first 8 key bytes (blank-padded) as a big-endian number: comparing
// prefixes compares those bytes as unsigned, and most keys differ within them.
inline uint64_t Prefix(const char* key, int len) {
  uint64_t v = 0x2020202020202020ull;
  if (len >= 8)
    std::memcpy(&v, key, 8);
  else
    std::memcpy(&v, key, size_t(len));
  return __builtin_bswap64(v);
}

// Compares two keys as if both were blank-padded to one length.
inline int ComparePadded(const char* a, int la, const char* b, int lb) {
  int common = std::min(la, lb);
  int c = std::memcmp(a, b, size_t(common));
  if (c != 0 || la == lb) return c;
  const bool a_longer = la > lb;
  const unsigned char* rest = reinterpret_cast<const unsigned char*>(a_longer ? a : b);
  for (int i = common, end = std::max(la, lb); i < end; ++i) {
    if (rest[i] != ' ') return (rest[i] > ' ') == a_longer ? 1 : -1;
  }
  return 0;
}

struct SortItem {
  uint64_t prefix;
  uint32_t recno;
  uint32_t pos;
};

}  // namespace

// Until sealed, entries are in arrival order. Sealing sorts them: keys (and
// explicit record numbers) are moved into key order so the merge reads them
// sequentially, and `arrival` keeps each entry's arrival position, which
// gives its record number while those run first_recno, +1, ...
struct BulkBuilder::Chunk {
  std::vector<char> keys;         // key bytes, or length byte + bytes when compact
  std::vector<uint32_t> recnos;   // empty while they run first_recno, +1, ...
  std::vector<uint16_t> arrival;  // once sealed with implicit record numbers
  uint32_t first_recno = 0;
  uint32_t n = 0;
  bool rising = true;  // record numbers only grow
  bool sealed = false;

  uint32_t recno(uint32_t i) const {
    if (!recnos.empty()) return recnos[i];
    return first_recno + (sealed ? arrival[i] : i);
  }
};

BulkBuilder::BulkBuilder(IndexParams params) : params_(std::move(params)) {
  const int ks = params_.key_size;
  if (ks < 1 || ks > kMaxKeySize)
    throw sys::RunError(sys::ErrorKind::kDatabase, "invalid key size", params_.expression);
  if (params_.expression.empty() || params_.expression.size() >= size_t(kExpressionField) ||
      static_cast<unsigned char>(params_.expression[0]) < 0x20 ||
      params_.expression.find('\0') != std::string::npos)
    throw sys::RunError(sys::ErrorKind::kDatabase, "invalid key expression", params_.expression);
  if (params_.decimals < 0 || params_.decimals > ks) params_.decimals = 0;
  max_keys_ = MaxKeysFor(ks);
}

BulkBuilder::~BulkBuilder() = default;

void BulkBuilder::Add(std::string_view key, uint32_t recno) {
  const size_t ks = size_t(params_.key_size);
  if (key.size() >= ks) return Add(key.data(), recno);
  char buf[kMaxKeySize];
  std::memcpy(buf, key.data(), key.size());
  std::memset(buf + key.size(), ' ', ks - key.size());
  Add(buf, recno);
}

void BulkBuilder::Add(const char* key, uint32_t recno) {
  const int ks = params_.key_size;
  const bool compact = Compact(ks);
  if (chunks_.empty() || chunks_.back()->n == kChunkEntries) {
    if (!chunks_.empty()) Seal(*chunks_.back());
    auto chunk = std::make_unique<Chunk>();
    chunk->first_recno = recno;
    // Past the first chunk the table is large: give the chunk room at once
    // instead of letting it grow (and copy) by doubling.
    if (!chunks_.empty()) {
      size_t last = chunks_.back()->keys.size();
      chunk->keys.reserve(compact ? last + last / 8 : size_t(kChunkEntries) * size_t(ks));
    }
    chunks_.push_back(std::move(chunk));
  }
  Chunk& c = *chunks_.back();
  if (c.recnos.empty() && recno != c.first_recno + c.n) {
    c.recnos.reserve(kChunkEntries);
    for (uint32_t i = 0; i < c.n; ++i) c.recnos.push_back(c.first_recno + i);
  }
  if (!c.recnos.empty()) {
    if (c.n > 0 && recno <= c.recnos.back()) c.rising = false;
    c.recnos.push_back(recno);
  }
  int len = ks;
  if (compact)
    while (len > 0 && key[len - 1] == ' ') --len;
  size_t at = c.keys.size();
  c.keys.resize(at + size_t(len) + (compact ? 1 : 0));
  char* out = c.keys.data() + at;
  if (compact) *out++ = char(uint8_t(len));
  std::memcpy(out, key, size_t(len));
  ++c.n;
  ++count_;
}

// Sorts one chunk: a byte-wise radix sort on the 8-byte prefixes (stable, so
// equal prefixes keep record order), then the rare runs of equal prefixes
// ordered by the remaining key bytes, and by record number if records came
// out of order.
void BulkBuilder::Seal(Chunk& c) {
  const int ks = params_.key_size;
  const bool compact = Compact(ks);
  const uint32_t n = c.n;
  std::vector<uint32_t> where(n);  // byte offset of each entry
  for (uint32_t i = 0, at = 0; i < n; ++i) {
    where[i] = at;
    at += compact ? 1u + uint8_t(c.keys[at]) : uint32_t(ks);
  }
  auto key = [&](uint32_t i) { return c.keys.data() + where[i] + (compact ? 1 : 0); };
  auto len = [&](uint32_t i) { return compact ? int(uint8_t(c.keys[where[i]])) : ks; };
  std::vector<SortItem> a(n), b(n);
  const int used = std::min(ks, 8);
  uint32_t counts[8][256] = {};
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t p = Prefix(key(i), len(i));
    a[i] = {p, c.recno(i), i};
    for (int j = 0; j < used; ++j) ++counts[j][(p >> (56 - 8 * j)) & 0xFF];
  }
  for (int j = used - 1; j >= 0; --j) {
    uint32_t* count = counts[j];
    if (std::any_of(count, count + 256, [n](uint32_t x) { return x == n; })) continue;
    uint32_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      uint32_t here = count[v];
      count[v] = sum;
      sum += here;
    }
    const int shift = 56 - 8 * j;
    for (const SortItem& it : a) b[count[(it.prefix >> shift) & 0xFF]++] = it;
    a.swap(b);
  }
  if (ks > 8 || !c.rising) {
    auto less = [&](const SortItem& x, const SortItem& y) {
      if (ks > 8) {
        int lx = std::max(len(x.pos) - 8, 0), ly = std::max(len(y.pos) - 8, 0);
        int d = ComparePadded(key(x.pos) + 8, lx, key(y.pos) + 8, ly);
        if (d != 0) return d < 0;
      }
      return x.recno < y.recno;
    };
    for (uint32_t s = 0; s < n;) {
      uint32_t e = s + 1;
      while (e < n && a[e].prefix == a[s].prefix) ++e;
      // Runs of equal keys are common (names, groups) and already in order.
      if (e - s > 1 && !std::is_sorted(a.begin() + s, a.begin() + e, less))
        std::sort(a.begin() + s, a.begin() + e, less);
      s = e;
    }
  }
  std::vector<char> sorted(c.keys.size());
  char* out = sorted.data();
  for (uint32_t i = 0; i < n; ++i) {
    const char* from = c.keys.data() + where[a[i].pos];
    size_t size = compact ? 1u + uint8_t(*from) : size_t(ks);
    std::memcpy(out, from, size);
    out += size;
  }
  c.keys.swap(sorted);
  if (c.recnos.empty()) {
    c.arrival.resize(n);
    for (uint32_t i = 0; i < n; ++i) c.arrival[i] = uint16_t(a[i].pos);
  } else {
    for (uint32_t i = 0; i < n; ++i) c.recnos[i] = a[i].recno;
  }
  c.sealed = true;
}

// Streams every entry in (key, record) order into sink(key, len, recno) (the
// key's bytes past len are blanks), merging the sorted chunks through a
// binary heap.
template <typename Sink>
void BulkBuilder::Merge(Sink&& sink) {
  const int ks = params_.key_size;
  const bool compact = Compact(ks);
  struct Head {
    uint64_t prefix;
    const char* key;
    int len;
    uint32_t recno;
    uint32_t chunk;
    uint32_t pos;
    size_t at;  // byte offset of the entry in its chunk
  };
  auto above = [ks](const Head& x, const Head& y) {
    if (x.prefix != y.prefix) return x.prefix > y.prefix;
    if (ks > 8) {
      int d = ComparePadded(x.key + 8, std::max(x.len - 8, 0), y.key + 8, std::max(y.len - 8, 0));
      if (d != 0) return d > 0;
    }
    return x.recno > y.recno;
  };
  auto load = [&](Head& h) {
    const Chunk& c = *chunks_[h.chunk];
    const char* p = c.keys.data() + h.at;
    h.len = compact ? int(uint8_t(*p++)) : ks;
    h.key = p;
    h.prefix = Prefix(h.key, h.len);
    h.recno = c.recno(h.pos);
  };
  std::vector<Head> heap;
  for (uint32_t k = 0; k < chunks_.size(); ++k) {
    Head h{0, nullptr, 0, 0, k, 0, 0};
    load(h);
    heap.push_back(h);
  }
  std::make_heap(heap.begin(), heap.end(), above);
  while (!heap.empty()) {
    Head& top = heap.front();
    sink(top.key, top.len, top.recno);
    if (++top.pos < chunks_[top.chunk]->n) {
      top.at += size_t(top.len) + (compact ? 1 : 0);
      load(top);
    } else {
      top = heap.back();
      heap.pop_back();
      if (heap.empty()) break;
    }
    // Sift the new top down.
    size_t i = 0;
    const size_t size = heap.size();
    for (;;) {
      size_t l = 2 * i + 1, best = i;
      if (l < size && above(heap[best], heap[l])) best = l;
      if (l + 1 < size && above(heap[best], heap[l + 1])) best = l + 1;
      if (best == i) break;
      std::swap(heap[i], heap[best]);
      i = best;
    }
  }
}

bool BulkBuilder::Write(const std::string& path, const Progress& progress) {
  const int ks = params_.key_size;
  if (!chunks_.empty() && !chunks_.back()->sealed) Seal(*chunks_.back());
  uint64_t total = count_;
  if (params_.unique) {
    total = 0;
    const char* last = nullptr;
    int last_len = 0;
    Merge([&](const char* key, int len, uint32_t) {
      if (!last || ComparePadded(last, last_len, key, len) != 0) ++total;
      last = key;
      last_len = len;
    });
  }
  std::unique_ptr<IndexFile> file = IndexFile::Create(path);
  if (!file) return false;
  TreeWriter writer(*file, Geometry{ks, max_keys_}, total);
  uint64_t done = 0;
  const char* last = nullptr;
  int last_len = 0;
  char whole[kMaxKeySize];
  Merge([&](const char* key, int len, uint32_t recno) {
    if (params_.unique && last && ComparePadded(last, last_len, key, len) == 0) return;
    last = key;
    last_len = len;
    std::memcpy(whole, key, size_t(len));
    std::memset(whole + len, ' ', size_t(ks - len));
    writer.Add(whole, recno);
    ++done;
    if (progress) progress(done, total);
  });
  Header h;
  h.root = writer.Finish();
  h.key_size = ks;
  h.decimals = params_.decimals;
  h.max_keys = max_keys_;
  h.unique = params_.unique;
  h.expression = params_.expression;
  uint8_t page[kPageSize];
  EncodeHeader(h, page);
  file->Write(0, page, kPageSize);
  chunks_.clear();
  count_ = 0;
  return true;
}

}  // namespace varn::ntx
