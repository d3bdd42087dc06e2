// Placeholder until the configuration editor lands.
#include "app/config/config.h"

namespace varn::app {

void CONFIG(Session&) {}
bool PCONFIG(Session&, int) { return false; }

}  // namespace varn::app
