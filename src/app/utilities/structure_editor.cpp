/*
 * Lets a table's structure be typed as rows of name, type, width and decimals in a browse over a
 * vector of StructRow. RowsSource moves a cursor over that vector, the column lambdas read the row
 * under the cursor, and Dbfunct6 answers each browse status: it edits a cell through a one-field
 * form, adds, inserts and removes rows, and steers the browse by queuing keys. The same fault
 * checks serve each cell's Valid in Fnew and the whole-table check on Ctrl-W. EditStructure drops
 * nameless rows and returns whether Ctrl-W passed every check.
 */
#include "app/utilities/structure_editor.h"

#include <cctype>
#include <cstdio>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "platform/sys/path.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Columns are numbered from 1, as the browse reports them; Say sounds 343 for name and type faults
// and 232 for width and decimals.
enum Column { kName = 1, kType = 2, kLen = 3, kDec = 4 };
constexpr int kNameLength = 10;
constexpr int kWidestCharacter = 254;
constexpr int kWidestNumber = 19;

// A failed check: the column to blame and the text for row 24; column 0 means the check passed.
struct Fault {
  int column = 0;  // 0: none
  std::string text;
};

// These widths come from the type (8, 1 and 10 in Fnew), so their width cell is stepped over.
bool FixedWidth(char type) { return type == 'D' || type == 'L' || type == 'M'; }

// An empty name passes, since blank rows are dropped rather than checked; duplicates are compared
// without case, so NAME and name clash.
Fault NameFault(const std::vector<StructRow>& rows, size_t index) {
  const std::string& name = rows[index].name;
  if (name.empty()) return {};
  if (name.size() > kNameLength) return {kName, "A field name has at most 10 characters: " + name};
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) {
    return {kName, "A field name starts with a letter: " + name};
  }
  for (unsigned char c : name) {
    if (!std::isalnum(c) && c != '_') {
      return {kName, "A field name holds letters, digits and _ only: " + name};
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i != index && sys::EqualsIgnoringCase(rows[i].name, name)) {
      return {kName, "This field name is used twice: " + name};
    }
  }
  return {};
}

Fault TypeFault(const StructRow& row) {
  // A blank type (' ') is refused, as is any letter outside CDLMN.
  if (std::string("CDLMN").find(row.type) == std::string::npos || row.type == '\0') {
    return {kType, "A field type is C, D, L, M or N"};
  }
  return {};
}

// For a character field named in `wide`, the limit is the larger of its entry and 254: an entry of
// 300 lets that field stay up to 300 wide while others stop at 254.
Fault LenFault(const StructRow& row, const std::map<std::string, int>& wide) {
  if (row.len < 1) return {kLen, "A field is at least 1 wide"};
  if (row.type == 'C') {
    const auto it = wide.find(row.name);
    const int widest = it != wide.end() ? std::max(it->second, kWidestCharacter) : kWidestCharacter;
    if (row.len > widest) return {kLen, "A character field is 1 to 254 wide"};
  }
  if (row.type == 'N' && row.len > kWidestNumber) return {kLen, "A numeric field is 1 to 19 wide"};
  return {};
}

// Zero decimals pass for every type. Otherwise room is kept for the point and a digit: at width 5,
// 3 passes and 4 fails, since 4 >= 5 - 1.
Fault DecFault(const StructRow& row) {
  if (row.dec == 0) return {};
  if (row.type != 'N') return {kDec, "Only a numeric field has decimals"};
  if (row.dec < 0 || row.dec >= row.len - 1) {
    return {kDec, "Decimals must be less than the width minus 1"};
  }
  return {};
}

// Checks run in column order, so the leftmost faulty cell of the row is the one reported.
Fault RowFault(const std::vector<StructRow>& rows, size_t index,
               const std::map<std::string, int>& wide) {
  for (const Fault& f : {NameFault(rows, index), TypeFault(rows[index]),
                         LenFault(rows[index], wide), DecFault(rows[index])}) {
    if (f.column != 0) return f;
  }
  return {};
}

