// Light-bar menus: prompts placed on the screen, one of them highlighted,
// chosen with the arrows and Enter or at once by the first character of a
// prompt. Esc gives 0. Y/N questions are two-prompt menus.
//
// Keys come through Console::WaitKey, so the type-ahead answers first (a
// queued "3" chooses prompt 3, a queued Down moves the bar before the
// operator sees it) and key bindings such as F1 run while the menu waits.
#ifndef VARN_PLATFORM_UI_MENU_H_
#define VARN_PLATFORM_UI_MENU_H_

#include <string>
#include <vector>

#include "platform/term/console.h"

namespace varn::ui {

struct MenuPrompt {
  int row = 0;
  int col = 0;
  std::string text;     ///< CP437 bytes
  std::string message;  ///< shown on the message row while highlighted; may be empty
};

/// The behaviour every menu of the program shares; the application sets it
/// once at start-up and changes it where its screens need to.
struct MenuSettings {
  /// Up on the first prompt goes to the last and Down on the last to the
  /// first; without wrap the bar stops at the ends.
  bool wrap = false;
  /// Row for the prompts' messages; -1 shows no messages.
  int message_row = 24;
  /// Messages centred on the message row instead of starting at column 0.
  bool center_messages = false;
};

struct MenuOptions {
  /// The highlighted prompt at entry (1-based); below 1 starts on the first,
  /// beyond the last on the last.
  int start = 1;
  /// The variable the menu answers into, shown to key bindings (help) as
  /// the variable being read; empty leaves the current one.
  std::string variable;
  /// Names the wait for key bindings; empty leaves the caller's procedure.
  std::string wait_name;
};

/// Shows the prompts (standard colour, the bar in the enhanced colour) and
/// returns the chosen prompt's number, or 0 on Esc. Enter, PgUp and PgDn
/// choose the highlighted prompt; Up/Left and Down/Right move the bar;
/// Home and End go to the first and last prompt; a character key chooses
/// the first prompt whose first non-blank character matches it (letters
/// compared without case); other keys are ignored. The chosen prompt stays
/// highlighted and its message stays on the message row. No prompts: 0.
int MenuTo(term::Console& console, const std::vector<MenuPrompt>& prompts,
           const MenuSettings& settings, const MenuOptions& options = {});

/// Answers of a Y/N question.
enum class YesNo { kEscape, kYes, kNo };

/// Offers the prompts "Y" at (row, yes_col) and "N" at (row, no_col), the
/// bar starting on Y when `start_yes`. Typing Y or N (either case) answers
/// at once.
YesNo AskYesNo(term::Console& console, int row, int yes_col, int no_col, bool start_yes,
               const MenuSettings& settings, const MenuOptions& options = {});

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_MENU_H_
