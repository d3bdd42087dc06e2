/*
 * Adapts the table of one work area to the browse's row source. Each call goes through table(),
 * which looks the area up again and throws a database run error when it holds no table. The free
 * functions build browse columns and display texts from fields, and move values between a record's
 * fields and typed values for the editors.
 */
#include "app/records/table_rows.h"

#include <algorithm>

#include "platform/sys/date.h"
#include "platform/sys/error.h"

namespace varn::app {

table::WorkArea& TableRows::table() {
  table::WorkArea* t = areas_.Area(area_);
  if (t == nullptr) throw sys::RunError(sys::ErrorKind::kDatabase, "database required");
  return *t;
}

// An empty record count answers at once, and with no filter any record is visible. With a filter,
// GoTop lands on end of file only when the filter hides every record, and the record pointer is
// then put back.
bool TableRows::IsEmpty() {
  table::WorkArea& t = table();
  if (t.RecCount() == 0) return true;
  if (!t.HasFilter()) return false;
  // Only a filter can hide every record; look, then come back.
  const uint32_t here = t.RecNo();
  t.GoTop();
  const bool empty = t.Eof();
  t.Goto(here);
  return empty;
}

bool TableRows::AtEnd() { return table().Eof(); }
void TableRows::GoTop() { table().GoTop(); }
void TableRows::GoBottom() { table().GoBottom(); }

// Steps one record at a time so it can count the moves that succeeded. With three visible records
// after the current one, Skip(5) returns 3 and stays on the last of them. A step that reaches end
// of file, reaches Bof going back, or keeps the same record number is undone with Goto. Skip(0)
// does not move and returns 0.
int64_t TableRows::Skip(int64_t n) {
  table::WorkArea& t = table();
  int64_t moved = 0;
  const long step = n > 0 ? 1 : -1;
  while (moved != n) {
    const uint32_t before = t.RecNo();
    t.Skip(step);
    if (t.Eof() || (step < 0 && t.Bof()) || t.RecNo() == before) {
      t.Goto(before);
      break;
    }
    moved += step;
  }
  return moved;
}

// A bookmark is the record number, so GoTo returns to the same physical record whatever the order.
ui::RowSource::Bookmark TableRows::bookmark() { return table().RecNo(); }
void TableRows::GoTo(Bookmark mark) { table().Goto(static_cast<uint32_t>(mark)); }

std::string FieldDisplayText(table::WorkArea& t, int field) {
  const table::FieldInfo& f = t.fields()[field];
  switch (f.type) {
    case 'D':
      return sys::ToMdy(t.GetDate(field));
    case 'L':
      return t.GetLogical(field) ? "T" : "F";
    case 'M':
      return "Memo";
    default:
      return t.GetString(field);
  }
}

// Dates are 8 wide to match MM/DD/YY and memos 4 wide for "Memo". A logical field of length 1
// headed PAID becomes 4 wide from its heading. Each cell looks the area up again on every draw and
// shows an empty text once the area has no table. The cells hold a reference to `areas`, so
// `areas` must outlive the columns.
std::vector<ui::BrowseColumn> FieldColumns(table::WorkAreas& areas, WorkAreaNo area) {
  std::vector<ui::BrowseColumn> columns;
  table::WorkArea* t = areas.Area(area);
  if (t == nullptr) return columns;
  const auto& fields = t->fields();
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    ui::BrowseColumn c;
    c.heading = fields[i].name;
    int width = fields[i].len;
    if (fields[i].type == 'D') width = 8;
    if (fields[i].type == 'M') width = 4;
    c.width = std::max(width, static_cast<int>(c.heading.size()));
    c.cell = [&areas, area, i]() -> std::string {
      table::WorkArea* w = areas.Area(area);
      return w == nullptr ? std::string() : FieldDisplayText(*w, i);
    };
    columns.push_back(std::move(c));
  }
  return columns;
}

// Character fields take the raw stored bytes, trailing blanks included, so the edit buffer has the
// field's full width.
expr::Value FieldValue(table::WorkArea& t, int field) {
  const table::FieldInfo& f = t.fields()[field];
  switch (f.type) {
    case 'N':
    case 'F':
      return expr::Value::Number(t.GetNumber(field), f.len, f.dec);
    case 'D':
      return expr::Value::Date(t.GetDate(field));
    case 'L':
      return expr::Value::Logical(t.GetLogical(field));
    case 'M':
      return expr::Value::Memo(t.GetMemo(field));
    default:
      return expr::Value::Character(t.Raw(field));
  }
}

// Dispatches on the value's type, not the field's. Character text goes to PutMemo when the field
// is a memo and to PutString otherwise. Any other value type leaves the field unchanged.
void PutFieldValue(table::WorkArea& t, int field, const expr::Value& value) {
  switch (value.type()) {
    case expr::Value::Type::kNumeric:
      t.PutNumber(field, value.number());
      break;
    case expr::Value::Type::kDate:
      t.PutDate(field, value.date());
      break;
    case expr::Value::Type::kLogical:
      t.PutLogical(field, value.logical());
      break;
    case expr::Value::Type::kCharacter:
      if (t.fields()[field].type == 'M') {
        t.PutMemo(field, value.text());
      } else {
        t.PutString(field, value.text());
      }
      break;
    default:
      break;
  }
}

}  // namespace varn::app
