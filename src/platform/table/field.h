// Field descriptions and the text forms values take inside a record.
#ifndef VARN_PLATFORM_TABLE_FIELD_H_
#define VARN_PLATFORM_TABLE_FIELD_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varn::table {

/// One column as the caller asks for it: type 'C', 'N', 'D', 'L' or 'M'.
/// D, L and M have fixed lengths (8, 1, 10); whatever is passed is replaced.
struct FieldDef {
  std::string name;
  char type = 'C';
  int len = 0;
  int dec = 0;
};

/// A column of an open table: its definition plus where it sits in a record
/// (offset 0 is the deletion flag, so the first field starts at 1).
struct FieldInfo : FieldDef {
  int offset = 0;
};

/// Checks and normalises a field list for a new table (upper-case names,
/// fixed lengths); throws RunError(kDatabase) naming the fault and `file`.
std::vector<FieldDef> NormalizeFields(const std::vector<FieldDef>& fields, const std::string& file);

/// Right-aligned decimal text of exactly `len` bytes with `dec` decimals,
/// rounded half away from zero; all '*' when the number does not fit.
std::string FormatNumber(double value, int len, int dec);
/// Writes FormatNumber into `out` (len bytes) without allocating.
void FormatNumberInto(double value, int len, int dec, char* out);
/// Value of numeric text: leading blanks, optional sign, digits and one '.'.
/// Blank or unreadable text gives 0.
double ParseNumber(std::string_view text);

/// Field bytes of a date ("YYYYMMDD", 8 blanks for 0) and back (0 for blank
/// or impossible dates).
void FormatDateInto(int32_t jdn, char* out);
int32_t ParseDate(std::string_view text);

/// T, t, Y and y are true; anything else (F, blank) is false.
inline bool ParseLogical(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

/// Case-insensitive comparison of ASCII names.
bool NameEquals(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view s);

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_FIELD_H_
