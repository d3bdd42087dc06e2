/*
 * Converts between letters, function-key numbers and the classic integer key codes, and gives a
 * readable name for a code. AltKeyOf and LetterOfAltKey both work through one 26-entry table in
 * A..Z order, so for letters each undoes the other. FunctionKey works out codes by arithmetic
 * instead of tables. KeyName checks a fixed switch first, then searches the function-key codes by
 * calling FunctionKey, and finally falls back to Alt-letters, control bytes and printable bytes.
 */
#include "platform/term/keys.h"

namespace varn::term {

namespace {
// Alt codes of A..Z in the classic table.
constexpr int kAltCodes[26] = {
    key::kAltA, key::kAltB, key::kAltC, key::kAltD, key::kAltE, key::kAltF, key::kAltG,
    key::kAltH, key::kAltI, key::kAltJ, key::kAltK, key::kAltL, key::kAltM, key::kAltN,
    key::kAltO, key::kAltP, key::kAltQ, key::kAltR, key::kAltS, key::kAltT, key::kAltU,
    key::kAltV, key::kAltW, key::kAltX, key::kAltY, key::kAltZ};
}  // namespace

int AltKeyOf(char letter) {
  if (letter >= 'a' && letter <= 'z') return kAltCodes[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return kAltCodes[letter - 'A'];
  return 0;
}

// A linear search of the 26 entries; the codes themselves are not in letter order.
char LetterOfAltKey(int code) {
  for (int i = 0; i < 26; ++i)
    if (kAltCodes[i] == code) return static_cast<char>('A' + i);
  return 0;
}

int FunctionKey(int n) {
  if (n == 1) return key::kF1;
  // F2..F10 map to -1..-9, so F5 gives 1 - 5 = -4; F1 instead has the positive code 28.
  if (n >= 2 && n <= 10) return 1 - n;
  return 0;
}

int FunctionKey(int n, FnModifier modifier) {
  const int m = static_cast<int>(modifier);
  // F11 and F12 take two codes per modifier, starting at -40: Ctrl-F12 gives -40 - 4 - 1 = -45.
  if (n == 11 || n == 12) return -40 - 2 * m - (n - 11);
  if (n < 1 || n > 10) return 0;
  // Each modifier has a block of ten codes: Alt-F3 gives -30 + 1 - 3 = -32. Calling FunctionKey(n)
  // for m == 0 keeps F1 at 28 instead of 0.
  return m == 0 ? FunctionKey(n) : -10 * m + 1 - n;
}

std::string KeyName(int code) {
  // Codes shared by two constants get the one name listed here, so 1 always names as "Home" and
  // never "Ctrl-A", and 23 shows both meanings.
  switch (code) {
    case key::kNone:
      return "none";
    case key::kEnter:
      return "Enter";
    case key::kEsc:
      return "Esc";
    case key::kF1:
      return "F1";
    case key::kCtrlF1:
      return "Ctrl-F1";
    case key::kAltF1:
      return "Alt-F1";
    case key::kUp:
      return "Up";
    case key::kDown:
      return "Down";
    case key::kLeft:
      return "Left";
    case key::kRight:
      return "Right";
    case key::kPgUp:
      return "PgUp";
    case key::kPgDn:
      return "PgDn";
    case key::kHome:
      return "Home";
    case key::kEnd:
      return "End";
    case key::kCtrlHome:
      return "Ctrl-Home";
    case key::kCtrlEnd:
      return "Ctrl-End/Ctrl-W";
    case key::kCtrlPgUp:
      return "Ctrl-PgUp";
    case key::kCtrlPgDn:
      return "Ctrl-PgDn";
    case key::kIns:
      return "Ins";
    case key::kDel:
      return "Del";
    case key::kBackspace:
      return "Backspace";
    case key::kTab:
      return "Tab";
    case key::kShiftTab:
      return "Shift-Tab";
    default:
      break;
  }
  // Plain F2..F10: -1 gives "F2".
  if (code <= -1 && code >= -9) return "F" + std::to_string(1 - code);
  static constexpr const char* kModifierNames[] = {"", "Shift-", "Ctrl-", "Alt-"};
  // The search covers m 1..3 only; -45 gives "Ctrl-F12". Unmodified F11 and F12 are checked
  // separately below.
  for (int m = 1; m < 4; ++m)
    for (int n = 1; n <= 12; ++n)
      if (FunctionKey(n, static_cast<FnModifier>(m)) == code)
        return kModifierNames[m] + ("F" + std::to_string(n));
  if (code == FunctionKey(11, FnModifier::kNone)) return "F11";
  if (code == FunctionKey(12, FnModifier::kNone)) return "F12";
  if (char l = LetterOfAltKey(code)) return std::string("Alt-") + l;
  // Control codes the switch did not claim: 3 gives '@' + 3, "Ctrl-C".
  if (code > 0 && code < 32) return "Ctrl-" + std::string(1, static_cast<char>('@' + code));
  if (code >= 32 && code < 256) return "'" + std::string(1, static_cast<char>(code)) + "'";
  // Anything else, such as -100, is shown as "#-100".
  return "#" + std::to_string(code);
}

}  // namespace varn::term
