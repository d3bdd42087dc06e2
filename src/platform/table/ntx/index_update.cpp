// Changes to the tree: insert with page splits, remove with borrowing and
// merging, the free-page list, and the journal that undoes a failed change.
#include <algorithm>
#include <cstring>

#include "platform/table/ntx/index.h"
#include "platform/table/ntx/index_scope.h"

namespace varn::ntx {

namespace {
std::string Padded(std::string_view key, int size) {
  std::string k(key.substr(0, size_t(size)));
  k.resize(size_t(size), ' ');
  return k;
}
}  // namespace

bool Index::Insert(std::string_view key_in, uint32_t recno) {
  std::string key = Padded(key_in, key_size());
  WriteScope scope(*this);
  Path path;
  if (header_.unique) {
    LowerBound(key, false, 0, &path);
    if (!path.empty()) {
      Node n = ReadNode(path.back().page);
      if (CompareKey(n.key(path.back().idx), key.data(), key.size()) == 0) return false;
    }
  }
  // Classic B-tree insert: always into a leaf, after every entry not above it.
  path.clear();
  uint32_t page = header_.root;
  for (;;) {
    Node n = ReadNode(page);
    const int lo = FindSlot(n, key, recno, /*by_recno=*/true, /*after_equal=*/true);
    path.push_back({page, lo});
    CheckDepth(path);
    if (n.leaf()) break;
    page = n.child(lo);
  }
  InsertAt(&path, 0, 0, recno, key.data());
  scope.Commit();
  return true;
}

bool Index::Remove(std::string_view key_in, uint32_t recno) {
  std::string key = Padded(key_in, key_size());
  WriteScope scope(*this);
  Path path;
  if (!Locate(key, recno, &path)) return false;
  RemoveAt(&path);
  scope.Commit();
  return true;
}

Node Index::WriteNode(uint32_t offset) {
  Page(offset);
  CachedPage* page = cache_.Find(offset);
  Journal(page, false);
  cache_.MarkDirty(page);
  return Node(geo_, page->bytes);
}

void Index::Journal(CachedPage* page, bool is_new) {
  for (const Undo& u : undo_)
    if (u.offset == page->offset) return;
  Undo u{page->offset, page->dirty, nullptr};
  if (!is_new) {
    u.before.reset(new uint8_t[kPageSize]);
    std::memcpy(u.before.get(), page->bytes, kPageSize);
  }
  undo_.push_back(std::move(u));
}

void Index::Rollback() {
  for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) {
    if (!it->before) {
      cache_.Erase(it->offset);
    } else if (CachedPage* page = cache_.Find(it->offset)) {
      std::memcpy(page->bytes, it->before.get(), kPageSize);
      if (it->was_dirty)
        cache_.MarkDirty(page);
      else
        page->dirty = false;
    }
  }
  undo_.clear();
  // Pages this change took from the free list are free again.
  live_pages_.clear();
  header_ = undo_header_;
  end_ = undo_end_;
  end_known_ = undo_end_known_;
}

void Index::WriteChange() {
  uint32_t grow_from = UINT32_MAX;
  for (const Undo& u : undo_)
    if (!u.before) grow_from = std::min(grow_from, u.offset);
  uint64_t old_size = 0;
  if (grow_from != UINT32_MAX) {
    old_size = file_->Size();
    try {
      cache_.WriteDirty(grow_from);
    } catch (...) {
      // Nothing in place has changed yet: the old length is the old file.
      // Should the cut fail too, the stray pages past the old end are
      // unreachable from the tree and harmless.
      try {
        file_->Truncate(old_size);
      } catch (...) {
      }
      throw;
    }
  }
  try {
    cache_.WriteDirty();
    uint8_t bytes[12];
    EncodeVolatile(header_, bytes);
    file_->Write(0, bytes, sizeof bytes);
  } catch (...) {
    // A page rewritten in place failed (a device error rather than a full
    // disk): put back the pages as they were, as far as the file lets us.
    try {
      for (const Undo& u : undo_)
        if (u.before) file_->Write(u.offset, u.before.get(), kPageSize);
      uint8_t bytes[12];
      EncodeVolatile(undo_header_, bytes);
      file_->Write(0, bytes, sizeof bytes);
      if (grow_from != UINT32_MAX) file_->Truncate(old_size);
    } catch (...) {
    }
    throw;
  }
}

