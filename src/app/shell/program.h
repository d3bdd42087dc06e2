// The program: start-up, main screen, main menu, quit confirmation and the
// recovery path after an unwinding error.
#ifndef VARN_APP_SHELL_PROGRAM_H_
#define VARN_APP_SHELL_PROGRAM_H_

#include <string>
#include <vector>

#include "app/shell/session.h"

namespace varn::app {

/// Thrown to end the program at once from anywhere below VARNMEM (Q in the
/// printer-error line, "out of memory", "multiple errors", a tool that
/// leaves to the operating system). VARNMEM returns `status`; `message`,
/// when not empty, is what the operator must still be told after the
/// screen is gone: with status 0 the program's own last line, written as it
/// stands; otherwise why it stopped.
struct EndProgram {
  int status = 0;
  std::string message;
};

/// Runs the program with up to four command-line words; returns the exit
/// status. The first word containing INDEX (any case) rebuilds every index
/// and ends; four words force the monochrome colours. When the program ends
/// with something the operator must still read after the screen is gone
/// ("multiple errors"), it is put into `farewell`.
int VARNMEM(Session& s, const std::vector<std::string>& words, std::string* farewell = nullptr);

/// The main screen: title, block letters, the static menu box, the
/// record-count box and this month's calendar with today in WHITE.
void HEADSCRN(Session& s);
/// The splash shown once per run.
void LOGO(Session& s);
/// Opens the member table in work area 1 and shows its record count in the
/// main screen's box; nothing when it cannot be opened.
void D_STATS(Session& s);
/// The quit confirmation. Returns normally when the operator declines;
/// on Y it restores `first_screen`, closes everything and throws
/// EndProgram{0}.
void F_EXIT(Session& s, const term::SavedRegion& first_screen);

/// Mouse-to-keystroke translation on and off (a terminal without a mouse is
/// not an error).
bool M_SET_ON(Session& s);
bool M_SET_OFF(Session& s);

/// The digits of the five main-menu prompts, their texts and messages.
struct MainMenuItem {
  int row;
  const char* prompt;
  const char* message;
};
extern const MainMenuItem kMainMenu[5];

}  // namespace varn::app

#endif  // VARN_APP_SHELL_PROGRAM_H_
