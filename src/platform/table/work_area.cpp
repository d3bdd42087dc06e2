#include "platform/table/work_area.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/file_swap.h"
#include "platform/table/index_order.h"
#include "platform/table/repair_marks.h"

namespace varn::table {

namespace {

std::string AliasOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  return UpperAscii(base);
}

}  // namespace

void WorkArea::Create(const std::string& name, const std::vector<FieldDef>& fields, int32_t today) {
  std::string path = ResolvePath(name, ".DBF");
  DbfFile::Create(path, fields, today);
  for (const FieldDef& f : fields) {
    if (f.type == 'M' || f.type == 'm') {
      MemoFile::Create(SiblingPath(path, ".DBT"));
      break;
    }
  }
}

std::unique_ptr<WorkArea> WorkArea::Open(const std::string& name, const OpenOptions& options,
                                         int32_t today, bool* net_error) {
  if (net_error) *net_error = false;
  std::string path = ResolvePath(name, ".DBF");
  // A pack or rebuild whose run died after committing its new files is
  // finished before anything of the table is read.
  FinishSwap(path);
  std::unique_ptr<WorkArea> area(new WorkArea());
  static std::atomic<uint64_t> opens{0};
  area->open_serial_ = ++opens;
  area->dbf_ = DbfFile::Open(path, options, today, net_error);
  if (!area->dbf_) return nullptr;
  if (area->dbf_->has_memo_field()) {
    OpenOptions memo_options = options;
    memo_options.read_only = area->dbf_->read_only();
    area->memo_ = MemoFile::Open(SiblingPath(path, ".DBT"), memo_options, net_error);
    if (!area->memo_) return nullptr;
  }
  area->alias_ = AliasOf(path);
  area->record_.assign(area->dbf_->record_length(), ' ');
  area->original_ = area->record_;
  area->GoTop();
  return area;
}

WorkArea::~WorkArea() {
  try {
    Flush();
    // Exclusive use writes index pages and headers only now: the mark of
    // its changes goes once they are all out.
    for (auto& order : orders_) order->Close();
    EndChange();
  } catch (const sys::RunError&) {
    // Closing cannot report; the error surfaced when the write was attempted.
  }
}

void WorkArea::BeginChange(const char* detail) {
  // Without an index open nothing needs a rebuild after a crash.
  if (!marks_ || orders_.empty()) return;
  marks_->Begin(path(), "change", detail);
  marked_ = true;
}

void WorkArea::EndChange() {
  if (!marked_) return;
  marks_->End(path(), "change");
  marked_ = false;
}

void WorkArea::NoteIndexError(const sys::RunError& e) {
  if (marks_ && e.description() == "index file corrupted") marks_->MarkCorrupt(path());
}

uint32_t WorkArea::TakeOutBlankLast() {
  RequireExclusive("repair");
  Flush();
  std::vector<char> blank(record_.size()), rec(record_.size());
  dbf_->BlankRecord(blank.data());
  uint32_t n = dbf_->RecordCount(true), taken = 0;
  while (n > 0 && dbf_->ReadRecord(n, rec.data()) && rec == blank) {
    dbf_->Truncate(--n);
    ++taken;
  }
  if (taken > 0) LoadPhantom();
  return taken;
}

// --- Loading and moving -------------------------------------------------------

void WorkArea::LoadPhantom() {
  memos_.clear();
  dbf_->BlankRecord(record_.data());
  original_ = record_;
  recno_ = dbf_->RecordCount(true) + 1;
  eof_ = true;
}

void WorkArea::Load(uint32_t n) {
  Flush();
  memos_.clear();
  if (n == 0 || !dbf_->ReadRecord(n, record_.data())) {
    LoadPhantom();
    return;
  }
  original_ = record_;
  recno_ = n;
  eof_ = false;
}

void WorkArea::Moved() {
  if (after_move_) after_move_();
}

bool WorkArea::Visible() { return !filter_ || filter_(); }

uint32_t WorkArea::FirstInOrder() {
  if (order_ == 0) return dbf_->RecordCount(true) >= 1 ? 1 : 0;
  return Indexed([&] { return FromIndex(orders_[order_ - 1]->First()); });
}