void Index::WritePending() {
  // Exclusive use: pages past the end of the file go first, as in a shared
  // change; a failure there cuts the file back and leaves every page in
  // memory for the next attempt.
  if (!cache_.has_dirty()) return;
  const uint64_t size = file_->Size();
  try {
    cache_.WriteDirty(size);
  } catch (...) {
    try {
      file_->Truncate(size);
    } catch (...) {
    }
    throw;
  }
  cache_.WriteDirty();
}

uint32_t Index::AllocPage() {
  uint32_t offset = header_.free_head;
  CachedPage* page = nullptr;
  if (offset != 0) {
    // The head of the free list must be a page nobody uses: not the root,
    // not a page this open has met in the tree (the path being changed is
    // among them), not one already handed out, which is also how a cycle
    // in the chain shows.
    if (offset == header_.root) Corrupt("free list head on the root page");
    if (live_pages_.count(offset) != 0) Corrupt("free list head on a page in use");
    page = cache_.Find(offset);
    uint8_t buf[kPageSize];
    const uint8_t* bytes = page ? page->bytes : buf;
    if (!page && !file_->Read(offset, buf, kPageSize)) Corrupt("free page past end of file");
    uint32_t next = 0;
    std::string fault = CheckFreePage(geo_, bytes, offset, limit(), &next);
    if (!fault.empty()) Corrupt(fault);
    if (!page) {
      page = cache_.Add(offset);
      std::memcpy(page->bytes, buf, kPageSize);
    }
    Journal(page, false);
    header_.free_head = next;
  } else {
    if (!end_known_) {
      file_size_ = file_->Size();
      end_ = uint32_t(file_size_ / kPageSize * kPageSize);
      end_known_ = true;
    }
    if (end_ > UINT32_MAX - kPageSize) Corrupt("index file too large");
    offset = end_;
    end_ += kPageSize;
    cache_.Erase(offset);
    page = cache_.Add(offset);
    Journal(page, true);
  }
  cache_.MarkDirty(page);
  Node(geo_, page->bytes).Format();
  live_pages_.insert(offset);
  return offset;
}

void Index::FreePage(uint32_t offset) {
  Node n = WriteNode(offset);
  live_pages_.erase(offset);
  n.Format();
  n.set_child(0, header_.free_head);
  header_.free_head = offset;
}

// Inserts (left, recno, key) at path->back().idx of the last frame's page and
// makes `right` the child after it; a full page splits and sends its middle
// entry up to the frame above.
void Index::InsertAt(Path* path, uint32_t left, uint32_t right, uint32_t recno, const char* key) {
  int level = int(path->size()) - 1;
  int i = path->back().idx;
  Node n = WriteNode((*path)[size_t(level)].page);
  if (n.count() < geo_.max_keys) {
    n.Insert(i, left, recno, key);
    if (right != 0) n.set_child(i + 1, right);
    return;
  }
  SplitAndInsert(path, level, i, left, right, recno, key);
}

void Index::SplitAndInsert(Path* path, int level, int i, uint32_t left, uint32_t right,
                           uint32_t recno, const char* key) {
  const int m = geo_.max_keys;
  const size_t ks = size_t(geo_.key_size);
  const uint32_t page = (*path)[size_t(level)].page;
  uint32_t sibling = AllocPage();
  Node n = WriteNode(page);
  // Gather the m+1 entries and m+2 children in order.
  std::vector<uint32_t> child(size_t(m) + 2), rec(size_t(m) + 1);
  scratch_.resize((size_t(m) + 2) * ks);
  char* keys = scratch_.data();
  for (int j = 0, k = 0; k <= m; ++k) {
    if (k == i) {
      child[size_t(k)] = left;
      rec[size_t(k)] = recno;
      std::memcpy(keys + size_t(k) * ks, key, ks);
    } else {
      child[size_t(k)] = n.child(j);
      rec[size_t(k)] = n.recno(j);
      std::memcpy(keys + size_t(k) * ks, n.key(j), ks);
      ++j;
    }
  }
  child[size_t(m) + 1] = n.child(m);
  if (right != 0) child[size_t(i) + 1] = right;
  // Left half stays in place, right half goes to the new page, the middle up.
  const int h = (m + 1) / 2;
  n.Format();
  for (int k = 0; k < h; ++k) n.Insert(k, child[size_t(k)], rec[size_t(k)], keys + size_t(k) * ks);
  n.set_child(h, child[size_t(h)]);
  Node s = WriteNode(sibling);
  for (int k = h + 1; k <= m; ++k)
    s.Insert(k - h - 1, child[size_t(k)], rec[size_t(k)], keys + size_t(k) * ks);
  s.set_child(m - h, child[size_t(m) + 1]);
  char* up = keys + size_t(m + 1) * ks;  // spare slot: the middle key outlives the rewrite
  std::memcpy(up, keys + size_t(h) * ks, ks);
  uint32_t up_recno = rec[size_t(h)];
  if (level == 0) {
    uint32_t root = AllocPage();
    Node r = WriteNode(root);
    r.Insert(0, page, up_recno, up);
    r.set_child(1, sibling);
    header_.root = root;
    return;
  }
  path->resize(size_t(level));
  InsertAt(path, page, sibling, up_recno, up);
}

