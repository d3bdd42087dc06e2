// Numbers as text, the classic way: STR() and VAL().
//
// STR is also the first step of TRANSFORM with numeric pictures, of numeric
// index keys and of numeric fields written to DBF and SDF files, so it lives
// here on its own.
#ifndef VARN_PLATFORM_EXPR_NUMBER_TEXT_H_
#define VARN_PLATFORM_EXPR_NUMBER_TEXT_H_

#include <string>
#include <string_view>

#include "platform/expr/value.h"

namespace varn::expr {

/// Rounds half away from zero at `decimals` places, absorbing the binary
/// artefacts of decimal fractions (12.345 rounds to 12.35, 2.5 to 3).
double RoundHalfAway(double number, int decimals);

/// STR(number, width, decimals) into *out (replacing its content):
/// right-aligned in exactly `width` characters, "-" right before the first
/// digit, rounded half away from zero; a number that does not fit (sign
/// included) gives `width` asterisks; a negative that rounds to zero loses
/// its sign. width < 1 means 10; width 1 ignores the decimals; negative
/// decimals mean 0.
void FormatStr(double number, int width, int decimals, std::string* out);
std::string FormatStr(double number, int width, int decimals);

/// STR(value) with the width and decimals the value carries.
/// REQUIRES: value.IsNumeric().
void FormatStr(const Value& value, std::string* out);

/// VAL(text): skips leading blanks, takes an optional sign, digits and one
/// "." with digits, and stops at the first other character. No exponent, no
/// comma decimals; anything else gives 0. The width and decimals come from
/// the text ("12.50" has width 5 and 2 decimals).
Value ParseVal(std::string_view text);

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_NUMBER_TEXT_H_
