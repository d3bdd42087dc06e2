// Bulk transfer between tables and text files, structure tables and sort.
//
// Text files follow the established forms. SDF: one line per record, every
// field at its width, no deletion flag. DELIMITED: fields joined by commas,
// character fields without trailing blanks in double quotes, dates as
// YYYYMMDD (empty: nothing), numbers without leading blanks, logicals T/F.
// Both are written with CR LF line ends and a final 0x1A, and read with any
// line end, stopping at 0x1A. Memo fields are not part of either form.
//
// Quotes inside character fields are written as they are (other readers
// expect that). On reading, a quote closes a field only when a comma or the
// end of the line follows it, so such text comes back whole instead of being
// cut at its first inner quote.
#ifndef VARN_PLATFORM_TABLE_TRANSFER_H_
#define VARN_PLATFORM_TABLE_TRANSFER_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/table/work_area.h"

namespace varn::table {

/// Copy records of `source` from the top in its controlling order, those for
/// which `condition` holds (all when empty), deleted ones included with their
/// mark. Each returns the number of records written. Targets are replaced.
uint32_t CopyToTable(WorkArea& source, const std::string& target,
                     const std::function<bool()>& condition, int32_t today);
uint32_t CopyToSdf(WorkArea& source, const std::string& target,
                   const std::function<bool()>& condition);
uint32_t CopyToDelimited(WorkArea& source, const std::string& target,
                         const std::function<bool()>& condition);
/// An empty table with the fields of `source`.
void CopyStructure(WorkArea& source, const std::string& target, int32_t today);

/// What an append had to do to the values it read: texts longer than their
/// field were cut to fit; values the field cannot hold or read (a number
/// too wide for it, text that is no number or date, a value of a type the
/// field has no form for) were left out, the field staying empty, and the
/// run went on.
struct AppendCounts {
  uint32_t cut = 0;
  uint32_t unconvertible = 0;
};

/// Append every record of another table (the records it has when the
/// append starts): fields matched by name (any case) and converted to the
/// target field's type and width; unmatched target fields stay blank.
/// Returns the number of records added; `counts`, when given, adds up what
/// the conversions did. The text forms are read the same way.
uint32_t AppendFromTable(WorkArea& target, const std::string& source, int32_t today,
                         AppendCounts* counts = nullptr);
uint32_t AppendFromSdf(WorkArea& target, const std::string& source, AppendCounts* counts = nullptr);
uint32_t AppendFromDelimited(WorkArea& target, const std::string& source,
                             AppendCounts* counts = nullptr);

/// Writes the records of `source` (all, deleted ones with their mark,
/// whatever its order and filter) to a new table in ascending order of
/// `field` (numbers by value, others by stored bytes; equal values keep
/// record order). Holds the field's bytes of every record in memory, not
/// the records. Throws RunError(kDatabase) when the field does not exist
/// or is a memo.
void SortToTable(WorkArea& source, const std::string& field, const std::string& target,
                 int32_t today);

/// Structure tables: one record per field with FIELD_NAME C10, FIELD_TYPE
/// C1, FIELD_LEN N3, FIELD_DEC N3 (a character field longer than 255 keeps
/// the high byte of its length in FIELD_DEC, as the header does).
void CreateStructureTable(const std::string& path, int32_t today);
/// A structure table holding the fields of `source`.
void WriteStructure(WorkArea& source, const std::string& path, int32_t today);
/// The fields listed in a structure table.
std::vector<FieldDef> ReadStructure(const std::string& path, int32_t today);
/// Creates a table from the fields listed in a structure table.
void CreateFromStructure(const std::string& target, const std::string& structure, int32_t today);

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_TRANSFER_H_