void Index::RemoveAt(Path* path) {
  Frame top = path->back();
  Node n = ReadNode(top.page);
  if (!n.leaf()) {
    // An interior entry is replaced by its predecessor, the last entry of the
    // rightmost leaf under its left child; that leaf loses the entry instead.
    DescendLast(n.child(top.idx), path);
    Node leaf = ReadNode(path->back().page);
    if (leaf.count() == 0) Corrupt("empty leaf page");
    path->back().idx = leaf.count() - 1;
    WriteNode(top.page).SetEntry(top.idx, leaf.recno(leaf.count() - 1), leaf.key(leaf.count() - 1));
  }
  WriteNode(path->back().page).Remove(path->back().idx);
  Rebalance(path);
}

void Index::Rebalance(Path* path) {
  for (int level = int(path->size()) - 1; level > 0; --level)
    if (!FixUnderflow(path, level)) break;
  Node root = ReadNode(header_.root);
  if (root.count() == 0 && !root.leaf()) {
    uint32_t old = header_.root;
    header_.root = root.child(0);
    FreePage(old);
  }
}

// Brings the page at `level` back to at least half full by borrowing through
// the parent from a sibling with entries to spare, or else by merging with a
// sibling. Returns true when the parent lost an entry and needs the same care.
bool Index::FixUnderflow(Path* path, int level) {
  const int half = geo_.half();
  const uint32_t self = (*path)[size_t(level)].page;
  if (ReadNode(self).count() >= half) return false;
  const Frame pf = (*path)[size_t(level) - 1];
  Node parent = ReadNode(pf.page);
  const int ci = pf.idx;
  uint32_t lsib = ci > 0 ? parent.child(ci - 1) : 0;
  uint32_t rsib = ci < parent.count() ? parent.child(ci + 1) : 0;
  if (lsib != 0 && ReadNode(lsib).count() > half) {
    Node p = WriteNode(pf.page), l = WriteNode(lsib), x = WriteNode(self);
    int s = ci - 1, ln = l.count();
    x.Insert(0, l.child(ln), p.recno(s), p.key(s));
    p.SetEntry(s, l.recno(ln - 1), l.key(ln - 1));
    uint32_t keep = l.child(ln - 1);
    l.Remove(ln - 1);
    l.set_child(ln - 1, keep);
    return false;
  }
  if (rsib != 0 && ReadNode(rsib).count() > half) {
    Node p = WriteNode(pf.page), r = WriteNode(rsib), x = WriteNode(self);
    int s = ci, xn = x.count();
    x.Insert(xn, x.child(xn), p.recno(s), p.key(s));
    x.set_child(xn + 1, r.child(0));
    p.SetEntry(s, r.recno(0), r.key(0));
    r.Remove(0);
    return false;
  }
  if (lsib == 0 && rsib == 0) return true;
  // Merge right page b into left page a across separator s.
  const int s = lsib != 0 ? ci - 1 : ci;
  const uint32_t a_off = lsib != 0 ? lsib : self, b_off = lsib != 0 ? self : rsib;
  Node p = WriteNode(pf.page), a = WriteNode(a_off), b = WriteNode(b_off);
  if (a.count() + b.count() + 1 > geo_.max_keys) Corrupt("page fill out of range");
  int an = a.count();
  a.Insert(an, a.child(an), p.recno(s), p.key(s));
  for (int j = 0; j < b.count(); ++j) a.Insert(a.count(), b.child(j), b.recno(j), b.key(j));
  a.set_child(a.count(), b.child(b.count()));
  p.Remove(s);
  p.set_child(s, a_off);
  FreePage(b_off);
  return true;
}

}  // namespace varn::ntx
