// The table-utilities menu of the main menu.
#ifndef VARN_APP_UTILITIES_MISC_H_
#define VARN_APP_UTILITIES_MISC_H_

#include "app/base/session.h"
#include "platform/term/screen.h"

namespace varn::app {

/// Entry from the main menu. `first_screen` is the screen the program
/// started on, which EXIT TO DOS restores.
void MISC(Session& s, const term::SavedRegion& first_screen);
/// Runs entry `entry` (1 to 18) of the menu.
void BKDOOR(Session& s, int entry, const term::SavedRegion& first_screen);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_MISC_H_
