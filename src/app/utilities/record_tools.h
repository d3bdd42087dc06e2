// The record tools of the utilities menu: they reach every record of any
// table, the member file included, while other stations work on it.
#ifndef VARN_APP_UTILITIES_RECORD_TOOLS_H_
#define VARN_APP_UTILITIES_RECORD_TOOLS_H_

#include <optional>
#include <string>
#include <string_view>

#include "app/shell/session.h"

namespace varn::app {

/// Browses and edits a table.
void BROWSEIT(Session& s);
/// The table browse's key procedure (0 close, 1 go on, 2 re-read).
int DBFUNCT(Session& s, int mode, int column);
/// Marks the records that meet a condition deleted (`recall`: unmarks the
/// marked ones).
void FDELETE(Session& s, bool recall = false);
inline void FRECALL(Session& s) { FDELETE(s, true); }
/// Copies records of a table to a table, an SDF or DELIMITED file, or its
/// structure to an empty table.
void FCOPY2(Session& s);
/// Appends the records of a table, an SDF or a DELIMITED file to a table.
void FAPPEND(Session& s);
/// Lists chosen fields of the records that meet a condition to the screen,
/// the printer or a text file.
void PROCLIST(Session& s);
/// Builds an index file of a table on a typed key.
void FINDEX(Session& s);
/// Sorts a table into a new table on one of its fields.
void FSORT(Session& s);

/// The field-name banner of the selected table.
void FieldBanner(Session& s);
/// The condition entry: `label` at (row, col) in the current colour and an
/// 80-character entry shown `window` wide, checked by FILT. The condition
/// typed (trimmed, possibly empty); nullopt on Esc.
std::optional<std::string> AskCondition(Session& s, int row, int col, std::string_view label,
                                        int window);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_RECORD_TOOLS_H_
