// Form letters: letters written in the text editor and merged with the
// chosen members when printed.
#ifndef VARN_APP_LABELS_LETTERS_H_
#define VARN_APP_LABELS_LETTERS_H_

#include <string>
#include <string_view>

#include "app/base/session.h"

namespace varn::app {

/// The form-letter menu of the report menu.
void FORMLETT(Session& s);

// The menu's entries. `name` is the letter name the menu remembers between
// them (blank at entry); each may change it.

/// Creates a letter from the template and opens it in the editor.
void MAKLETT(Session& s, std::string* name);
/// Edits an existing letter.
void MODLETT(Session& s, std::string* name);
/// Prints a letter for the chosen members.
void PRNLETT(Session& s, std::string* name);
/// F3 in the letter editor: the field names of the selected table.
void F_SHOWF(Session& s);

/// A letter name: one to eight letters, digits, "_" or "-".
bool LetterNameAllowed(std::string_view name);
/// The letter file of `name` in D_LETLOC: "<D_LETLOC>NAME.LET".
std::string LetterPath(Session& s, std::string_view name);
/// The largest letter that is edited or printed.
inline constexpr int64_t kLetterLimit = 18000;

}  // namespace varn::app

#endif  // VARN_APP_LABELS_LETTERS_H_
