// Small screen pieces the member and record screens share: UTF-8 source
// texts as screen bytes, and the lower panel of the member actions.
#ifndef VARN_APP_RECORDS_SCREEN_BITS_H_
#define VARN_APP_RECORDS_SCREEN_BITS_H_

#include <string>
#include <string_view>

#include "app/base/session.h"

namespace varn::app::member_screen {

/// UTF-8 source text (box and block characters) as screen bytes.
std::string Cp(std::string_view utf8);
/// Writes at (row, col) in the colour named by a colour variable and leaves
/// that colour set.
void SayIn(Session& s, std::string_view colour, int row, int col, std::string_view utf8);
/// Writes text centred on a row: column (80 - length) / 2.
void Centre(Session& s, std::string_view utf8, int row);

/// The lower panel of the member actions: rows 9 to 18 cleared in BLUE, the
/// help rows 20 to 22 in INVERSE1 with `help` on row 20 and its `key` written
/// again in INVERSE at `key_col`. Returns the colour that was set before.
std::string DrawActionPanel(Session& s, std::string_view help, int key_col, std::string_view key);

}  // namespace varn::app::member_screen

#endif  // VARN_APP_RECORDS_SCREEN_BITS_H_