uint32_t WorkArea::LastInOrder() {
  if (order_ == 0) return dbf_->RecordCount(true);
  return Indexed([&] { return FromIndex(orders_[order_ - 1]->Last()); });
}

uint32_t WorkArea::NextInOrder(uint32_t n) {
  // The file length is asked only at the last known record: another
  // station may have appended since.
  if (order_ == 0) return n < dbf_->RecordCount(false) || n < dbf_->RecordCount(true) ? n + 1 : 0;
  ComputeKey(*orders_[order_ - 1], key_buffer_);
  return Indexed([&] { return FromIndex(orders_[order_ - 1]->Next(key_buffer_.data(), n)); });
}

uint32_t WorkArea::PrevInOrder(uint32_t n) {
  if (order_ == 0) return n > 1 ? n - 1 : 0;
  ComputeKey(*orders_[order_ - 1], key_buffer_);
  return Indexed([&] { return FromIndex(orders_[order_ - 1]->Prev(key_buffer_.data(), n)); });
}

uint32_t WorkArea::FromIndex(uint32_t n) {
  // The count is taken from the file again first: another station may have
  // appended the record since we last looked.
  if (n == 0 || n <= dbf_->RecordCount(false) || n <= dbf_->RecordCount(true)) return n;
  const std::string& index = orders_[order_ - 1]->path();
  throw sys::RunError(sys::ErrorKind::kDatabase, "index file corrupted",
                      "record " + std::to_string(n) + " past the end of the table", index);
}

void WorkArea::GoTop() {
  Load(FirstInOrder());
  bof_ = false;
  while (!eof_ && !Visible()) Load(NextInOrder(recno_));
  if (eof_) bof_ = true;
  Moved();
}

void WorkArea::GoBottom() {
  LoadLastVisible();
  bof_ = eof_;
  Moved();
}

// The last record in order that passes the filter, or end of file when none
// does.
void WorkArea::LoadLastVisible() {
  Load(LastInOrder());
  while (!eof_ && !Visible()) {
    uint32_t prev = PrevInOrder(recno_);
    if (prev == 0) {
      LoadPhantom();
      break;
    }
    Load(prev);
  }
}

void WorkArea::Goto(uint32_t n) {
  Load(n);
  bof_ = eof_;
  Moved();
}

void WorkArea::Skip(long n) {
  bof_ = false;
  if (n == 0) {
    Load(eof_ ? 0 : recno_);
  }
  for (; n > 0 && !eof_; --n) {
    do {
      uint32_t next = NextInOrder(recno_);
      if (next == 0) {
        LoadPhantom();
        break;
      }
      Load(next);
    } while (!Visible());
  }
  for (; n < 0; ++n) {
    if (eof_) {
      // Back from end of file: the last record.
      LoadLastVisible();
      if (eof_) {
        bof_ = true;
        break;
      }
      continue;
    }
    uint32_t here = recno_;
    uint32_t at = here;
    for (;;) {
      uint32_t prev = PrevInOrder(at);
      if (prev == 0) {
        // Before the first record: stay on it, at the beginning of file.
        Load(here);
        bof_ = true;
        break;
      }
      Load(prev);
      at = prev;
      if (Visible()) break;
    }
    if (bof_) break;
  }
  Moved();
}

// --- Values -------------------------------------------------------------------

std::string_view WorkArea::Raw(int field) const {
  assert(field >= 0 && static_cast<size_t>(field) < fields().size());
  const FieldInfo& f = fields()[field];
  return std::string_view(record_.data() + f.offset, f.len);
}

uint32_t WorkArea::MemoBlock(int field) const {
  // Blanks (NULs from some writers) and decimal digits only: a sign, a
  // stray byte or a number past 32 bits means the record is damaged, and
  // reading some other block in its place would show a stranger's text.
  uint64_t block = 0;
  for (char c : Raw(field)) {
    if (c == ' ' || c == '\0') continue;
    if (c < '0' || c > '9' || (block = block * 10 + uint64_t(c - '0')) > UINT32_MAX) {
      throw sys::RunError(sys::ErrorKind::kDatabase,
                          "corrupt table: bad memo block number in field " + fields()[field].name +
                              " of record " + std::to_string(recno_),
                          "read", path());
    }
  }
  return static_cast<uint32_t>(block);
}

