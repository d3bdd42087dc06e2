// Placeholders until the shell procedures land.
#include "app/shell/helpers.h"
#include "app/shell/program.h"

namespace varn::app {

int VARNMEM(Session&, const std::vector<std::string>&) { return 0; }

}  // namespace varn::app
