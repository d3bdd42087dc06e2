// The generic full-screen editor of a record of the current table: one entry
// per field (memo fields left out), in two columns of labels.
#ifndef VARN_APP_RECORDS_RECORD_EDIT_H_
#define VARN_APP_RECORDS_RECORD_EDIT_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/base/session.h"
#include "platform/expr/value.h"

namespace varn::app {

/// Full-screen editor of the current record of the current table.
void FEMPEDIT(Session& s);
/// The same editor for a record the current table does not hold yet: the
/// fields start blank but for `preset` (field name, value). The record is
/// appended and written, under its lock, only when the form is saved.
/// False when nothing was added (Esc, or the table refused the append).
bool FEMPNEW(Session& s, const std::vector<std::pair<std::string, expr::Value>>& preset);
/// The entry picture of a field of the current table ("" when none).
std::string GET_PIC1(Session& s, std::string_view field_name);

}  // namespace varn::app

#endif  // VARN_APP_RECORDS_RECORD_EDIT_H_
