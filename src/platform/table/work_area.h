// A work area: one open table with its memo file, its indexes, a current
// record and the conditions that steer moving through it.
//
// The current record lives in a buffer. Changes go into the buffer and reach
// the file when the record is left, unlocked or committed; at that moment
// every open index is brought up to date. In shared use a record is read
// from the file again whenever the pointer moves to it and when it is
// locked, so another station's change is never hidden by a stale copy.
// Deleted records stay visible; nothing here hides them.
#ifndef VARN_PLATFORM_TABLE_WORK_AREA_H_
#define VARN_PLATFORM_TABLE_WORK_AREA_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sys/error.h"
#include "platform/table/dbf_file.h"
#include "platform/table/field.h"
#include "platform/table/memo_file.h"

namespace varn::table {

class IndexOrder;
class RepairMarks;

/// Evaluates an index key on the current record of its work area, writing
/// exactly the key's length of bytes into `out`. Must not allocate per call
/// when it can help it: index builds call it once per record.
using KeyFunction = std::function<void(char* out)>;
/// Per-record hook of an index build (the progress bar): record number and
/// record count.
using ProgressHook = std::function<void(uint32_t recno, uint32_t count)>;

/// How an index key is computed: the key text as stored in the file, its
/// type ('C', 'N', 'D', 'L'), length and decimals, and the evaluator.
struct KeySpec {
  std::string text;
  char type = 'C';
  int len = 0;
  int dec = 0;
  KeyFunction eval;
  bool unique = false;  ///< a build keeps only the first record of equal keys
};

class WorkArea {
 public:
  /// Opens a table (".DBF" is added when the name has no extension; the name
  /// is matched regardless of case) and its memo file. Returns nullptr and
  /// sets *net_error when another station holds the table in a conflicting
  /// mode; throws RunError(kOpen) when it cannot be opened and
  /// RunError(kDatabase) when a file is corrupt. `today` stamps headers.
  static std::unique_ptr<WorkArea> Open(const std::string& name, const OpenOptions& options,
                                        int32_t today, bool* net_error);
  /// Creates a table (and its memo file when a field is M), replacing files.
  static void Create(const std::string& name, const std::vector<FieldDef>& fields, int32_t today);

  ~WorkArea();
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  const std::string& path() const { return dbf_->path(); }
  /// File name without directory and extension, upper case ("MEMBERS").
  const std::string& alias() const { return alias_; }
  void set_alias(std::string alias) { alias_ = std::move(alias); }
  bool exclusive() const { return dbf_->exclusive(); }
  /// Where changes are marked before they touch the indexes, so that one cut
  /// short is repaired at the next start (repair_marks.h); nullptr for
  /// none. REQUIRES: `marks` outlives the work area.
  void set_repair_marks(RepairMarks* marks) { marks_ = marks; }
  RepairMarks* repair_marks() const { return marks_; }
  /// Appended records whose fields were never written (the last ones, all
  /// blank) are cut off; for the repair of an append cut short. Returns how
  /// many. REQUIRES exclusive use.
  uint32_t TakeOutBlankLast();
  /// Opened without write access (the file is not writable here): every
  /// change and every write lock is refused.
  bool read_only() const { return dbf_->read_only(); }

  // --- Structure -----------------------------------------------------------
  const std::vector<FieldInfo>& fields() const { return dbf_->fields(); }
  /// Field index by name (any case), -1 when absent.
  int FieldIndex(std::string_view name) const { return dbf_->FieldIndex(name); }

  // --- Position ------------------------------------------------------------
  /// Current record number; count + 1 on the phantom record at end of file.
  uint32_t RecNo() const { return recno_; }
  uint32_t RecCount() { return dbf_->RecordCount(true); }
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  /// Outcome of the last Seek.
  bool Found() const { return found_; }
  /// First/last record in the controlling order (and filter).
  void GoTop();
  void GoBottom();
  /// Record n in any order; past the end gives the phantom record and EOF.
  void Goto(uint32_t n);
  /// n records forward (back when negative) in the controlling order. Moving
  /// before the first record stays on it with BOF; past the last gives EOF.
  void Skip(long n = 1);

  // --- Values of the current record -----------------------------------------
  /// The field's bytes as stored (C padded with blanks).
  /// REQUIRES: 0 <= field < field count (FieldIndex answers -1 for an
  /// unknown name; resolve names before reading).
  std::string_view Raw(int field) const;
  std::string GetString(int field) const { return std::string(Raw(field)); }
  double GetNumber(int field) const { return ParseNumber(Raw(field)); }
  int32_t GetDate(int field) const { return ParseDate(Raw(field)); }
  bool GetLogical(int field) const { return ParseLogical(Raw(field)[0]); }
  /// The memo text of an M field.
  std::string GetMemo(int field);
  /// Memo block number stored in an M field (0 = none).
  uint32_t MemoBlock(int field) const;

