// A table of a work area as the rows of a browse, and the texts a browse
// shows for its fields. Every screen that browses a table (members,
// payments, invoices, the table utilities) uses these.
#ifndef VARN_APP_RECORDS_TABLE_ROWS_H_
#define VARN_APP_RECORDS_TABLE_ROWS_H_

#include <string>
#include <vector>

#include "app/base/area_names.h"
#include "platform/expr/value.h"
#include "platform/table/work_areas.h"
#include "platform/ui/browse.h"
#include "platform/ui/row_source.h"

namespace varn::app {

/// The rows of the table open in one work area, in its controlling order
/// and honouring its filter. The area is looked up on every call, so the
/// source stays usable while key procedures select other areas; the area
/// must hold a table whenever the browse asks.
class TableRows : public ui::RowSource {
 public:
  TableRows(table::WorkAreas& areas, WorkAreaNo area) : areas_(areas), area_(area) {}

  bool IsEmpty() override;
  bool AtEnd() override;
  void GoTop() override;
  void GoBottom() override;
  /// Steps one record at a time and never stays on end of file or before
  /// the first record: a step that would leaves the table where it was.
  int64_t Skip(int64_t n) override;
  Bookmark bookmark() override;
  void GoTo(Bookmark mark) override;

 private:
  table::WorkArea& table();

  table::WorkAreas& areas_;
  WorkAreaNo area_;
};

/// A field of the current record as a browse shows it: text and numbers as
/// stored, dates as MM/DD/YY, logicals as T or F, memo fields as "Memo".
std::string FieldDisplayText(table::WorkArea& t, int field);

/// One column per field in table order, headed by the field names, each as
/// wide as the wider of its name and its value.
std::vector<ui::BrowseColumn> FieldColumns(table::WorkAreas& areas, WorkAreaNo area);

/// A field of the current record as a typed value (memo fields give their
/// text), and the reverse; both in the field's own width and decimals.
expr::Value FieldValue(table::WorkArea& t, int field);
void PutFieldValue(table::WorkArea& t, int field, const expr::Value& value);

}  // namespace varn::app

#endif  // VARN_APP_RECORDS_TABLE_ROWS_H_
