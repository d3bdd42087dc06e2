// Key scripts: the keys a headless run types, written as text.
//
//   # a comment to the end of the line
//   "Smith" Enter          quoted text types each character
//   F2 Ctrl-PgDn Alt-P     keys by name (case does not matter)
//   -20 281                a bare number is a key code
//   timeout                the next wait with a time-out times out
//
// Names: Enter Esc Tab ShiftTab Backspace Space Ins Del Home End PgUp PgDn
// Up Down Left Right, F1..F12, Shift-/Ctrl-/Alt-F1..F12, Ctrl-Home Ctrl-End
// Ctrl-PgUp Ctrl-PgDn Ctrl-Left Ctrl-Right, Ctrl-A..Ctrl-Z, Alt-A..Alt-Z.
// Inside quotes \" is a quote and \\ a backslash.
#ifndef VARN_PLATFORM_TERM_KEY_SCRIPT_H_
#define VARN_PLATFORM_TERM_KEY_SCRIPT_H_

#include <string>
#include <string_view>
#include <vector>

namespace varn::term {

/// The code of a key name ("Ctrl-F1" -> -20); 0 when it names no key.
int KeyCodeOfName(std::string_view name);

/// Parses a script into key codes, HeadlessBackend::kTimeOut standing for
/// "timeout". Returns false with `*error` naming the line and the token on
/// anything it does not know.
bool ParseKeyScript(std::string_view text, std::vector<int>* keys, std::string* error);

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_KEY_SCRIPT_H_