// Browse source over the caller's vector; it needs at least one row, which EditStructure and
// CloseWith keep. Skip stops at the first and last rows and returns the steps taken: at index 2 of
// 4 rows, Skip(5) lands on 3 and returns 1.
class RowsSource : public ui::RowSource {
 public:
  explicit RowsSource(std::vector<StructRow>& rows) : rows_(rows) {}
  bool IsEmpty() override { return rows_.empty(); }
  bool AtEnd() override { return false; }
  void GoTop() override { cur_ = 0; }
  void GoBottom() override { cur_ = rows_.empty() ? 0 : rows_.size() - 1; }
  int64_t Skip(int64_t n) override {
    const int64_t last = static_cast<int64_t>(rows_.size()) - 1;
    const int64_t to = std::clamp<int64_t>(static_cast<int64_t>(cur_) + n, 0, last);
    const int64_t moved = to - static_cast<int64_t>(cur_);
    cur_ = static_cast<size_t>(to);
    return moved;
  }
  Bookmark bookmark() override { return cur_; }
  void GoTo(Bookmark mark) override {
    cur_ = std::min<size_t>(static_cast<size_t>(mark), rows_.size() - 1);
  }
  size_t cur() const { return cur_; }
  void set_cur(size_t i) { cur_ = i; }

 private:
  std::vector<StructRow>& rows_;
  size_t cur_ = 0;
};

// Key procedure of the structure browse. prev_ holds the row the cursor was on after the previous
// call, so an Up that leaves an empty row can remove it; saved_ turns true only when Ctrl-W finds
// no fault.
class Dbfunct6 {
 public:
  Dbfunct6(Session& s, std::vector<StructRow>& rows, RowsSource& source, ui::Browse& browse,
           const StructureLook& look)
      : s_(s), rows_(rows), source_(source), browse_(browse), look_(look) {}

  int operator()(int status, int column) {
    const int answer = Answer(status, column);
    prev_ = source_.cur();
    return answer;
  }
  bool saved() const { return saved_; }

 private:
  int Answer(int status, int column);
  int EditCell(int column);
  bool Fnew(int column, StructRow& row, const expr::Value& v);
  void Queue(std::initializer_list<int> keys) {
    for (int k : keys) s_.con().keyboard().Push(k);
  }
  void Say(const Fault& f) {
    SayMessageIn(s_, "RBLINK", f.text);
    TTONE(s_, f.column <= kType ? 343 : 232, 0.1);
  }
  StructRow& Row() { return rows_[source_.cur()]; }
  int CloseWith(int k);

  Session& s_;
  std::vector<StructRow>& rows_;
  RowsSource& source_;
  ui::Browse& browse_;
  const StructureLook& look_;
  size_t prev_ = 0;
  bool saved_ = false;
};

