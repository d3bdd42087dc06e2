// An open NTX index: a B-tree of (key, record number) entries in one file.
//
// Keys are fixed-length byte strings (see key_encoding.h for how values become
// keys); the index knows nothing of tables or expressions. Entries are kept in
// key order, and equal keys in record-number order (files written by other
// tools may hold equal keys in insertion order; everything here copes).
//
// Shared use: every read operation runs under the read lock and every change
// under the write lock on the index lock byte. After taking either, the first
// 12 header bytes are re-read; if another station changed them, every cached
// page is dropped and cursors re-find their entry. A change writes its pages,
// then the header with the version counter raised by one, then unlocks.
// Exclusive use takes no byte locks and keeps changed pages in memory until
// Flush(), Close() or cache eviction.
//
// Damaged files: a bad header or page raises
// RunError(kDatabase, "index file corrupted", <fault>, <file name>); the file is
// never written on the way (a change that meets a broken page is rolled back
// in memory before the error leaves).
#ifndef VARN_PLATFORM_TABLE_NTX_INDEX_H_
#define VARN_PLATFORM_TABLE_NTX_INDEX_H_

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/table/ntx/index_file.h"
#include "platform/table/ntx/page_cache.h"
#include "platform/table/ntx/page_format.h"

namespace varn::ntx {

struct OpenOptions {
  bool shared = false;         ///< flock shared + byte locks; else flock exclusive
  bool read_only = false;      ///< changes throw
  size_t cache_pages = 16384;  ///< pages kept in memory (1 KB each)
  /// Shared use only. A cursor move whose pages are all cached, while the
  /// header's change counter (read through a shared mapping) still has the
  /// value those pages were read under, runs without the read lock: the
  /// cached pages are then exactly the last committed tree, so the answer is
  /// the one a locked read just before the next writer's commit would give.
  /// A move that meets an uncached page takes the lock there and goes on
  /// when the counter is still the same (the pages it used are then still
  /// the committed tree), or starts again under the lock. Saves the two lock
  /// system calls that dominate a cached seek; off unless asked for, and
  /// always off on a network file system, whose mapping of the header need
  /// not show another machine's commit.
  bool lock_free_reads = false;
  /// Paces the waits for the index lock (nullptr: quietly until granted).
  /// Must outlive the index.
  sys::LockWait* lock_wait = nullptr;
};

/// One step of a root-to-entry path: the page and, for every frame but the
/// last, the child index taken; for the last, the entry's index.
struct Frame {
  uint32_t page;
  int idx;
};
using Path = std::vector<Frame>;

class Index {
 public:
  /// Opens an existing index file. Returns nullptr when another open holds the
  /// file in a conflicting mode (exclusive against anything, shared against
  /// exclusive): the caller reports the busy file. Throws RunError(kOpen) when
  /// the file cannot be opened and RunError(kDatabase, "index file corrupted")
  /// when its header is bad.
  static std::unique_ptr<Index> Open(const std::string& path, const OpenOptions& options = {});

  /// Writes pending changes (exclusive use); errors are swallowed here, so
  /// call Close() to see them.
  ~Index();
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  /// Writes pending changes and closes the file. Nothing may be used after.
  void Close();
  /// Writes pending changes (a no-op in shared use, which writes at once).
  void Flush();

  const std::string& path() const { return path_; }
  /// The key expression text exactly as stored.
  const std::string& expression() const { return header_.expression; }
  /// The FOR condition text, empty when the index has none.
  const std::string& for_condition() const { return header_.for_condition; }
  /// The signature/type word as stored (0x0006 for the kind a build writes).
  uint16_t type() const { return header_.type; }
  int key_size() const { return header_.key_size; }
  int decimals() const { return header_.decimals; }
  int max_keys() const { return header_.max_keys; }
  bool unique() const { return header_.unique; }
  bool descending() const { return header_.descending; }
  bool shared() const { return shared_; }

  /// Adds an entry. `key` is cut or blank-padded to key_size(). Returns false
  /// (and changes nothing) when the index is unique and holds the key already.
  bool Insert(std::string_view key, uint32_t recno);
  /// Removes the entry; false when there is no such entry.
  bool Remove(std::string_view key, uint32_t recno);
  /// Number of entries (walks every page).
  uint64_t KeyCount();

  /// Shared use: takes the write lock now and keeps it until
  /// ReleaseWriteLock(), so that an operation changing several files can
  /// hold every lock before its first write. Reads and changes meanwhile
  /// run under it. RunError(kAbandoned) when the wait is given up. A no-op
  /// in exclusive use or when already held.
  void HoldWriteLock();
  void ReleaseWriteLock();

  /// Test hook: walks the whole tree and free list and returns the first
  /// broken rule (order, fill, leaf depth, page accounting), or "".
  std::string TEST_CheckStructure();
  /// Test hook: runs when a lock-free read, having used cached pages, is
  /// about to take the lock for a page it must read; lets a test put another
  /// station's change exactly there.
  void TEST_SetMidwayHook(std::function<void()> hook) { midway_hook_ = std::move(hook); }
  /// Test hook: pages held in memory now.
  size_t TEST_CachedPages() const { return cache_.size(); }

