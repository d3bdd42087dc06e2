// The classic key codes every screen of the program is written against.
//
// Plain characters are their byte value (32..255); control keys and the
// extended keys have the fixed codes below. The terminal backend decodes its
// escape sequences into these codes, and the mouse translation produces them
// too, so nothing above the console ever sees a terminal's own key numbers.
#ifndef VARN_PLATFORM_TERM_KEYS_H_
#define VARN_PLATFORM_TERM_KEYS_H_

#include <string>

namespace varn::term {

namespace key {
inline constexpr int kNone = 0;  // a wait that timed out
inline constexpr int kCtrlA = 1;
inline constexpr int kHome = 1;
inline constexpr int kCtrlRight = 2;
inline constexpr int kPgDn = 3;
inline constexpr int kRight = 4;
inline constexpr int kUp = 5;
inline constexpr int kEnd = 6;
inline constexpr int kDel = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kCtrlEnter = 10;
inline constexpr int kCtrlN = 14;
inline constexpr int kCtrlT = 20;
inline constexpr int kEnter = 13;
inline constexpr int kPgUp = 18;
inline constexpr int kLeft = 19;
inline constexpr int kCtrlU = 21;
inline constexpr int kIns = 22;
inline constexpr int kCtrlW = 23;
inline constexpr int kCtrlEnd = 23;
inline constexpr int kDown = 24;
inline constexpr int kCtrlY = 25;
inline constexpr int kCtrlLeft = 26;
inline constexpr int kEsc = 27;
inline constexpr int kF1 = 28;
inline constexpr int kCtrlHome = 29;
inline constexpr int kCtrlPgDn = 30;
inline constexpr int kCtrlPgUp = 31;
inline constexpr int kShiftTab = 271;
// F2..F10 are -1..-9.
inline constexpr int kF2 = -1;
inline constexpr int kF3 = -2;
inline constexpr int kF4 = -3;
inline constexpr int kF5 = -4;
inline constexpr int kF6 = -5;
inline constexpr int kF7 = -6;
inline constexpr int kF8 = -7;
inline constexpr int kF9 = -8;
inline constexpr int kF10 = -9;
inline constexpr int kCtrlF1 = -20;
inline constexpr int kAltF1 = -30;
// Alt-letters as the classic table numbers them (scan-code order, not A..Z).
inline constexpr int kAltQ = 272;
inline constexpr int kAltW = 273;
inline constexpr int kAltE = 274;
inline constexpr int kAltR = 275;
inline constexpr int kAltT = 276;
inline constexpr int kAltY = 277;
inline constexpr int kAltU = 278;
inline constexpr int kAltI = 279;
inline constexpr int kAltO = 280;
inline constexpr int kAltP = 281;
inline constexpr int kAltA = 286;
inline constexpr int kAltS = 287;
inline constexpr int kAltD = 288;
inline constexpr int kAltF = 289;
inline constexpr int kAltG = 290;
inline constexpr int kAltH = 291;
inline constexpr int kAltJ = 292;
inline constexpr int kAltK = 293;
inline constexpr int kAltL = 294;
inline constexpr int kAltZ = 300;
inline constexpr int kAltX = 301;
inline constexpr int kAltC = 302;
inline constexpr int kAltV = 303;
inline constexpr int kAltB = 304;
inline constexpr int kAltN = 305;
inline constexpr int kAltM = 306;
}  // namespace key

/// The Alt code of a letter ('a'..'z' or 'A'..'Z'); 0 for anything else.
int AltKeyOf(char letter);
/// The letter of an Alt code ('A'..'Z'); 0 when `code` is no Alt-letter.
char LetterOfAltKey(int code);
/// Function key Fn (1..10) as its classic code.
int FunctionKey(int n);
enum class FnModifier { kNone, kShift, kCtrl, kAlt };
/// Function key Fn (1..12) held with a modifier, in the classic numbering:
/// Shift-F1..F10 -10..-19, Ctrl -20..-29, Alt -30..-39; F11/F12 -40/-41,
/// Shift -42/-43, Ctrl -44/-45, Alt -46/-47. 0 for any other n.
int FunctionKey(int n, FnModifier modifier);
/// A readable name for a code, for tests and the key-test screen ("F1", "Alt-P", "'a'").
std::string KeyName(int code);

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_KEYS_H_
