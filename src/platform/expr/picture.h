// Pictures: how a value is shown (TRANSFORM, and the display of entry fields).
//
// A picture is an optional function part ("@" and letters, up to the first
// blank) followed by an optional template. Functions: ! upper case, K clear
// on first key (entry only), S<n> scroll in an n-wide window (entry only;
// formatting returns the full text), R insert template literals, Z blank
// when zero, B left-justify numbers, ( negatives in parentheses, E European
// (dd/mm/yy dates, "," and "." swapped in numbers). Template characters:
// 9 # digit positions, $ * digit positions that fill leading blanks with
// themselves, "." the decimal point, "," a thousands separator, X any
// character, ! any character in upper case, A N L Y letter / alphanumeric /
// logical positions (Y shows a logical as Y or N); anything else is a
// literal.
#ifndef VARN_PLATFORM_EXPR_PICTURE_H_
#define VARN_PLATFORM_EXPR_PICTURE_H_

#include <string>
#include <string_view>

#include "platform/expr/value.h"

namespace varn::expr {

struct Picture {
  bool upper = false;            ///< @!
  bool clear_on_key = false;     ///< @K
  bool insert_literals = false;  ///< @R
  bool blank_zero = false;       ///< @Z
  bool left_justify = false;     ///< @B
  bool parentheses = false;      ///< @(
  bool european = false;         ///< @E
  int scroll_width = 0;          ///< @S<n>; 0 = none
  std::string mask;              ///< the template, possibly empty
};

/// Splits a picture text into functions and template. Unknown function
/// letters are ignored; "@S" without digits gives scroll_width 0.
Picture ParsePicture(std::string_view text);

/// True for template characters that take a character of the value
/// (9 # $ * X ! A N L Y); false for literals, "." and ",".
bool IsMaskPosition(char c);

/// Whether `typed` may be entered at a template position, and the
/// character stored (upper-cased for "!" or when `upper`). For entry forms.
bool AcceptMaskChar(char mask_char, bool upper, char typed, char* stored);

/// TRANSFORM(value, picture) into *out (replacing its content).
/// Character: @! upper-cases; a template maps position by position (X 9 #
/// A N copy, ! upper-cases, literals replace the character at their place,
/// or with @R are inserted) and the result has the template's length.
/// Numeric: the template's digit positions give STR's width and decimals;
/// a number that does not fit shows "*" in every digit position (and every
/// ","); without template STR(value). Date: MM/DD/YY ("  /  /  " when
/// empty). Logical: T/F, or Y/N with a "Y" template. NIL: "".
void Transform(const Value& value, const Picture& picture, std::string* out);
std::string Transform(const Value& value, std::string_view picture);

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_PICTURE_H_
