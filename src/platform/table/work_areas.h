// The work areas of a session: numbered areas, aliases, the selected area,
// and the glue that lets expressions read fields, so that index keys,
// filters, relations and conditions can be given as text.
//
// Areas are numbered from 1 (1..10 are also the letters A..J). Opening a
// table in an area closes what it held. Field names in expressions are
// resolved when an expression is compiled ("NAME" in the selected area,
// "B->NOTES" or "MEMBERS->NAME" elsewhere); a slot remembers the area's
// generation, so an expression compiled against a table that has since been
// closed is reported instead of reading the wrong table.
#ifndef VARN_PLATFORM_TABLE_WORK_AREAS_H_
#define VARN_PLATFORM_TABLE_WORK_AREAS_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/expr/binding.h"
#include "platform/expr/expression.h"
#include "platform/sys/clock.h"
#include "platform/table/repair_marks.h"
#include "platform/table/stored_test.h"
#include "platform/table/work_area.h"

namespace varn::table {

class WorkAreas : public expr::Binder {
 public:
  /// Areas 1..kMaxAreas exist.
  static constexpr int kMaxAreas = 250;

  /// `context` is the expression context (variables, functions, settings)
  /// the areas compile their texts with; its binder is set to this object.
  /// Both must outlive this object.
  WorkAreas(const sys::Clock& clock, expr::Context& context);
  ~WorkAreas() override;
  WorkAreas(const WorkAreas&) = delete;
  WorkAreas& operator=(const WorkAreas&) = delete;

  // --- Selection -----------------------------------------------------------
  int selected() const { return selected_; }
  /// Selects area n (1..kMaxAreas). RunError(kMisc) outside that range.
  void Select(int n);
  /// Area of an alias: a table's alias first, then A..J, then a number.
  /// 0 when nothing answers to it.
  int AreaOf(std::string_view alias) const;
  /// Selects by alias; false when unknown.
  bool Select(std::string_view alias);
  /// The table in area n (0 = the selected area); nullptr when it is empty.
  WorkArea* Area(int n = 0);
  /// Select and Area by a caller's names for the area numbers (an enum
  /// whose values are the numbers).
  template <typename E>
  requires std::is_enum_v<E>
  void Select(E n) { Select(static_cast<int>(n)); }
  template <typename E>
  requires std::is_enum_v<E> WorkArea* Area(E n) { return Area(static_cast<int>(n)); }
  /// The table in the selected area; RunError(kDatabase, "database required")
  /// when the area is empty.
  WorkArea& Current();

  // --- Opening and closing -------------------------------------------------
  /// Opens a table in the selected area, closing what it held. Returns false
  /// when another station holds the table (net_error() is then true); throws
  /// RunError for missing or damaged files. `alias` empty: the file name.
  bool Use(const std::string& name, const OpenOptions& options, const std::string& alias = "");
  /// The repair marks of directory `dir` (the directory part of a table's
  /// path; "" = current), opened on first use; nullptr when the mark file
  /// cannot be had there.
  RepairMarks* MarksOf(const std::string& dir);
  /// True when the last Use failed because the table was in use elsewhere.
  bool net_error() const { return net_error_; }
  /// Closes the table of area n (0 = selected), with its indexes and the
  /// relations from and into it.
  void Close(int n = 0);
  template <typename E>
  requires std::is_enum_v<E>
  void Close(E n) { Close(static_cast<int>(n)); }
  void CloseAll();
  int32_t today() const { return clock_.Today(); }
  /// The wait every table opened from now on paces its lock waits with
  /// (when its options name none). Must outlive the areas.
  void set_lock_wait(LockWait* wait) { lock_wait_ = wait; }

  // --- Expressions ---------------------------------------------------------
  /// Compiles a text against the selected area.
  expr::Expression Compile(std::string_view text);

  // --- Indexes of the selected area ----------------------------------------
  /// Builds index files (".NTX" added when a name has no extension) on key
  /// texts, all from one pass over the table. The progress hook is called
  /// once per record. The files are not opened.
  void BuildIndexes(const std::vector<std::string>& files, const std::vector<std::string>& keys,
                    const ProgressHook& progress = nullptr);
  /// BuildIndexes on existing index files, each built again as its own
  /// header describes it: key text, key size, decimals, unique flag. For a
  /// table whose keys another program chose. Throws RunError(kDatabase)
  /// naming the file, before anything is written, for a file this engine
  /// would not write the same (descending, a FOR condition, other flags).
  void RebuildIndexes(const std::vector<std::string>& files,
                      const ProgressHook& progress = nullptr);
  /// WorkArea::WriteIndexFiles on key texts: new index files at paths a
  /// caller's own swap reserved, no swap of their own.
  void WriteIndexFiles(const std::vector<std::string>& files, const std::vector<std::string>& keys);
  /// Opens index files; the first controls the order when none was open.
  void OpenIndexes(const std::vector<std::string>& files);
  /// OpenIndexes, but when another station holds one of the files
  /// exclusively, closes the area's indexes again, names that file in
  /// `held` (as given) and returns false.
  bool TryOpenIndexes(const std::vector<std::string>& files, std::string* held);
  /// Builds one index and opens it as the controlling order.
  void Index(const std::string& file, const std::string& key,
             const ProgressHook& progress = nullptr);

  // --- Conditions of the selected area --------------------------------------
  /// Sets (or with "" clears) the filter of the selected area.
  void SetFilter(std::string_view condition);
  /// Relation from the selected area into area `child` on `key`: moving the
  /// selected table positions the child. Into an indexed child the key is
  /// sought in its controlling order (end of file when absent); into a child
  /// without index the key is a record number.
  void SetRelation(int child, std::string_view key);
  template <typename E>
  requires std::is_enum_v<E>
  void SetRelation(E child, std::string_view key) { SetRelation(static_cast<int>(child), key); }
  /// Removes the relations of the selected area.
  void ClearRelations();
  /// Locate the first record for which `condition` holds; Continue finds
  /// the next one. Return Found().
  bool Locate(std::string_view condition);
  bool Continue();
  /// The test of stored records (stored_test.h) for a condition compiled
  /// against the selected area, for WorkArea::NextStored: nullopt when the
  /// condition is not of the simple form or reads a field of another area
  /// or of a table since closed. It holds for as long as that table stays
  /// open and the condition's context lives.
  std::optional<StoredTest> StoredTestOf(const expr::Expression& condition);

  // --- expr::Binder ----------------------------------------------------------
  bool ResolveField(std::string_view alias, std::string_view name, expr::FieldSlot* slot) override;
  void ReadField(const expr::FieldSlot& slot, expr::Value* out) override;
  int64_t RecNo() override;
  int64_t RecCount() override;
  bool Deleted() override;
  bool Eof() override;
  bool Bof() override;
  bool Found() override;

 private:
  struct Relation;
  struct Slot;

  Slot& SlotOf(int n);
  KeySpec MakeKey(int area, const std::string& text);
  void RunRelations(int parent);
  std::function<bool()> Condition(int area, std::string_view text);

  const sys::Clock& clock_;
  expr::Context& context_;
  // Mark files by directory, shared by the work areas on tables there.
  // Declared before the slots so that they outlive every work area.
  std::map<std::string, std::unique_ptr<RepairMarks>> marks_;
  std::vector<std::unique_ptr<Slot>> slots_;
  int selected_ = 1;
  bool net_error_ = false;
  LockWait* lock_wait_ = nullptr;
  uint32_t next_generation_ = 1;
};

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_WORK_AREAS_H_
