// The generic full-screen editor of a record of the current table, with its
// picture rule.
#include "app/records/record_edit.h"

#include <algorithm>
#include <cctype>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/data/open.h"
#include "app/records/append_lock.h"
#include "app/records/table_rows.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {

std::string GET_PIC1(Session& s, std::string_view field_name) {
  table::WorkArea* t = s.areas().Area();
  if (t == nullptr) return std::string();
  const int f = t->FieldIndex(ALLTRIM(field_name));
  if (f < 0) return std::string();
  const table::FieldInfo& info = t->fields()[f];
  if (info.type == 'C') {
    if (info.len >= 21) return "@S20";
    std::string upper = ALLTRIM(field_name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::string("GL_ENTRY,CREDIT,DEBIT").find(upper) != std::string::npos) {
      return "XXXXX-XXXXXX";
    }
    return "@KS" + std::to_string(info.len);
  }
  if (info.type == 'N' || info.type == 'F') {
    if (info.dec == 0) return std::string(info.len, '9');
    return std::string(info.len - info.dec - 1, '9') + "." + std::string(info.dec, '9');
  }
  return std::string();
}

namespace {

constexpr int kMaxEditFields = 42;

// The editor's form: one entry per field of `t` (memo fields left out)
// over `buffers`, two columns of labels; the key that ended it.
int EditFields(Session& s, table::WorkArea& t, std::vector<expr::Value>& buffers) {
  term::Console& con = s.con();
  const auto& fields = t.fields();
  // Values are bound by address: the vector must not grow after binding.
  ui::Form form(con);
  for (int i = 0; i < static_cast<int>(buffers.size()); ++i) {
    const table::FieldInfo& f = fields[i];
    if (f.type == 'M') continue;
    const bool left = i < 21;
    const int row = left ? i + 2 : i - 19;
    const int col = left ? 5 : 45;
    con.Say(row, col, PAD(f.name + ": ", 12));
    form.Get(row, col + 13, ui::BindValue(f.name, &buffers[i]), GET_PIC1(s, f.name));
  }
  return form.Read();
}

// A field's value in a record never written: blanks, 0, the empty date.
expr::Value BlankValue(const table::FieldInfo& f) {
  switch (f.type) {
    case 'N':
    case 'F':
      return expr::Value::Number(0, f.len, f.dec);
    case 'D':
      return expr::Value::Date(0);
    case 'L':
      return expr::Value::Logical(false);
    case 'M':
      return expr::Value::Memo("");
    default:
      return expr::Value::Character(std::string(static_cast<size_t>(f.len), ' '));
  }
}

}  // namespace

void FEMPEDIT(Session& s) {
  VARN_PROC(s, "FEMPEDIT");
  table::WorkArea& t = s.areas().Current();
  const auto& fields = t.fields();
  const int count = std::min(static_cast<int>(fields.size()), kMaxEditFields);
  std::vector<expr::Value> buffers(count);
  for (int i = 0; i < count; ++i) {
    if (fields[i].type != 'M') buffers[i] = FieldValue(t, i);
  }
  if (EditFields(s, t, buffers) == term::key::kEsc || t.Eof()) return;
  if (!LockCurrentRecord(s)) return;
  for (int i = 0; i < count; ++i) {
    if (fields[i].type != 'M') PutFieldValue(t, i, buffers[i]);
  }
  t.Unlock();
}

bool FEMPNEW(Session& s, const std::vector<std::pair<std::string, expr::Value>>& preset) {
  VARN_PROC(s, "FEMPEDIT");
  table::WorkArea& t = s.areas().Current();
  const auto& fields = t.fields();
  const int count = std::min(static_cast<int>(fields.size()), kMaxEditFields);
  std::vector<expr::Value> buffers(count);
  for (int i = 0; i < count; ++i) buffers[i] = BlankValue(fields[i]);
  for (const auto& [name, value] : preset) {
    const int f = t.FieldIndex(name);
    if (f >= 0 && f < count) buffers[f] = value;
  }
  if (EditFields(s, t, buffers) == term::key::kEsc) return false;
  // Only a saved form adds the record; it is written while still locked.
  if (AppendUnderFileLock(s, [] { return true; }) != LockedAppend::kAppended) {
    ShowFailure(s, "Sorry, the table is busy: the new record was not added!",
                {{2323, 1}, {4323, 1}, {3323, 1}});
    s.UseColour("WHITE");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    if (fields[i].type != 'M') PutFieldValue(t, i, buffers[i]);
  }
  t.Unlock();
  return true;
}

}  // namespace varn::app