std::string WorkArea::GetMemo(int field) {
  for (const auto& [f, text] : memos_)
    if (f == field) return text;
  uint32_t block = MemoBlock(field);
  if (block == 0 || !memo_) return {};
  return memo_->Read(block);
}

void WorkArea::RequireWrite() {
  if (!dbf_->MayWrite(recno_)) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "lock required", "replace", path());
  }
}

void WorkArea::PutRaw(int field, std::string_view bytes) {
  if (eof_) return;
  RequireWrite();
  const FieldInfo& f = fields()[field];
  size_t n = bytes.size() < static_cast<size_t>(f.len) ? bytes.size() : f.len;
  std::memcpy(record_.data() + f.offset, bytes.data(), n);
  std::memset(record_.data() + f.offset + n, ' ', f.len - n);
  dirty_ = true;
}

void WorkArea::PutString(int field, std::string_view text) { PutRaw(field, text); }

void WorkArea::PutNumber(int field, double value) {
  const FieldInfo& f = fields()[field];
  char buf[256];
  FormatNumberInto(value, f.len, f.dec, buf);
  // A value too wide for the field comes back as asterisks; storing those
  // would lose the value for good, so the write is refused instead.
  if (!eof_ && f.len > 0 && buf[0] == '*') {
    throw sys::RunError(sys::ErrorKind::kDatabase, "field numeric overflow", f.name, path());
  }
  PutRaw(field, std::string_view(buf, f.len));
}

bool WorkArea::NumberFits(int field, double value) const {
  const FieldInfo& f = fields()[field];
  char buf[256];
  FormatNumberInto(value, f.len, f.dec, buf);
  return f.len > 0 && buf[0] != '*';
}

void WorkArea::PutDate(int field, int32_t jdn) {
  char buf[8];
  FormatDateInto(jdn, buf);
  PutRaw(field, std::string_view(buf, 8));
}

void WorkArea::PutLogical(int field, bool value) { PutRaw(field, value ? "T" : "F"); }

void WorkArea::PutMemo(int field, std::string_view text) {
  if (eof_) return;
  RequireWrite();
  if (!memo_) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "no memo file", "replace", path());
  }
  text = MemoFile::Storable(text);
  auto it =
      std::find_if(memos_.begin(), memos_.end(), [&](const auto& m) { return m.first == field; });
  if (it != memos_.end()) {
    it->second = text;
  } else {
    memos_.emplace_back(field, std::string(text));
  }
  dirty_ = true;
}

void WorkArea::WriteMemos(MemoFile::Change& change) {
  for (const auto& [field, text] : memos_) {
    const uint32_t block = change.Write(text);
    char buf[16];
    if (block == 0) {
      PutRaw(field, "");
    } else {
      std::snprintf(buf, sizeof buf, "%10u", block);
      PutRaw(field, std::string_view(buf, 10));
    }
  }
}

void WorkArea::Delete() {
  if (eof_) return;
  RequireWrite();
  record_[0] = '*';
  dirty_ = true;
}

void WorkArea::Recall() {
  if (eof_) return;
  RequireWrite();
  record_[0] = ' ';
  dirty_ = true;
}

