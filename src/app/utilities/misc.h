// The table-utilities menu of the main menu.
#ifndef VARN_APP_UTILITIES_MISC_H_
#define VARN_APP_UTILITIES_MISC_H_

#include "app/shell/session.h"

namespace varn::app {

/// Entry from the main menu.
void MISC(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_MISC_H_