// k is a key only on a key status; idle statuses are tested against last_key, the key the browse
// has just acted on.
int Dbfunct6::Answer(int status, int column) {
  const int k = status == ui::kBrowseKey ? s_.con().last_key() : 0;
  const int last = s_.con().last_key();
  const StructRow& row = Row();
  // A Right into decimals of a non-numeric field, or into the width of a fixed-width field, is
  // undone: three Lefts and a Down bring the cursor to the next row's name.
  if (status == ui::kBrowseIdle && last == key::kRight &&
      ((column == kDec && row.type != 'N') || (column == kLen && FixedWidth(row.type)))) {
    Queue({key::kLeft, key::kLeft, key::kLeft, key::kDown});
    return ui::kBrowseContinue;
  }
  // Only a named last row adds a blank row below it, so at most one empty row waits at the end.
  if (status == ui::kBrowseAtBottom && !row.name.empty()) {
    // The browse itself moves onto the new row, so the rows above stay in view.
    rows_.push_back(StructRow{});
    Queue({key::kDown});
    return ui::kBrowseReread;
  }
  // An empty row is removed when Up has just left it.
  if (status == ui::kBrowseIdle && last == key::kUp && prev_ > source_.cur() &&
      prev_ < rows_.size() && rows_[prev_].name.empty()) {
    rows_.erase(rows_.begin() + static_cast<long>(prev_));
    return ui::kBrowseReread;
  }
  // Ctrl-U removes the current row, leaving one blank row when none remain, and four Lefts return
  // to the name column.
  if (k == key::kCtrlU) {
    rows_.erase(rows_.begin() + static_cast<long>(source_.cur()));
    if (rows_.empty()) rows_.push_back(StructRow{});
    source_.set_cur(std::min(source_.cur(), rows_.size() - 1));
    Queue({key::kLeft, key::kLeft, key::kLeft, key::kLeft});
    return ui::kBrowseReread;
  }
  if (k == key::kEsc || k == key::kCtrlW) return CloseWith(k);
  // The browse takes Ctrl-W as Ctrl-End (the same code) and moves to the
  // last column; it ends the edit all the same.
  if (status == ui::kBrowseIdle && last == key::kCtrlW) return CloseWith(key::kCtrlW);
  if (status != ui::kBrowseKey) return ui::kBrowseContinue;
  // Ctrl-N inserts a blank row above the current one, only once that row has a name, a type and a
  // width; on the last row it appends below and moves down instead.
  if (k == key::kCtrlN) {
    if (row.name.empty() || row.type == ' ' || row.len < 1) return ui::kBrowseReread;
    if (source_.cur() + 1 == rows_.size()) {
      rows_.push_back(StructRow{});
      Queue({key::kDown});
    } else {
      rows_.insert(rows_.begin() + static_cast<long>(source_.cur()), StructRow{});
    }
    return ui::kBrowseReread;
  }
  if (k == key::kEnter) return EditCell(column);
  return ui::kBrowseReread;
}

// Blank rows are dropped first, so they are neither checked nor kept. On Ctrl-W the first faulty
// row becomes current, its fault is shown and the browse goes on; Esc closes with no checks and
// leaves saved_ false.
int Dbfunct6::CloseWith(int k) {
  std::erase_if(rows_, [](const StructRow& r) { return r.name.empty(); });
  if (k == key::kCtrlW) {
    for (size_t i = 0; i < rows_.size(); ++i) {
      const Fault f = RowFault(rows_, i, look_.wide_fields);
      if (f.column != 0) {
        source_.set_cur(i);
        Say(f);
        return ui::kBrowseReread;
      }
    }
    saved_ = true;
  }
  if (rows_.empty()) rows_.push_back(StructRow{});  // the browse needs a row until it closes
  return ui::kBrowseClose;
}

// Edits the cell under the browse cursor with a one-field form placed on it. After the edit,
// queued keys step on: name to type, type to width unless the type fixes it, numeric width to
// decimals, character width to the next row's name.
int Dbfunct6::EditCell(int column) {
  term::Console& con = s_.con();
  StructRow& row = Row();
  const ui::Browse::Cell cell = browse_.current_cell();
  expr::Value v;
  const char* picture = "999";
  const char* names[] = {"", "FIELD_NAME", "FIELD_TYPE", "FIELD_LEN", "FIELD_DEC"};
  switch (column) {
    case kName:
      v = expr::Value::Character(PAD(row.name, kNameLength));
      picture = "@!";
      break;
    case kType:
      v = expr::Value::Character(std::string(1, row.type));
      picture = "@!";
      break;
    case kLen:
      v = expr::Value::Number(row.len, 3, 0);
      break;
    default:
      v = expr::Value::Number(row.dec, 3, 0);
      break;
  }
  ui::Form form(con);
  form.Get(cell.row, cell.col, ui::BindValue(names[column], &v), picture)
      .Valid([this, column, &row, &v] { return Fnew(column, row, v); });
  con.ShowCursor(true);
  const int end = form.Read();
  con.ShowCursor(false);
  if (end == key::kEsc) return ui::kBrowseReread;
  if (column == kName) Queue({key::kRight});
  if (column == kType && !FixedWidth(row.type)) Queue({key::kRight});
  if (column == kLen && row.type == 'N') Queue({key::kRight});
  if (column == kLen && row.type == 'C') Queue({key::kLeft, key::kLeft, key::kLeft, key::kDown});
  return ui::kBrowseContinue;
}

