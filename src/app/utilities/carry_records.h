// Carrying the records of a table into a new structure: fields matched by
// name, every record in record order with its deletion mark and memo
// texts; and counting beforehand what a field would lose on the way.
#ifndef VARN_APP_UTILITIES_CARRY_RECORDS_H_
#define VARN_APP_UTILITIES_CARRY_RECORDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/table/field.h"
#include "platform/table/work_area.h"

namespace varn::app {

/// A kept field (same name in both lists) and how many records would not
/// keep its value whole in the new field.
struct FieldLoss {
  std::string name;
  uint32_t records = 0;
};

/// Reads every record of `source` and counts, per field kept in `fields`,
/// the values that would change: text cut by a narrower width, a number
/// that no longer fits or loses decimals, any value whose type changes.
/// Only fields that lose something are listed. Leaves `source` at its end.
std::vector<FieldLoss> CountLosses(table::WorkArea& source,
                                   const std::vector<table::FieldDef>& fields);

/// Appends every record of `source` (record order) to `target`, converting
/// fields matched by name; a number that does not fit its new field is left
/// blank. Returns the number of records appended.
uint32_t CarryRecords(table::WorkArea& source, table::WorkArea& target);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_CARRY_RECORDS_H_
