// MODIFY DATABASE: a table's field list in the structure browse and, on
// Ctrl-W, the table rebuilt with the new structure. The table stays open
// exclusively from the moment it is chosen to the end. The new table, its
// memo and its indexes are written beside the old files as the new files of
// one swap (file_swap.h) and take the old names together only once they are
// complete and their record count is checked: at any moment, or after the
// next open when a run dies half-way, the table's name holds either the old
// table whole or the new one whole.
#include <string>
#include <vector>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/data/open.h"
#include "app/utilities/carry_records.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/structure_editor.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/table/file_io.h"
#include "platform/table/file_swap.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"

namespace varn::app {
namespace {

/// An index the table had, which the new table gets on the same key.
struct KeptIndex {
  std::string file;
  std::string key;
};

/// The area the tool opens the table to change in, and the scratch area it
/// opens the new table in beside it.
constexpr int kOldArea = 1;
constexpr int kNewArea = 2;

std::string Reason(const sys::RunError& e) {
  std::string r = e.what();
  if (!e.subject().empty()) r += " " + e.subject();
  if (e.os_error() != 0)
    r += ": " + std::error_code(e.os_error(), std::generic_category()).message();
  return r;
}

std::vector<StructRow> RowsOf(const table::WorkArea& t) {
  std::vector<StructRow> rows;
  for (const table::FieldInfo& f : t.fields()) rows.push_back({f.name, f.type, f.len, f.dec});
  return rows;
}

// Shows what kept fields would lose and asks whether to go on.
bool AcceptLosses(Session& s, const std::vector<FieldLoss>& losses) {
  term::Console& con = s.con();
  const int shown = std::min<int>(static_cast<int>(losses.size()), 8);
  const term::Rect box{6, 16, 9 + shown, 64};
  const term::SavedRegion saved = con.Save(box);
  const std::string colour = s.UseColour("RED");
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kSingle);
  con.Say(7, 18, "Values that would not be kept whole:");
  for (int i = 0; i < shown; ++i) {
    con.Say(8 + i, 18,
            PAD(losses[i].name, 10) + "  " + std::to_string(losses[i].records) + " record(s)");
  }
  const bool yes = AskYN(s, 8 + shown, 18, "Save the new structure anyway? (Y/N) ");
  con.Restore(saved);
  con.SetColour(colour);
  return yes;
}

// Compiles every kept index key against the new table (selected); the
// first that fails is named.
std::string KeyFault(Session& s, const std::vector<KeptIndex>& indexes) {
  for (const KeptIndex& x : indexes) {
    try {
      s.areas().Compile(x.key);
    } catch (const sys::RunError& e) {
      return "The index " + x.file + " cannot keep its key " + x.key + " (" + e.what() + ")";
    }
  }
  return "";
}

class Modify {
 public:
  Modify(Session& s, std::string table, std::string name)
      : s_(s), table_(std::move(table)), name_(std::move(name)) {}
  /// Runs the tool once the table is open exclusively in the selected area.
  void Run();

 private:
  void DrawBrowse();
  /// One attempt to save: "" when the new structure is in place; otherwise
  /// why not (the old table untouched), or kBack to edit again.
  std::string Save(const std::vector<StructRow>& rows);