void WorkArea::Flush() {
  if (!dirty_ || eof_) return;
  const std::vector<KeyChange> changes = KeyChanges();
  // The operator gave up waiting for a lock: the change is dropped, not
  // left to be written by whatever moves the record pointer next.
  auto drop_if_abandoned = [this](const sys::RunError& e) {
    if (e.kind() == sys::ErrorKind::kAbandoned && !appended_) {
      record_ = original_;
      memos_.clear();
      dirty_ = false;
    }
  };
  if (!dbf_->exclusive() && !changes.empty()) {
    std::vector<IndexOrder*> orders;
    for (const KeyChange& c : changes) orders.push_back(c.order);
    try {
      HoldIndexLocks(orders);
    } catch (const sys::RunError& e) {
      drop_if_abandoned(e);
      throw;
    }
  }
  // A write that fails (a full disk, a failing device) leaves the record,
  // its memos and its index entries as they were, and a new record is taken
  // out again: the change is whole or absent, and the error says so.
  std::optional<MemoFile::Change> memos;
  bool record_tried = false;
  try {
    // The memo lock comes after the index locks, as for a held append.
    if (!memos_.empty()) memos.emplace(*memo_);
    // A new record's mark went in with the append itself and still stands:
    // writing it again would cost a write and change nothing.
    if (appended_ ? !marked_ : !changes.empty()) BeginChange(appended_ ? "append" : "");
    if (memos) WriteMemos(*memos);
    record_tried = true;
    dbf_->WriteRecord(recno_, record_.data());
    dirty_ = false;
    ApplyKeyChanges(changes);
  } catch (const sys::RunError& e) {
    if (e.kind() == sys::ErrorKind::kAbandoned && !memos && !memos_.empty()) {
      // Given up waiting for the memo lock: nothing is written yet.
      drop_if_abandoned(e);
      if (!hold_until_unlock_) ReleaseIndexLocks();
      throw;
    }
    GiveBackChange(memos ? &*memos : nullptr, record_tried);
    throw;
  } catch (...) {
    if (!hold_until_unlock_) ReleaseIndexLocks();
    throw;
  }
  memos_.clear();
  // Exclusive use keeps index pages in memory until close: the mark stays.
  if (!dbf_->exclusive()) EndChange();
  original_ = record_;
  appended_ = false;
  if (!hold_until_unlock_ && !held_orders_.empty()) ReleaseIndexLocks();
}

void WorkArea::GiveBackChange(MemoFile::Change* memos, bool record_tried) {
  dirty_ = false;
  memos_.clear();
  bool undone = true;
  if (record_tried || appended_) {
    undone = UndoRecordWrite();
  } else {
    record_ = original_;
  }
  // Put back as it was, the change needs no repair, and no record names
  // the new memos; otherwise the record may name them, so they stay, and
  // the mark stays for the next start.
  if (undone) {
    if (memos) memos->Undo();
    EndChange();
  } else if (marks_) {
    marks_->MarkCorrupt(path());
  }
  if (!hold_until_unlock_) ReleaseIndexLocks();
}

bool WorkArea::UndoRecordWrite() {
  const bool appended = appended_;
  appended_ = false;
  try {
    if (appended) {
      TakeOutRecord();
      return true;
    }
    dbf_->WriteRecord(recno_, original_.data());
  } catch (const sys::RunError&) {
    // Reported by the write that failed first.
    record_ = original_;
    return false;
  }
  record_ = original_;
  return true;
}

void WorkArea::TakeOutRecord() {
  const uint32_t n = recno_;
  if (!dbf_->RemoveLastRecord(n)) {
    // Another station has appended since: the record stays, blank and
    // deleted, and is packed out later.
    dbf_->BlankRecord(record_.data());
    record_[0] = '*';
    dbf_->WriteRecord(n, record_.data());
  }
  LoadPhantom();
}

void WorkArea::Unappend() {
  if (eof_) return;
  if (appended_) {
    // Never written: no index holds it yet, so it only goes, and the files
    // are as they were before the append.
    GiveBackChange();
    return;
  }
  Flush();
  RequireWrite();
  // Out of every index first, so no entry ever names a missing record.
  std::vector<char> key;
  for (auto& order : orders_) {
    ComputeKey(*order, key);
    order->Remove(key.data(), recno_);
  }
  TakeOutRecord();
}

void WorkArea::Commit() { Flush(); }

