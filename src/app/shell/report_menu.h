// The report menu of the main menu.
#ifndef VARN_APP_SHELL_REPORT_MENU_H_
#define VARN_APP_SHELL_REPORT_MENU_H_

#include "app/base/session.h"

namespace varn::app {

/// Entry from the main menu.
void REPORTS(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_SHELL_REPORT_MENU_H_
