// Context help on F1 and the manual viewer.
//
// F1 is bound to VARNHELP for the whole run. Help shows a fixed page of
// movement keys inside a browse, a text editor or a pick list, then the
// operators' own text for the place (module, calling procedure, variable)
// from the help table, editable. While that editor runs F1 opens the
// manual viewer instead; while the viewer runs F1 is its own key help. So
// help is re-entrant only through the manual, never into itself.
#ifndef VARN_APP_HELP_HELP_H_
#define VARN_APP_HELP_HELP_H_

#include <string>

#include "app/base/session.h"

namespace varn::app {

/// The help for a waiting procedure, its line (not used) and the variable
/// being read. Leaves the screen, colour, cursor and selected work area as
/// they were; the help table may have gained an empty record for a new key
/// or a saved text.
void VARNHELP(Session& s, const std::string& callprg, int line, const std::string& variable);
/// Key procedure of the help text editor: shows "line/column" on row 22 and
/// lets the editor handle every key itself (answers 0).
int HELP_UDF(Session& s, int mode, int line, int column);
/// The manual viewer over trimmed D_MODULE + ".DOC" in the current
/// directory. On leaving it queues Left and Right so the help editor redraws,
/// or Esc when the help record's stored text is empty, so the editor closes
/// as well; and binds F1 to itself again.
void SHOWDOC(Session& s);
/// Binds F1 to VARNHELP, with the waiting procedure and variable the
/// keyboard reports.
void BindHelpKey(Session& s);

/// Writes the manual built into the program (code page 437, CR LF) as
/// trimmed D_MODULE + ".DOC" ("VARNMEM.DOC" when D_MODULE is not set yet)
/// into the current directory when no such file is there. An existing file
/// is left alone. Returns false when the file was missing and could not be
/// written.
bool InstallManual(Session& s);
/// The built-in manual as the file holds it: code page 437, CR LF.
std::string ManualFileBytes();

}  // namespace varn::app

#endif  // VARN_APP_HELP_HELP_H_
