// The configuration editor.
#ifndef VARN_APP_CONFIG_CONFIG_H_
#define VARN_APP_CONFIG_CONFIG_H_

#include "app/base/session.h"

namespace varn::app {

/// Entry from the main menu: the menu of the 33 configuration pages.
void CONFIG(Session& s);
/// One configuration page (1..33); returns true when it was accepted.
bool PCONFIG(Session& s, int page);

}  // namespace varn::app

#endif  // VARN_APP_CONFIG_CONFIG_H_
