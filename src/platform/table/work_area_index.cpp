// The index side of a work area: keys, maintenance, builds and seeks.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/file_swap.h"
#include "platform/table/index_order.h"
#include "platform/table/ntx/bulk_builder.h"
#include "platform/table/ntx/index_file.h"
#include "platform/table/ntx/key_encoding.h"
#include "platform/table/work_area.h"

namespace varn::table {

void WorkArea::ComputeKey(IndexOrder& order, std::vector<char>& out) {
  out.resize(order.key().len);
  order.key().eval(out.data());
}

std::vector<WorkArea::KeyChange> WorkArea::KeyChanges() {
  // Most writes change no key: the keys are computed into buffers kept
  // between calls, and only a changed one is copied out.
  std::vector<KeyChange> changes;
  for (auto& order : orders_) {
    ComputeKey(*order, new_key_);
    if (!appended_) {
      // The old key comes from the record as it was read.
      std::swap(record_, original_);
      ComputeKey(*order, old_key_);
      std::swap(record_, original_);
      if (old_key_ == new_key_) continue;
      changes.push_back({order.get(), old_key_, new_key_});
    } else {
      changes.push_back({order.get(), {}, new_key_});
    }
  }
  return changes;
}

void WorkArea::ApplyKeyChanges(const std::vector<KeyChange>& changes) {
  // Each index gets its new entry before it loses the old one: the insert
  // is the step that may need room, and a failed one changes nothing in
  // its index. Indexes already changed are put back when a later one fails,
  // so the change reaches every index or none.
  size_t inserted = 0, removed = 0;
  try {
    for (const KeyChange& c : changes) {
      c.order->Insert(c.new_key.data(), recno_);
      ++inserted;
      if (!c.old_key.empty()) c.order->Remove(c.old_key.data(), recno_);
      ++removed;
    }
  } catch (const sys::RunError&) {
    for (size_t i = inserted; i-- > 0;) {
      const KeyChange& c = changes[i];
      try {
        c.order->Remove(c.new_key.data(), recno_);
        if (i < removed && !c.old_key.empty()) c.order->Insert(c.old_key.data(), recno_);
      } catch (const sys::RunError&) {
        // The failing device refuses the repair too; the first error is the
        // one to report.
      }
    }
    throw;
  }
}

void WorkArea::HoldIndexLocks(const std::vector<IndexOrder*>& orders) {
  size_t taken = 0;
  try {
    for (IndexOrder* order : orders) {
      if (std::find(held_orders_.begin(), held_orders_.end(), order) != held_orders_.end())
        continue;
      order->HoldWriteLock();
      held_orders_.push_back(order);
      ++taken;
    }
  } catch (...) {
    // All or none: what this call took goes again.
    for (; taken > 0; --taken) {
      held_orders_.back()->ReleaseWriteLock();
      held_orders_.pop_back();
    }
    throw;
  }
}

void WorkArea::ReleaseIndexLocks() {
  for (IndexOrder* order : held_orders_) order->ReleaseWriteLock();
  held_orders_.clear();
}

namespace {

// Keys of one index build, fed while the table is read once.
struct Build {
  std::string path;
  const KeySpec* key;
  std::unique_ptr<ntx::BulkBuilder> builder;
};

}  // namespace

ntx::IndexParams BuildParams(const KeySpec& key) {
  ntx::IndexParams params;
  params.expression = key.text;
  params.key_size = key.len;
  params.decimals = key.type == 'N' ? key.dec : 0;
  params.unique = key.unique;
  return params;
}

void WorkArea::ReopenOrders(const std::vector<size_t>& which) {
  for (size_t i : which) {
    KeySpec k = orders_[i]->key();
    const std::string file = orders_[i]->path();
    auto order = OpenNtxOrder(
        file, dbf_->exclusive(), dbf_->read_only(), [&](const std::string&) { return k; },
        dbf_->lock_wait());
    if (!order)
      throw sys::RunError(sys::ErrorKind::kOpen, "open error", "index", file, EWOULDBLOCK);
    orders_[i] = std::move(order);
  }
}

// One pass over the table feeds every build its keys.
template <typename Builds>
void WorkArea::FeedBuilds(Builds& builds, const ProgressHook& progress) {
  const uint32_t count = dbf_->RecordCount(true);
  const int len = dbf_->record_length();
  constexpr uint32_t kChunk = 2048;
  std::vector<char> chunk(static_cast<size_t>(kChunk) * len);
  std::vector<char> key(257);
  if (count == 0 && progress) progress(0, 0);
  for (uint32_t first = 1; first <= count; first += kChunk) {
    uint32_t got = dbf_->ReadRecords(first, kChunk, chunk.data());
    for (uint32_t i = 0; i < got; ++i) {
      // The key evaluators read the current record: make it this one.
      std::memcpy(record_.data(), chunk.data() + static_cast<size_t>(i) * len, len);
      recno_ = first + i;
      eof_ = false;
      for (auto& b : builds) {
        b.key->eval(key.data());
        b.builder->Add(key.data(), recno_);
      }
      if (progress) progress(recno_, count);
    }
  }
}

void WorkArea::WriteIndexFiles(const std::vector<std::string>& files,
                               const std::vector<KeySpec>& keys) {
  RequireExclusive("index");
  Flush();
  std::vector<Build> builds;
  for (size_t i = 0; i < files.size() && i < keys.size(); ++i) {
    builds.push_back(
        {files[i], &keys[i], std::make_unique<ntx::BulkBuilder>(BuildParams(keys[i]))});
  }
  const uint32_t saved = eof_ ? 0 : recno_;
  try {
    FeedBuilds(builds, nullptr);
    for (Build& b : builds) {
      if (!b.builder->Write(b.path)) {
        throw sys::RunError(sys::ErrorKind::kOpen, "open error", "index", b.path, EWOULDBLOCK);
      }
      b.builder.reset();
    }
  } catch (const sys::RunError&) {
    Load(saved);
    throw;
  }
  Load(saved);
}

void WorkArea::BuildIndexes(const std::vector<std::string>& files, const std::vector<KeySpec>& keys,
                            const ProgressHook& progress) {
  Flush();
  ReleaseIndexLocks();
  std::vector<Build> builds;
  for (size_t i = 0; i < files.size() && i < keys.size(); ++i) {
    builds.push_back({ResolvePath(files[i], ".NTX"), &keys[i],
                      std::make_unique<ntx::BulkBuilder>(BuildParams(keys[i]))});
  }
  // Our own opens of those files let go of them first: the exclusive opens
  // below would be refused by them as by another station's.
  std::vector<size_t> closed;
  for (size_t i = 0; i < orders_.size(); ++i) {
    for (const Build& b : builds) {
      if (orders_[i]->path() != b.path) continue;
      orders_[i]->Close();
      closed.push_back(i);
      break;
    }
  }
  // Every old file of the group is taken exclusively, and the table's file
  // lock with them, before the table is read: no station can change the
  // table or these indexes until the new files are in. Nothing waits; a
  // file or lock held elsewhere refuses the whole build.
  std::vector<std::unique_ptr<ntx::IndexFile>> held;
  bool table_locked = false;
  auto let_go = [&] {
    held.clear();
    if (table_locked) dbf_->UnlockAll();
    table_locked = false;
  };
  std::string refused;
  for (const Build& b : builds) {
    if (!FileExists(b.path)) continue;
    auto file =
        ntx::IndexFile::Open(b.path, /*read_only=*/false, ntx::IndexFile::OpenLock::kExclusive);
    if (!file) {
      refused = b.path;
      break;
    }
    held.push_back(std::move(file));
  }
  if (refused.empty() && !dbf_->exclusive() && !dbf_->read_only() && !dbf_->holds_locks()) {
    if (dbf_->LockFile())
      table_locked = true;
    else
      refused = path();
  }
  const uint32_t saved = eof_ ? 0 : recno_;
  if (!refused.empty()) {
    let_go();
    ReopenOrders(closed);
    throw sys::RunError(sys::ErrorKind::kOpen, "open error", "index", refused, EWOULDBLOCK);
  }
  FileSwap swap(path());
  try {
    FeedBuilds(builds, progress);
    // Each new file is written in turn, so only one sort buffer is merged
    // at a time; then the group is swapped in whole.
    for (Build& b : builds) {
      const std::string fresh = swap.NewFile(b.path);
      if (!b.builder->Write(fresh)) {
        throw sys::RunError(sys::ErrorKind::kOpen, "open error", "index", b.path, EWOULDBLOCK);
      }
      b.builder.reset();
    }
    swap.Commit();
  } catch (const sys::RunError& e) {
    let_go();
    ReopenOrders(closed);
    Load(saved);
    throw swap.AsTargetError(e, e.operation());
  }
  let_go();
  ReopenOrders(closed);
  Load(saved);
}

void WorkArea::OpenIndex(const std::string& file,
                         const std::function<KeySpec(const std::string& text)>& make_key) {
  if (!TryOpenIndex(file, make_key)) {
    throw sys::RunError(sys::ErrorKind::kOpen, "open error", "index", ResolvePath(file, ".NTX"),
                        EWOULDBLOCK);
  }
}

bool WorkArea::TryOpenIndex(const std::string& file,
                            const std::function<KeySpec(const std::string& text)>& make_key) {
  std::string path = ResolvePath(file, ".NTX");
  auto order =
      OpenNtxOrder(path, dbf_->exclusive(), dbf_->read_only(), make_key, dbf_->lock_wait());
  if (!order) return false;
  orders_.push_back(std::move(order));
  if (order_ == 0 && orders_.size() == 1) order_ = 1;
  return true;
}

bool IndexFileHeldElsewhere(const std::string& file) {
  return ntx::IndexFile::HeldElsewhere(ResolvePath(file, ".NTX"));
}

void WorkArea::CloseIndexes() {
  Flush();
  ReleaseIndexLocks();
  for (auto& order : orders_) order->Close();
  orders_.clear();
  order_ = 0;
}

void WorkArea::SetOrder(int order) {
  Flush();
  if (order < 0 || order > static_cast<int>(orders_.size())) order = 0;
  order_ = order;
}

std::string WorkArea::IndexKey(int order) const {
  if (order == 0) order = order_;
  if (order < 1 || order > static_cast<int>(orders_.size())) return {};
  return orders_[order - 1]->key().text;
}

char WorkArea::IndexKeyType() const { return order_ == 0 ? 0 : orders_[order_ - 1]->key().type; }

bool WorkArea::Seek(std::string_view key, bool soft) {
  Flush();
  found_ = false;
  uint32_t n = 0;
  if (order_ > 0)
    n = Indexed([&] { return FromIndex(orders_[order_ - 1]->Seek(key, soft, &found_)); });
  Load(n);
  bof_ = false;
  // A filter applies after positioning: pass over hidden records.
  while (!eof_ && !Visible()) {
    found_ = false;
    uint32_t next = NextInOrder(recno_);
    if (next == 0) {
      LoadPhantom();
      break;
    }
    Load(next);
  }
  Moved();
  return found_;
}

bool WorkArea::SeekNumber(double value, bool soft) {
  if (order_ == 0) return Seek("", soft);
  const KeySpec& k = orders_[order_ - 1]->key();
  std::vector<char> key(k.len);
  FormatNumberInto(value, k.len, k.dec, key.data());
  ntx::EncodeNumericText(key.data(), k.len, k.dec);
  return Seek(std::string_view(key.data(), key.size()), soft);
}

bool WorkArea::SeekDate(int32_t jdn, bool soft) {
  char key[8];
  FormatDateInto(jdn, key);
  return Seek(std::string_view(key, 8), soft);
}

}  // namespace varn::table