  /// Replacements. In shared use the record or the file must be locked
  /// (RunError(kDatabase, "lock required") otherwise); at end of file they do
  /// nothing. Text is cut or blank-padded to the field; a number that does
  /// not fit raises RunError(kDatabase, "field numeric overflow") naming the
  /// field (operation) and the table (subject), and nothing is written.
  void PutString(int field, std::string_view text);
  void PutNumber(int field, double value);
  /// Whether PutNumber(field, value) would store `value` rather than overflow.
  bool NumberFits(int field, double value) const;
  void PutDate(int field, int32_t jdn);
  void PutLogical(int field, bool value);
  void PutMemo(int field, std::string_view text);
  /// Puts the raw bytes of a field (len bytes, already formatted).
  void PutRaw(int field, std::string_view bytes);

  /// The whole current record as stored (flag byte first).
  std::string_view RecordBytes() const { return std::string_view(record_.data(), record_.size()); }

  bool Deleted() const { return record_[0] == '*'; }
  void Delete();
  void Recall();

  /// Adds a blank record and makes it current. In shared use the record count
  /// is re-read under the append lock and the new record stays locked; the
  /// write locks of the open indexes are taken before the record is written
  /// and kept until its keys are in (the next write of the record), so a
  /// wait given up leaves no record without its keys.
  void AppendBlank();
  /// Shared use: takes, before an append and its record's writing, every
  /// lock they need: the append byte, then the write locks of the open
  /// indexes. All are held until Unlock(). RunError(kAbandoned) when a wait
  /// is given up; nothing is held or written then.
  void HoldForAppend();
  /// Removes deleted records, compacts the memo file, rebuilds open indexes.
  /// The packed table, memo file and indexes are written as new files and
  /// swapped in whole (file_swap.h): a crash leaves the old set or the new
  /// one, and a failed write (a full disk) throws RunError("write error",
  /// operation "pack", naming the table's file it was writing for) with
  /// the old set as it was. REQUIRES exclusive use (RunError(kDatabase)
  /// otherwise).
  void Pack();
  /// Removes every record, the same way. REQUIRES exclusive use.
  void Zap();
  /// Writes a pending change of the current record. A failed write throws
  /// and leaves the record and its index entries as they were; a record
  /// appended and not yet written is taken out again.
  void Commit();
  /// Takes the current record out again: its index entries go, and the
  /// record itself is cut off when it is still the last one, or else
  /// blanked and deleted. For a change of several tables that failed after
  /// this record was written. A record appended and not yet written goes
  /// without a write of it. REQUIRES the record locked (shared use).
  void Unappend();

  // --- Locks ---------------------------------------------------------------
  /// Lock the current record (dropping other record locks) or the file;
  /// both answer at once. A record is re-read once locked.
  bool LockRecord();
  bool LockFile();
  /// Writes the pending record, then releases every lock.
  void Unlock();

  // A write of the current record takes the write locks of the indexes
  // whose keys change before it writes anything. When one of those waits is
  // given up (RunError(kAbandoned)) the pending change is dropped: nothing
  // of it reaches the files, later or sooner.

  // --- Indexes -------------------------------------------------------------
  /// Builds index files on the keys (one pass over the table for all of
  /// them) and replaces any that exist. Leaves the open index list alone.
  /// First every existing file of the group is taken exclusively and, in
  /// shared use, the table's file lock with them, without waiting: when
  /// another open holds one, RunError(kOpen, "open error", ..., EWOULDBLOCK)
  /// names it and nothing is changed. The new files are written beside the
  /// old ones and swapped in whole; a failed write leaves the old ones.
  void BuildIndexes(const std::vector<std::string>& files, const std::vector<KeySpec>& keys,
                    const ProgressHook& progress = nullptr);
  /// Writes index files on the keys into `files` as they are, with no swap
  /// of their own: for a caller whose own FileSwap reserved them (a table
  /// rebuilt beside the old one). Exclusive use only. Leaves the open index
  /// list alone.
  void WriteIndexFiles(const std::vector<std::string>& files, const std::vector<KeySpec>& keys);
  /// Opens index files; `make_key` turns each stored key text into its
  /// evaluator. The first file opened on a table without indexes controls
  /// the order.
  void OpenIndex(const std::string& file,
                 const std::function<KeySpec(const std::string& text)>& make_key);
  /// OpenIndex, but false (nothing opened) when another station holds the
  /// file exclusively, as it does while it rebuilds it.
  bool TryOpenIndex(const std::string& file,
                    const std::function<KeySpec(const std::string& text)>& make_key);
  /// Closes every index; record order again.
  void CloseIndexes();
  int IndexCount() const { return static_cast<int>(orders_.size()); }
  /// Controlling order: 0 = record order, 1.. = open index in opening order.
  int order() const { return order_; }
  void SetOrder(int order);
  /// Key text of order n (0 = the controlling order); "" when none.
  std::string IndexKey(int order = 0) const;
  /// Key type of the controlling order ('C', 'N', 'D', 'L'), 0 without one.
  char IndexKeyType() const;
  /// Seeks `key` (already in index form: text, or the numeric or date key
  /// bytes) in the controlling order. A text shorter than the key finds the
  /// first key beginning with it. Not found: end of file, or with `soft` the
  /// next greater key. Returns Found().
  bool Seek(std::string_view key, bool soft = false);
  bool SeekNumber(double value, bool soft = false);
  bool SeekDate(int32_t jdn, bool soft = false);