  Session& s_;
  std::string table_;
  std::string name_;
  int area_ = 0;
  std::vector<KeptIndex> indexes_;
};

const std::string kBack = "\x01";

void Modify::Run() {
  table::WorkAreas& areas = s_.areas();
  area_ = areas.selected();
  table::WorkArea& old = areas.Current();
  for (const std::string& file : UtilityIndexes(s_, table_)) {
    areas.OpenIndexes({file});
    indexes_.push_back({file, old.IndexKey(old.IndexCount())});
  }
  old.CloseIndexes();
  std::vector<StructRow> rows = RowsOf(old);
  StructureLook look;
  look.heading_separator = term::Utf8ToCp437("═╦═");
  look.footing_separator = term::Utf8ToCp437("═╩═");
  for (const StructRow& r : rows) {
    if (r.type == 'C' && r.len > 254) look.wide_fields[r.name] = r.len;
  }
  for (;;) {
    DrawBrowse();
    if (!EditStructure(s_, &rows, look)) return;
    if (rows.empty()) {
      ShowFailure(s_, "No fields: nothing was changed", {{1212, 1}});
      rows = RowsOf(*areas.Area(area_));
      continue;
    }
    const std::string outcome = Save(rows);
    if (outcome.empty()) return;
    if (outcome == kBack) continue;
    ShowFailure(s_, "Not changed: " + outcome, {{2323, 3}});
    return;
  }
}

void Modify::DrawBrowse() {
  ToolBox(s_, "BLUE", term::Rect{4, 15, 20, 65}, 20, 68);
  s_.UseColour("INVERSE");
  CENTER1(s_, term::Utf8ToCp437("▌ MODIFY STRUCTURE: ") + name_ + term::Utf8ToCp437(" ▐"), 4);
  s_.UseColour("YELLOW");
  CENTER1(s_, term::Utf8ToCp437("▌ PRESS  Ctrl W  TO SAVE AND EXIT ▐"), 20);
  s_.UseColour("GREEN");
  CENTER1(s_, "Press Enter to edit any field...", 19);
  s_.UseColour("WHITE");
}

std::string Modify::Save(const std::vector<StructRow>& rows) {
  table::WorkAreas& areas = s_.areas();
  const std::vector<table::FieldDef> fields = ToFields(rows);
  areas.Select(area_);
  table::WorkArea& old = areas.Current();
  const std::vector<FieldLoss> losses = CountLosses(old, fields);
  if (!losses.empty() && !AcceptLosses(s_, losses)) return kBack;

  const std::string dbf = old.path();
  // As the table's open finds its memo file.
  const std::string memo = table::SiblingPath(dbf, ".DBT");
  const bool new_memo = std::any_of(fields.begin(), fields.end(),
                                    [](const table::FieldDef& f) { return f.type == 'M'; });
  table::FileSwap swap(dbf);
  try {
    const std::string new_dbf = swap.NewFile(dbf);
    if (new_memo) {
      swap.NewFile(memo);
    } else if (sys::FileExists(memo)) {
      swap.Remove(memo);
    }
    table::WorkArea::Create(new_dbf, fields, s_.Today());
    areas.Select(kNewArea);
    table::OpenOptions exclusive;
    exclusive.exclusive = true;
    if (!areas.Use(new_dbf, exclusive)) return "the new table could not be opened";
    if (const std::string fault = KeyFault(s_, indexes_); !fault.empty()) {
      areas.Close(kNewArea);
      ShowFailure(s_, fault, {{2323, 1}});
      return kBack;
    }
    const uint32_t carried = CarryRecords(old, areas.Current());
    if (carried != old.RecCount() || areas.Current().RecCount() != carried) {
      areas.Close(kNewArea);
      return "the new table does not hold every record";
    }
    if (!indexes_.empty()) {
      std::vector<std::string> files, keys;
      for (const KeptIndex& x : indexes_) {
        files.push_back(swap.NewFile(table::ResolvePath(x.file, ".NTX")));
        keys.push_back(x.key);
      }
      areas.WriteIndexFiles(files, keys);
    }
    areas.Close(kNewArea);
    // The old table stays held until its files are replaced: no station
    // can open it in between.
    swap.Commit();
    areas.Close(area_);
  } catch (const sys::RunError& e) {
    areas.Close(kNewArea);
    if (!swap.committed()) return Reason(swap.AsTargetError(e, "modify"));
    // The new files are the table's now; what the swap left undone is
    // done by the table's next open, tried here at once.
    areas.Close(area_);
    try {
      table::FinishSwap(dbf);
    } catch (const sys::RunError& again) {
      ShowFailure(s_, "Changed; the next open of " + name_ + " finishes it: " + Reason(again),
                  {{2323, 3}});
    }
  }
  return "";
}

}  // namespace

void FMODYDB(Session& s) {
  VARN_PROC(s, "FMODYDB");
  term::Console& con = s.con();
  ToolBox(s, "BLUE", term::Rect{16, 10, 18, 74}, 23, 64);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ MODIFY DATABASE STRUCTURE ▐"), 16);
  s.UseColour("BLUE");
  std::string name;
  const std::optional<std::string> table =
      AskTableName(s, 17, 12, "Enter Database Name: ", 30, &name);
  if (!table) return;
  s.areas().Select(kOldArea);
  if (!USE_NET(s, *table, true, 3)) {
    s.areas().Close();
    SayMessage(s, "Someone in the file: " + name + " !!!");
    TTONE(s, 2323, 3);
    con.WaitKey(6);
    return;
  }
  Modify(s, *table, name).Run();
  s.areas().CloseAll();
}

}  // namespace varn::app
