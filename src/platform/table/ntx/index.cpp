#include "platform/table/ntx/index.h"

#include <cstring>

#include "platform/sys/error.h"
#include "platform/table/ntx/index_scope.h"

namespace varn::ntx {

using sys::ErrorKind;
using sys::RunError;

namespace {
// Pages read together at most when one is missing (32 KB).
constexpr uint32_t kReadAhead = 32;
// Far above any real tree (a 2-key page still gives 3^40 entries); a deeper
// walk means the pages form a cycle.
constexpr size_t kMaxDepth = 40;
}  // namespace

std::unique_ptr<Index> Index::Open(const std::string& path, const OpenOptions& options) {
  auto lock = options.shared ? IndexFile::OpenLock::kShared : IndexFile::OpenLock::kExclusive;
  std::unique_ptr<IndexFile> file =
      IndexFile::Open(path, options.read_only, lock, options.lock_wait);
  if (!file) return nullptr;
  std::unique_ptr<Index> index(new Index(std::move(file), options));
  // The full header is read under the read lock so a writer cannot be
  // half-way through it.
  ReadScope scope(*index, /*refresh=*/false);
  uint8_t page[kPageSize] = {};
  index->file_size_ = index->file_->Size();
  if (!index->file_->Read(0, page, kPageSize)) index->Corrupt("file too short");
  std::string fault = DecodeHeader(page, index->file_size_, &index->header_);
  if (!fault.empty()) index->Corrupt(fault);
  index->geo_ = Geometry{index->header_.key_size, index->header_.max_keys};
  index->end_ = uint32_t(index->file_size_ / kPageSize * kPageSize);
  index->end_known_ = true;
  index->Page(index->header_.root);  // a broken root is reported at open
  // A mapping need not show another machine's writes to a network file:
  // there the header is read under the lock, and every read takes it.
  if (options.shared && !index->file_->network()) {
    index->header_view_ = index->file_->MapHeader();
    if (options.lock_free_reads) index->header_map_ = index->header_view_;
  }
  return index;
}

Index::Index(std::unique_ptr<IndexFile> file, const OpenOptions& options)
    : path_(file->path()),
      file_(std::move(file)),
      cache_(*file_, options.cache_pages),
      shared_(options.shared),
      read_only_(options.read_only) {}

Index::~Index() {
  try {
    Flush();
  } catch (...) {
    // Close() is the place to learn about a failed write.
  }
}

void Index::HoldWriteLock() {
  if (!shared_ || held_) return;
  if (read_only_) throw RunError(ErrorKind::kDatabase, "index opened read-only", {}, path_);
  file_->LockIndex(true);
  RefreshUnderNewLock();
  held_ = true;
}

void Index::ReleaseWriteLock() {
  if (!held_) return;
  held_ = false;
  file_->UnlockIndex();
}

void Index::Close() {
  ReleaseWriteLock();
  Flush();
  cache_.Clear();
  file_.reset();
}

void Index::Flush() {
  if (!file_ || read_only_) return;
  WritePending();
  if (header_dirty_) {
    uint8_t bytes[12];
    EncodeVolatile(header_, bytes);
    file_->Write(0, bytes, sizeof bytes);
    header_dirty_ = false;
  }
}

void Index::Corrupt(const std::string& fault) const {
  throw RunError(ErrorKind::kDatabase, "index file corrupted", fault, path_);
}

void Index::Refresh() {
  uint8_t bytes[12];
  if (header_view_) {
    // Under the index lock no writer is half-way through these bytes, and
    // the shared mapping shows what a read would return, without the call.
    std::memcpy(bytes, header_view_, sizeof bytes);
  } else if (!file_->Read(0, bytes, sizeof bytes)) {
    Corrupt("file too short");
  }
  if (Unchanged(bytes)) return;
  // Another station changed the index: every cached page may be stale.
  Header fresh = header_;
  file_size_ = file_->Size();
  std::string fault = DecodeVolatile(bytes, file_size_, &fresh);
  if (!fault.empty()) Corrupt(fault);
  header_ = fresh;
  cache_.Clear();
  live_pages_.clear();
  end_known_ = false;
  ++generation_;
}

void Index::RefreshUnderNewLock() {
  try {
    Refresh();
  } catch (...) {
    file_->UnlockIndex();
    throw;
  }
}

const uint8_t* Index::Page(uint32_t offset) {
  if (CachedPage* hit = cache_.Find(offset)) {
    // Used by anything but a walk: a page worth keeping.
    if (!walking_) hit->streamed = false;
    return hit->bytes;
  }
  if (cache_only_) {
    // A lock-free read needs a page from the file: that takes the lock. The
    // pages it used so far are still good when the header is unchanged.
    cache_only_ = false;
    if (midway_hook_) midway_hook_();
    file_->LockIndex(false);
    locked_midway_ = true;
    const uint64_t generation = generation_;
    Refresh();
    if (generation_ != generation) throw CacheMiss{};
  }
  if (offset < kPageSize || offset % kPageSize != 0) Corrupt("bad page reference");
  if (offset + uint64_t(kPageSize) > limit() && shared_) file_size_ = file_->Size();
  if (offset + uint64_t(kPageSize) > limit()) Corrupt("page reference past end of file");
  // The pages that follow come along in the same read, up to the next cached
  // one: a pass in key order or a run of seeks wants them soon, and each
  // read of the file costs a system call (and in shared use a lock).
  uint32_t run = 1;
  while (run < kReadAhead && offset + uint64_t(run + 1) * kPageSize <= file_size_ &&
         !cache_.Contains(offset + run * kPageSize))
    ++run;
  read_buffer_.resize(size_t(run) * kPageSize);
  uint8_t* buf = read_buffer_.data();
  if (run > 1 && !file_->Read(offset, buf, size_t(run) * kPageSize)) run = 1;
  if (run == 1 && !file_->Read(offset, buf, kPageSize)) Corrupt("page past end of file");
  std::string fault = CheckNode(geo_, buf, limit());
  if (!fault.empty()) Corrupt(fault + " in page at " + std::to_string(offset));
  CachedPage* page = cache_.Add(offset, walking_);
  std::memcpy(page->bytes, buf, kPageSize);
  live_pages_.insert(offset);
  for (uint32_t i = 1; i < run; ++i) {
    // Free or broken pages are left out; a reference to one is judged when
    // it is read for itself.
    const uint8_t* next = buf + size_t(i) * kPageSize;
    if (!CheckNode(geo_, next, limit()).empty()) continue;
    std::memcpy(cache_.Add(offset + i * kPageSize, walking_)->bytes, next, kPageSize);
  }
  return page->bytes;
}

int Index::CompareKey(const char* entry, const char* key, size_t len) const {
  int c = std::memcmp(entry, key, len);
  return header_.descending ? -c : c;
}

int Index::CompareEntry(Node n, int i, std::string_view key, uint32_t recno, bool by_recno) const {
  int c = CompareKey(n.key(i), key.data(), key.size());
  if (c != 0 || !by_recno) return c;
  uint32_t r = n.recno(i);
  return r < recno ? -1 : r > recno ? 1 : 0;
}

void Index::CheckDepth(const Path& path) const {
  if (path.size() > kMaxDepth || path.size() > limit() / kPageSize) Corrupt("page cycle");
  // A page met twice on one descent would send the walk round for ever.
  const uint32_t page = path.back().page;
  for (size_t i = 0; i + 1 < path.size(); ++i)
    if (path[i].page == page) Corrupt("page cycle at " + std::to_string(page));
}

// Slot of the first entry above (key, recno), or with `after_equal` false the
// first not below it.
int Index::FindSlot(Node n, std::string_view key, uint32_t recno, bool by_recno,
                    bool after_equal) const {
  int lo = 0, hi = n.count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int c = CompareEntry(n, mid, key, recno, by_recno);
    if (c < 0 || (after_equal && c == 0))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void Index::DescendFirst(uint32_t page, Path* path) {
  for (;;) {
    Node n = ReadNode(page);
    path->push_back({page, 0});
    CheckDepth(*path);
    if (n.leaf()) break;
    page = n.child(0);
  }
}

void Index::DescendLast(uint32_t page, Path* path) {
  for (;;) {
    Node n = ReadNode(page);
    path->push_back({page, n.count()});
    CheckDepth(*path);
    if (n.leaf()) break;
    page = n.child(n.count());
  }
}

// Positions `path` on the first entry not below (key, recno); `key` may be
// shorter than the key size and then compares as a prefix.
void Index::LowerBound(std::string_view key, bool by_recno, uint32_t recno, Path* path) {
  path->clear();
  uint32_t page = header_.root;
  for (;;) {
    Node n = ReadNode(page);
    // The binary search below jumps around the page, each step waiting for
    // the memory the previous one chose; asking for the whole page at once
    // lets those fetches overlap.
    for (uint32_t at = 64; at < kPageSize; at += 64) __builtin_prefetch(n.bytes() + at);
    const int lo = FindSlot(n, key, recno, by_recno, /*after_equal=*/false);
    path->push_back({page, lo});
    CheckDepth(*path);
    if (n.leaf()) break;
    page = n.child(lo);
  }
  PopPastEnd(path);
}

// Finds the exact entry. Equal keys are normally in record order, so the
// ordered search finds it; files from tools that keep equal keys in insertion
// order need the scan over the run of equal keys.
bool Index::Locate(std::string_view key, uint32_t recno, Path* path) {
  LowerBound(key, true, recno, path);
  auto matches = [&](bool need_recno) {
    if (path->empty()) return false;
    Node n = ReadNode(path->back().page);
    int i = path->back().idx;
    return CompareKey(n.key(i), key.data(), key.size()) == 0 &&
           (!need_recno || n.recno(i) == recno);
  };
  if (matches(true)) return true;
  Path scan;
  LowerBound(key, false, 0, &scan);
  std::swap(scan, *path);
  while (matches(false)) {
    if (matches(true)) return true;
    Next(path);
  }
  *path = std::move(scan);  // the ordered position: where the entry would be
  return false;
}

void Index::First(Path* path) {
  path->clear();
  DescendFirst(header_.root, path);
  PopPastEnd(path);
}

void Index::Last(Path* path) {
  path->clear();
  DescendLast(header_.root, path);
  path->back().idx--;
  if (path->back().idx < 0) PopBeforeStart(path);
}

void Index::Next(Path* path) {
  Frame& top = path->back();
  Node n = ReadNode(top.page);
  if (n.leaf()) {
    ++top.idx;
    PopPastEnd(path);
    return;
  }
  DescendFirst(n.child(++top.idx), path);
  PopPastEnd(path);
}

void Index::Prev(Path* path) {
  Frame& top = path->back();
  Node n = ReadNode(top.page);
  if (n.leaf()) {
    if (--top.idx < 0) PopBeforeStart(path);
    return;
  }
  DescendLast(n.child(top.idx), path);
  if (--path->back().idx < 0) PopBeforeStart(path);
}

// The last frame points past its page's keys: climb to the first ancestor
// whose key follows the child we came from.
void Index::PopPastEnd(Path* path) {
  while (!path->empty() && path->back().idx >= ReadNode(path->back().page).count())
    path->pop_back();
}

// The last frame ran off the front of a leaf: climb to the first ancestor
// with a key before the child we came from.
void Index::PopBeforeStart(Path* path) {
  path->pop_back();
  while (!path->empty()) {
    if (path->back().idx > 0) {
      --path->back().idx;
      return;
    }
    path->pop_back();
  }
}

uint64_t Index::KeyCount() {
  ReadScope scope(*this);
  uint64_t total = 0;
  std::vector<std::pair<uint32_t, size_t>> stack{{header_.root, 1}};
  while (!stack.empty()) {
    auto [page, depth] = stack.back();
    stack.pop_back();
    if (depth > kMaxDepth) Corrupt("page cycle");
    Node n = ReadNode(page);
    total += uint64_t(n.count());
    if (!n.leaf())
      for (int i = 0; i <= n.count(); ++i) stack.push_back({n.child(i), depth + 1});
  }
  return total;
}

}  // namespace varn::ntx
