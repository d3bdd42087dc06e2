// The program: start-up, main screen, main menu, quit confirmation and the
// recovery path after an unwinding error.
#ifndef VARN_APP_SHELL_PROGRAM_H_
#define VARN_APP_SHELL_PROGRAM_H_

#include <string>
#include <vector>

#include "app/shell/session.h"

namespace varn::app {

/// Runs the program with up to four command-line words; returns the exit status.
int VARNMEM(Session& s, const std::vector<std::string>& words);

}  // namespace varn::app

#endif  // VARN_APP_SHELL_PROGRAM_H_