  // --- Conditions ----------------------------------------------------------
  /// Records for which `filter` is false are passed over while moving.
  void SetFilter(std::function<bool()> filter) { filter_ = std::move(filter); }
  bool HasFilter() const { return static_cast<bool>(filter_); }
  void ClearFilter() { filter_ = nullptr; }
  /// Called after every move (relations reposition their children here).
  void SetAfterMove(std::function<void()> hook) { after_move_ = std::move(hook); }
  /// Locate: from the top (or, for Continue, the next record) the first
  /// record, in the controlling order, for which `condition` holds.
  bool Locate(std::function<bool()> condition);
  bool Continue();

  /// Visits every record in the controlling order (honouring the filter),
  /// e.g. for a copy. Leaves the area at end of file.
  void ForEach(const std::function<void()>& visit);
  /// The first record from `first` to `last` whose bytes, as they are in
  /// the file now (flag byte first), pass `test`; 0 when none does. Record
  /// order, without the filter. The current record stays where it is (a
  /// pending change of it is written first). For a pass over many records
  /// that makes current, locks and tests in full only those it wants.
  uint32_t NextStored(uint32_t first, uint32_t last,
                      const std::function<bool(const char* record)>& test);

  /// Different for every open of a table in this process, so what a caller
  /// looked up in a table's structure can be kept for as long as it is open.
  uint64_t open_serial() const { return open_serial_; }

 private:
  WorkArea() = default;
  void Load(uint32_t n);
  void LoadPhantom();
  void LoadLastVisible();
  void Flush();
  void WriteMemos(MemoFile::Change& change);
  // Drops the change in hand: the record as it was before it (a new one
  // taken out again; a record never written only reloaded), the memos
  // written for it cut off again when the record was put back, and the
  // index locks let go unless held to the unlock.
  void GiveBackChange(MemoFile::Change* memos = nullptr, bool record_tried = true);
  bool UndoRecordWrite();
  void BeginChange(const char* detail);
  void EndChange();
  // Runs a step of the controlling index; a damaged index marks the table
  // for repair on its way out.
  template <typename F>
  uint32_t Indexed(F&& step) {
    try {
      return step();
    } catch (const sys::RunError& e) {
      NoteIndexError(e);
      throw;
    }
  }
  void NoteIndexError(const sys::RunError& e);
  void TakeOutRecord();
  void RequireWrite();
  void RequireExclusive(const char* what);
  void Moved();
  bool Visible();
  uint32_t NextInOrder(uint32_t n);
  uint32_t PrevInOrder(uint32_t n);
  uint32_t FirstInOrder();
  uint32_t LastInOrder();
  /// A record number the controlling index gave, checked against the table:
  /// an entry past the last record raises "index file corrupted".
  uint32_t FromIndex(uint32_t n);
  struct KeyChange {
    IndexOrder* order;
    std::vector<char> old_key;  // empty for a new record
    std::vector<char> new_key;
  };
  void ComputeKey(IndexOrder& order, std::vector<char>& out);
  std::vector<KeyChange> KeyChanges();
  void ApplyKeyChanges(const std::vector<KeyChange>& changes);
  // Index write locks held across a change; all or none are taken.
  void HoldIndexLocks(const std::vector<IndexOrder*>& orders);
  void ReleaseIndexLocks();
  void ReopenOrders(const std::vector<size_t>& which);
  template <typename Builds>
  void FeedBuilds(Builds& builds, const ProgressHook& progress);
  void PackInto(bool keep);

  std::unique_ptr<DbfFile> dbf_;
  RepairMarks* marks_ = nullptr;
  bool marked_ = false;  // a change is marked and not yet complete
  std::unique_ptr<MemoFile> memo_;
  std::string alias_;
  std::vector<char> record_;
  std::vector<char> original_;           // the record as read, for index maintenance
  std::vector<char> key_buffer_;         // key of the current record while moving in an order
  std::vector<char> old_key_, new_key_;  // keys compared when a record is written
  uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  bool dirty_ = false;
  bool appended_ = false;  // current record is new: its keys are not in the indexes yet
  // Memo texts put since the record was read: written with the record, so
  // a record that cannot be written takes its memos back with it.
  std::vector<std::pair<int, std::string>> memos_;
  std::vector<std::unique_ptr<IndexOrder>> orders_;
  std::vector<IndexOrder*> held_orders_;  // write locks kept across a change
  bool hold_until_unlock_ = false;        // ... by HoldForAppend, until Unlock
  int order_ = 0;
  std::function<bool()> filter_;
  std::function<void()> after_move_;
  uint64_t open_serial_ = 0;
  std::function<bool()> locate_;
  std::vector<char> stored_;  // NextStored's read buffer where the file is not mapped
};

/// True when another open holds the index file (".NTX" added when the name
/// has none) so that it could not be rebuilt now: another station has it
/// open. False when the file is not there.
bool IndexFileHeldElsewhere(const std::string& file);

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_WORK_AREA_H_
