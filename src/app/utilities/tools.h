// The tools of the utilities menu that this version has. Each runs on a
// screen the menu has saved and restores nothing itself beyond its own
// boxes; the menu closes every table after it.
#ifndef VARN_APP_UTILITIES_TOOLS_H_
#define VARN_APP_UTILITIES_TOOLS_H_

#include "app/base/session.h"
#include "platform/term/screen.h"

namespace varn::app {

/// Erases one file of the current directory, after asking.
void FERASE(Session& s);
/// Ends the program at once; `first_screen` is the screen the program
/// started on. Throws EndProgram{0}.
[[noreturn]] void FEXIT(Session& s, const term::SavedRegion& first_screen);
/// Runs an operating-system command.
void FRUN(Session& s);
/// Shows a text file on the screen or sends it to the printer.
void FTYPE(Session& s);
/// Edits a text file of the current directory.
void FEDIT(Session& s);
/// Removes the records marked deleted from a table (`zap`: every record).
void FPACK(Session& s, bool zap);
/// Creates a table from a field list.
void FMAKEDB(Session& s);
/// Changes a table's structure, keeping its data.
void FMODYDB(Session& s);

/// A small box of the tools: `rect` cleared and framed single in `colour`,
/// with "KRV LAB" at (label_row, label_col) unless label_row is negative.
void ToolBox(Session& s, const char* colour, const term::Rect& rect, int label_row, int label_col);
/// A one-letter Y/N answer after `question` at (row, col), starting on N.
/// True only for Y.
bool AskYN(Session& s, int row, int col, std::string_view question);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_TOOLS_H_
