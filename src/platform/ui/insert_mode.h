// Insert or overwrite: one switch for every entry field and the text
// editor, because the operator expects Ins to stay as set from one screen
// to the next (the status line shows it with "<INSERT ON>").
#ifndef VARN_PLATFORM_UI_INSERT_MODE_H_
#define VARN_PLATFORM_UI_INSERT_MODE_H_

namespace varn::ui {

bool InsertMode();
/// Sets the mode; returns the previous one.
bool SetInsertMode(bool on);
/// The switch itself, for widgets that take a pointer to the program's
/// insert mode (the text editor's options).
bool* InsertModeSwitch();
/// Switches the mode over; returns the new one.
inline bool ToggleInsertMode() { return !SetInsertMode(!InsertMode()); }

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_INSERT_MODE_H_
