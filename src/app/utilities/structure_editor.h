// The field-list browse of CREATE and MODIFY: one row per field (name,
// type, width, decimals), edited cell by cell with the key procedure
// DBFUNCT6 and each cell checked by FNEW, so that only a list the table
// engine can create leaves it.
#ifndef VARN_APP_UTILITIES_STRUCTURE_EDITOR_H_
#define VARN_APP_UTILITIES_STRUCTURE_EDITOR_H_

#include <map>
#include <string>
#include <vector>

#include "app/base/session.h"
#include "platform/table/field.h"

namespace varn::app {

/// One row of the field list. An empty name marks a row being typed.
struct StructRow {
  std::string name;
  char type = ' ';
  int len = 0;
  int dec = 0;
};

struct StructureLook {
  std::string heading_separator;  ///< CP437 bytes
  std::string footing_separator;
  /// Character fields wider than 254 that the table already has, by name:
  /// they may keep their width.
  std::map<std::string, int> wide_fields;
};

/// Why `row` (at `index` in `rows`) cannot be a field, or "" when it can.
std::string CheckRow(const std::vector<StructRow>& rows, size_t index,
                     const std::map<std::string, int>& wide_fields);

/// Runs the browse over `rows` (rows 5 to 18, columns 16 to 64, in the
/// current colour). True when it ended with Ctrl-W and every row passed
/// CheckRow; rows without a name are gone either way.
bool EditStructure(Session& s, std::vector<StructRow>* rows, const StructureLook& look);

/// The rows as field definitions.
std::vector<table::FieldDef> ToFields(const std::vector<StructRow>& rows);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_STRUCTURE_EDITOR_H_
