/*
 * Two steps the record tools share: FieldBanner hands the current table's field names and types,
 * in field order, to FSCROLL1, and AskCondition reads a condition into an 80-blank value that FILT
 * must accept before the form can end.
 */
#include <string>
#include <vector>

#include "app/base/helpers.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/util_steps.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {

void FieldBanner(Session& s) {
  std::vector<std::string> names;
  std::vector<char> types;
  for (const table::FieldInfo& f : s.areas().Current().fields()) {
    names.push_back(f.name);
    types.push_back(f.type);
  }
  FSCROLL1(s, names, types, static_cast<int>(names.size()));
}

std::optional<std::string> AskCondition(Session& s, int row, int col, std::string_view label,
                                        int window) {
  term::Console& con = s.con();
  con.Say(row, col, label);
  expr::Value value = expr::Value::Character(std::string(80, ' '));
  ui::Form form(con);
  form.Get(row, col + static_cast<int>(label.size()), ui::BindValue("XFILTER", &value),
           "@S" + std::to_string(window))
      .Valid([&s, &value] { return FILT(s, value.text()); });
  con.ShowCursor(true);
  const int k = form.Read();
  con.ShowCursor(false);
  // Esc gives nullopt; any other ending returns the trimmed text, so a blank entry comes back as
  // an empty string.
  if (k == term::key::kEsc) return std::nullopt;
  return ALLTRIM(value.text());
}

}  // namespace varn::app