 private:
  friend class Cursor;
  class ReadScope;
  class WriteScope;
  struct CacheMiss {};  // thrown by Page() when a lock-free read must start again
  /// Runs a read-only operation: lock-free when allowed while its pages are
  /// cached, else under the read lock. `op` must leave no trace when it
  /// throws CacheMiss, since it then runs again.
  template <typename Op>
  auto Read(Op&& op);
  struct Undo {
    uint32_t offset;
    bool was_dirty;
    std::unique_ptr<uint8_t[]> before;  // null: page new in this change
  };

  Index(std::unique_ptr<IndexFile> file, const OpenOptions& options);

  [[noreturn]] void Corrupt(const std::string& fault) const;
  void Refresh();
  // Refresh() right after a scope took the index lock: the lock is let go
  // when it throws, as the scope's destructor will not run.
  void RefreshUnderNewLock();
  /// Whether header bytes 0..11 still say what header_ says.
  bool Unchanged(const uint8_t* bytes) const {
    return Get16(bytes) == header_.type && Get16(bytes + 2) == header_.version &&
           Get32(bytes + 4) == header_.root && Get32(bytes + 8) == header_.free_head;
  }
  uint64_t limit() const { return std::max(file_size_, uint64_t(end_)); }

  // Page access. Pointers stay valid until the operation ends.
  const uint8_t* Page(uint32_t offset);
  Node ReadNode(uint32_t offset) { return Node(geo_, const_cast<uint8_t*>(Page(offset))); }
  Node WriteNode(uint32_t offset);
  uint32_t AllocPage();
  void FreePage(uint32_t offset);
  void Journal(CachedPage* page, bool is_new);
  void Rollback();
  // Writes the pages of the change in the journal so that a failed write
  // leaves the file as it was: the pages added at the end go first, and
  // when one fails the file is cut back before anything else has changed.
  // The header (with the raised version) goes last.
  void WriteChange();
  // Writes every pending page the same way (exclusive use).
  void WritePending();

  // Ordering: key bytes (reversed in descending files), then record number.
  int CompareKey(const char* entry, const char* key, size_t len) const;
  int CompareEntry(Node n, int i, std::string_view key, uint32_t recno, bool by_recno) const;

  // Navigation over a path; an empty path means "past either end".
  void LowerBound(std::string_view key, bool by_recno, uint32_t recno, Path* path);
  bool Locate(std::string_view key, uint32_t recno, Path* path);
  void First(Path* path);
  void Last(Path* path);
  void Next(Path* path);
  void Prev(Path* path);
  void PopPastEnd(Path* path);
  void PopBeforeStart(Path* path);
  void CheckDepth(const Path& path) const;
  int FindSlot(Node n, std::string_view key, uint32_t recno, bool by_recno, bool after_equal) const;
  // Appends the frames from `page` down its leftmost (rightmost) edge to a
  // leaf, each frame at its first entry (past its last).
  void DescendFirst(uint32_t page, Path* path);
  void DescendLast(uint32_t page, Path* path);

  // Changes.
  void InsertAt(Path* path, uint32_t left, uint32_t right, uint32_t recno, const char* key);
  void SplitAndInsert(Path* path, int level, int i, uint32_t left, uint32_t right, uint32_t recno,
                      const char* key);
  void RemoveAt(Path* path);
  void Rebalance(Path* path);
  bool FixUnderflow(Path* path, int level);
  std::string CheckSubtree(uint32_t page, int depth, int* leaf_depth, std::string* last_key,
                           uint32_t* last_recno, bool* have_last, std::vector<uint32_t>* seen);

  std::string path_;
  std::unique_ptr<IndexFile> file_;
  PageCache cache_;
  Header header_;
  Geometry geo_;
  bool shared_;
  bool read_only_;
  const uint8_t* header_map_ = nullptr;   // set when lock-free reads are allowed
  const uint8_t* header_view_ = nullptr;  // shared use: the mapped header, read under the lock
  bool cache_only_ = false;               // a lock-free read is running
  bool walking_ = false;                  // a step in key order is running
  bool locked_midway_ = false;            // ... and has taken the read lock at a page miss
  bool held_ = false;                     // the write lock is held across operations
  std::vector<uint8_t> read_buffer_;      // pages read together
  std::function<void()> midway_hook_;
  bool header_dirty_ = false;
  uint64_t file_size_ = 0;
  uint32_t end_ = 0;  // where the next page added at the end goes
  bool end_known_ = false;
  uint64_t generation_ = 0;  // bumped whenever paths may have gone stale
  // Pages met as tree nodes since the tree was last known to change under
  // us (and pages handed out since): a free list pointing at one of them is
  // damaged, and reusing the page would overwrite live entries.
  std::unordered_set<uint32_t> live_pages_;
  std::vector<Undo> undo_;
  Header undo_header_;
  uint32_t undo_end_ = 0;
  bool undo_end_known_ = false;
  std::string scratch_;  // split buffer
};

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_INDEX_H_