// The new value is tried on a copy of the row inside a copy of the vector, so a refused value
// changes nothing and the name check sees the other rows. Esc passes so the form can end.
bool Dbfunct6::Fnew(int column, StructRow& row, const expr::Value& v) {
  if (s_.con().last_key() == key::kEsc) return true;
  StructRow trial = row;
  switch (column) {
    case kName:
      trial.name = ALLTRIM(v.text());
      break;
    case kType:
      // An emptied type becomes ' ', which TypeFault refuses.
      trial.type = v.text().empty() ? ' ' : v.text()[0];
      break;
    case kLen:
      trial.len = static_cast<int>(v.number());
      break;
    default:
      trial.dec = static_cast<int>(v.number());
      break;
  }
  std::vector<StructRow> others = rows_;
  const size_t at = source_.cur();
  others[at] = trial;
  Fault f;
  switch (column) {
    case kName:
      f = NameFault(others, at);
      break;
    case kType:
      f = TypeFault(trial);
      break;
    case kLen:
      f = LenFault(trial, look_.wide_fields);
      break;
    default:
      f = DecFault(trial);
      break;
  }
  if (f.column != 0) {
    Say(f);
    return false;
  }
  ClearMessageRow(s_);
  row = trial;
  // A new type sets its own width (L 1, M 10, D 8), clears decimals unless N, and a fixed-width
  // type skips on to the next row.
  if (column == kType) {
    if (row.type == 'L') row.len = 1;
    if (row.type == 'M') row.len = 10;
    if (row.type == 'D') row.len = 8;
    if (row.type != 'N') row.dec = 0;
    if (FixedWidth(row.type)) Queue({key::kLeft, key::kLeft, key::kDown});
  }
  if (column == kDec) Queue({key::kLeft, key::kLeft, key::kLeft, key::kLeft, key::kDown});
  return true;
}

// Right-aligned in three places, as the picture 999 shows numbers: 7 becomes "  7".
std::string NumberCell(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

}  // namespace

// Empty text means the row passes every check.
std::string CheckRow(const std::vector<StructRow>& rows, size_t index,
                     const std::map<std::string, int>& wide_fields) {
  return RowFault(rows, index, wide_fields).text;
}

// An empty vector gets one blank row for the browse to stand on, and last_key is zeroed so an
// earlier key is not taken as the browse's own. Nameless rows are removed on Esc and Ctrl-W alike,
// so *rows holds the typed fields even when false is returned.
bool EditStructure(Session& s, std::vector<StructRow>* rows, const StructureLook& look) {
  if (rows->empty()) rows->push_back(StructRow{});
  RowsSource source(*rows);
  ui::BrowseOptions options;
  options.rect = term::Rect{5, 16, 18, 64};
  options.heading_separator = look.heading_separator;
  options.footing_separator = look.footing_separator;
  options.column_separator = term::Utf8ToCp437(" ║ ");
  std::vector<StructRow>& r = *rows;
  // Each column reads the row the source's cursor is on when the browse draws it.
  options.columns = {
      {"FIELD_NAME", "", 10, [&] { return PAD(r[source.cur()].name, kNameLength); }},
      {"FIELD_TYPE", "", 10, [&] { return std::string(1, r[source.cur()].type); }},
      {"FIELD_LEN", "", 9, [&] { return NumberCell(r[source.cur()].len); }},
      {"FIELD_DEC", "", 9, [&] { return NumberCell(r[source.cur()].dec); }},
  };
  ui::Browse browse(s.con(), source, options);
  s.con().keyboard().set_last_key(0);
  Dbfunct6 procedure(s, r, source, browse, look);
  browse.Run([&procedure](int status, int column) { return procedure(status, column); });
  std::erase_if(r, [](const StructRow& row) { return row.name.empty(); });
  return procedure.saved();
}

// Copies the rows in order with no checks of its own.
std::vector<table::FieldDef> ToFields(const std::vector<StructRow>& rows) {
  std::vector<table::FieldDef> fields;
  for (const StructRow& r : rows) fields.push_back({r.name, r.type, r.len, r.dec});
  return fields;
}

}  // namespace varn::app
