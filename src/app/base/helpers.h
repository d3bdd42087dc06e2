// Helpers shared by every screen and report: centred text, the status line
// of browses, tones, insert-mode indicator, entry-ending keys, key tests,
// the generic browse key procedure, file tests, printer selection and the
// length of a month.
#ifndef VARN_APP_BASE_HELPERS_H_
#define VARN_APP_BASE_HELPERS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "app/base/session.h"

namespace varn::app {

/// Writes text centred on a screen row: column (80 - length) / 2.
void CENTER1(Session& s, std::string_view text, int row);
/// Prints text centred on the printer line current + offset, page width wide.
void PCENTER1(Session& s, std::string_view text, int offset, int page_width);
/// Pads with blanks or cuts to exactly `length`.
std::string PAD(std::string_view text, int length);
std::string ALLTRIM(std::string_view text);
/// The text without its trailing blanks.
std::string RTRIM(std::string_view text);
std::string UPPER(std::string_view text);
/// One tone: Hz and ticks of 1/18.2 s.
void TTONE(Session& s, double hz, double ticks);
void SHOW_INS2(Session& s);
void TOG_INS2(Session& s);
/// Status line of a browse over the selected table (row 24).
void STATLINE2(Session& s);
/// Key procedure of the memo editor that shows line/column; answers default.
int FILE_UDF(Session& s, int mode, int line, int col);
/// Ends the active entry screen at once (a key binding).
void CLEAR_GETS(Session& s);
void XKEY_CLEAR(Session& s);
void XKEY_NORM(Session& s);
/// 1 for F1, 2..8 for F2..F8, 8..2 for 249..255, else 0 (reads KEYSTROKE).
int MENU_KEY(Session& s);
bool ISDATA(int key);
/// Takes one key without waiting; false when it is Esc.
bool KILL_FRM(Session& s);
int64_t FILESZ(std::string_view file);
int32_t FIL_DATE(std::string_view file);
/// Reads the variable THEDB.
bool OKFILE(Session& s);
bool ISDBF(std::string_view file);
bool ISDIR(std::string_view path);
/// "1".."3": LPT1..3; empty: back to the default printer; else a file.
void _SETPRNT(Session& s, std::string_view port_or_file);
/// Days of the date's month; -1 for an empty date.
int LASTDAY(int32_t date);

/// Mouse-to-keystroke translation on and off (a terminal without a mouse is
/// not an error).
bool M_SET_ON(Session& s);
bool M_SET_OFF(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_BASE_HELPERS_H_
