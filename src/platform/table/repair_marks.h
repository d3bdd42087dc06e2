// Marks for repair: which tables a station is changing right now, kept in a
// small side file of the data directory so that they outlive the process.
//
// A change of a table and its indexes takes several writes. Before the
// first, the station fills a slot of the mark file naming the table (and,
// for an operation over several tables, what it is doing); when the last
// write is done it clears the slot. While its process runs, the station
// holds a byte lock on each slot it uses, so a filled slot whose lock is
// free belongs to a run that died half-way: the next start repairs that
// table (rebuilds its indexes, completes or takes out what was cut short)
// and clears the slot. A clean end clears its slots, and a kill while no
// change is in progress leaves none filled. A table found corrupt is marked
// in a slot that is let go at once, so the next start repairs it too.
//
// File layout: slots of kSlotSize bytes from offset 0.
//   OFFSET SIZE MEANING
//   0      1    state: ' ' or 0 free, 'C' being changed, 'R' repair needed
//   1      31   table name (upper case, no directory or extension), NUL padded
//   32     224  what the change was doing, NUL padded ("" for plain changes)
// Slot i is owned through an open-file-description write lock on byte
// kSlotLockBase + i (beyond the data; nobody reads those bytes).
#ifndef VARN_PLATFORM_TABLE_REPAIR_MARKS_H_
#define VARN_PLATFORM_TABLE_REPAIR_MARKS_H_

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varn::table {

class RepairMarks {
 public:
  static constexpr const char* kFileName = "REPAIR.MRK";
  static constexpr size_t kSlotSize = 256;
  static constexpr off_t kSlotLockBase = 1000000000;

  /// The mark file of directory `dir` ("" = current). The file is opened,
  /// or made, when first needed; a directory where it cannot be made (read
  /// only) makes Begin() throw "create error".
  static std::unique_ptr<RepairMarks> Open(const std::string& dir);
  /// Clears this station's slots and lets them go.
  ~RepairMarks();
  RepairMarks(const RepairMarks&) = delete;
  RepairMarks& operator=(const RepairMarks&) = delete;

  /// Marks `table` (a path or name; the base name is kept) as being changed,
  /// under `kind` (one slot per table and kind), with `detail`. One write;
  /// the first use of a slot also takes its lock. Throws RunError when the
  /// write fails, before anything of the change is written.
  void Begin(const std::string& table, std::string_view kind, std::string_view detail = {});
  /// The change is complete: the slot is cleared (one write). A failed
  /// write is swallowed: the change stands, and the mark left behind only
  /// costs the next start a rebuild.
  void End(const std::string& table, std::string_view kind);
  /// Marks `table` for repair at the next start, whatever happens to this
  /// station. Errors are swallowed: the caller is already reporting one.
  void MarkCorrupt(const std::string& table) noexcept;

  struct Mark {
    size_t slot;
    char state;  ///< 'C' cut short, 'R' repair needed
    std::string table;
    std::string detail;
  };
  /// Filled slots whose owner is gone, and repair marks.
  std::vector<Mark> Abandoned();
  /// Clears a slot found by Abandoned() once its table is repaired; false
  /// when another station has taken it meanwhile.
  bool Clear(const Mark& mark);

  /// "MEMBERS" for "/data/members.dbf".
  static std::string TableName(const std::string& table);

 private:
  RepairMarks(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool Ready(bool create);
  size_t ClaimSlot();
  void WriteSlot(size_t slot, char state, const std::string& table, std::string_view detail);

  int fd_;
  std::string path_;
  std::map<std::string, size_t> slots_;  // table + '\n' + kind -> held slot
};

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_REPAIR_MARKS_H_