void WorkArea::AppendBlank() {
  Flush();
  if (!dbf_->exclusive() && !hold_until_unlock_) {
    std::vector<IndexOrder*> orders;
    for (auto& order : orders_) orders.push_back(order.get());
    HoldIndexLocks(orders);
  }
  dbf_->BlankRecord(record_.data());
  try {
    // Marked before the blank record exists: one never filled is taken out
    // by the repair at the next start.
    BeginChange("append");
    recno_ = dbf_->AppendRecord(record_.data());
  } catch (...) {
    EndChange();
    if (!hold_until_unlock_) ReleaseIndexLocks();
    throw;
  }
  original_ = record_;
  eof_ = bof_ = false;
  // Its keys go into the indexes when the record is written (left,
  // unlocked or committed), once it has its values.
  appended_ = true;
  dirty_ = true;
  Moved();
}

void WorkArea::HoldForAppend() {
  Flush();
  if (dbf_->exclusive()) return;
  dbf_->HoldAppendLock();
  std::vector<IndexOrder*> orders;
  for (auto& order : orders_) orders.push_back(order.get());
  try {
    HoldIndexLocks(orders);
  } catch (...) {
    dbf_->ReleaseAppendLock();
    throw;
  }
  hold_until_unlock_ = true;
}

// --- Locks --------------------------------------------------------------------

bool WorkArea::LockRecord() {
  Flush();
  if (eof_) return dbf_->LockRecord(recno_);
  if (!dbf_->LockRecord(recno_)) return false;
  // Work on the record as it is now, not as it was when we arrived.
  Load(recno_);
  return true;
}

bool WorkArea::LockFile() {
  Flush();
  if (!dbf_->LockFile()) return false;
  if (!eof_) Load(recno_);
  return true;
}

void WorkArea::Unlock() {
  // Locks go even when the write fails: the failure is reported, and the
  // next station must not wait for a change that will never come.
  try {
    Flush();
  } catch (...) {
    hold_until_unlock_ = false;
    ReleaseIndexLocks();
    dbf_->UnlockAll();
    throw;
  }
  hold_until_unlock_ = false;
  ReleaseIndexLocks();
  dbf_->UnlockAll();
}

// --- Conditions ----------------------------------------------------------------

bool WorkArea::Locate(std::function<bool()> condition) {
  locate_ = std::move(condition);
  GoTop();
  while (!eof_ && !locate_()) Skip(1);
  found_ = !eof_;
  return found_;
}

bool WorkArea::Continue() {
  if (!locate_ || eof_) return found_ = false;
  Skip(1);
  while (!eof_ && !locate_()) Skip(1);
  found_ = !eof_;
  return found_;
}

void WorkArea::ForEach(const std::function<void()>& visit) {
  for (GoTop(); !eof_; Skip(1)) visit();
}

namespace {
// How many records ahead NextStored asks for the memory of.
constexpr uint32_t kReadAhead = 8;
}  // namespace

uint32_t WorkArea::NextStored(uint32_t first, uint32_t last,
                              const std::function<bool(const char* record)>& test) {
  Flush();
  // The file is asked for its length only when the records known to be
  // there end before `last`: a pass that looks again after every record
  // it wants would otherwise pay for it every time.
  uint32_t end = std::min(last, dbf_->RecordCount(false));
  if (end < last) end = std::min(last, dbf_->RecordCount(true));
  const size_t length = record_.size();
  for (uint32_t n = first == 0 ? 1 : first; n <= end;) {
    uint32_t got = 0;
    const char* p = dbf_->StoredRecords(n, end - n + 1, &stored_, &got);
    if (got == 0) break;
    for (uint32_t i = 0; i < got; ++i, p += length) {
      // The records ahead are asked for now, so that the memory is there
      // when the test reaches them: a test that looks at a field or two
      // of each record would otherwise wait for the memory at every one.
      if (i + kReadAhead < got) {
        const char* ahead = p + kReadAhead * length;
        for (size_t at = 0; at < length; at += 64) __builtin_prefetch(ahead + at);
      }
      if (test(p)) return n + i;
    }
    n += got;
  }
  return 0;
}

void WorkArea::RequireExclusive(const char* what) {
  if (!dbf_->exclusive()) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "exclusive use required", what, path());
  }
}

}  // namespace varn::table
