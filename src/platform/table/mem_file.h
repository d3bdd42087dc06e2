// Memory-variable files: variables saved by name pattern and loaded back.
//
// A file is a sequence of variables, each a 32-byte header and its value,
// ended by one 0x1A byte:
//   OFFSET SIZE MEANING
//   0      11   name, upper case, at most 10 characters, NUL padded
//   11     1    type with the high bit set: 0xC3 C, 0xCE N, 0xC4 D, 0xCC L
//   12     4    reserved (0; other writers leave anything here)
//   16     1    C: low byte of the length (text + one NUL); N: display width;
//               D and L: 1
//   17     1    C: high byte of the length; N: decimals; D and L: 0
//   18     14   reserved
// Values: C the text and a NUL; N an IEEE double (little-endian); D the same
// holding the Julian day number (0 = empty date); L one byte, 1 = true.
#ifndef VARN_PLATFORM_TABLE_MEM_FILE_H_
#define VARN_PLATFORM_TABLE_MEM_FILE_H_

#include <string>
#include <string_view>

#include "platform/expr/variables.h"

namespace varn::table {

/// Writes every variable whose name matches `pattern` ("D_*", "INVOICE") to
/// `path` (".MEM" added without an extension), replacing the file as a
/// whole (ReplaceWholeFile): a crash or another station saving at the same
/// time leaves the old file or a new one, never half of each.
/// Memo texts are saved as character values; NIL variables are skipped.
/// Returns how many were written. Throws RunError(kOpen) when it cannot.
int SaveMemFile(const expr::VariableStore& variables, const std::string& path,
                std::string_view pattern);

/// Reads a file and creates or overwrites each of its variables; others are
/// left as they are. The whole file is checked before anything changes:
/// RunError(kOpen) when it cannot be read, RunError(kDatabase) naming it when
/// it is damaged. Returns how many variables were loaded.
int LoadMemFile(expr::VariableStore& variables, const std::string& path);

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_MEM_FILE_H_
