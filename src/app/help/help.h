// Context help on F1 and the manual viewer.
#ifndef VARN_APP_HELP_HELP_H_
#define VARN_APP_HELP_HELP_H_

#include <string>

#include "app/shell/session.h"

namespace varn::app {

/// The help for a waiting procedure, its line and the variable being read.
void VARNHELP(Session& s, const std::string& callprg, int line, const std::string& variable);
/// The manual viewer over D_MODULE + ".DOC".
void SHOWDOC(Session& s);
/// Binds F1 to VARNHELP for the whole run.
void BindHelpKey(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_HELP_HELP_H_
