// Placeholders until help lands.
#include "app/help/help.h"

namespace varn::app {

void VARNHELP(Session&, const std::string&, int, const std::string&) {}
void SHOWDOC(Session&) {}
void BindHelpKey(Session&) {}

}  // namespace varn::app
