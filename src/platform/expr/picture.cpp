/*
 * Turns picture texts into Picture settings and formats values with them. ParsePicture splits the
 * function letters from the template, and Transform clears the output and dispatches on the
 * value's type. A number is first written by FormatStr at the width and decimals implied by the
 * template's digit positions. That text is then walked over the template, and @E, @Z, @( and @B
 * are applied afterwards in that order. AcceptMaskChar serves entry forms with the same position
 * letters.
 */
#include "platform/expr/picture.h"

#include <algorithm>

#include "platform/expr/number_text.h"
#include "platform/sys/date.h"

namespace varn::expr {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsDigitPosition(char c) { return c == '9' || c == '#' || c == '$' || c == '*'; }

void TransformText(const std::string& src, const Picture& p, std::string* out) {
  // Without a template the source is copied whole, so the result keeps the value's own length.
  if (p.mask.empty()) {
    *out = src;
    if (p.upper)
      for (char& c : *out) c = Upper(c);
    return;
  }
  // si indexes the source; it advances on each position and, without @R, on each literal. Example:
  // "5551234" with "999-9999" gives "555-234 ", because the "-" covers the "1" and the last
  // position runs past the source. With @R it gives "555-1234".
  size_t si = 0;
  for (char m : p.mask) {
    if (IsMaskPosition(m)) {
      char c = si < src.size() ? src[si] : ' ';
      ++si;
      if (m == '!' || p.upper) c = Upper(c);
      out->push_back(c);
    } else {
      // A literal takes the place of the character under it, unless @R
      // inserts it.
      out->push_back(m);
      if (!p.insert_literals) ++si;
    }
  }
}

// Walks a numeric template over the STR text of the number (see header).
void WalkNumberMask(const std::string& digits, const std::string& mask, bool overflow,
                    std::string* out) {
  // The STR text has one character per digit position plus the decimal point, so si advances only
  // on those and on ".". A "," and other literals take no source character. Example: 1234.5 with
  // "9,999.99" walks "1234.50" into "1,234.50".
  size_t si = 0;
  for (char m : mask) {
    if (IsDigitPosition(m)) {
      char c = si < digits.size() ? digits[si] : ' ';
      ++si;
      if (overflow) c = '*';
      if ((m == '$' || m == '*') && c == ' ') c = m;
      out->push_back(c);
    } else if (m == '.') {
      out->push_back('.');
      ++si;
    } else if (m == ',') {
      // After a blank, "$" or "*", a "," repeats that character, so leading fill runs through the
      // separator: 12 with "9,999" gives "   12".
      char prev = out->empty() ? ' ' : out->back();
      if (overflow) {
        out->push_back('*');
      } else if (IsDigit(prev)) {
        out->push_back(',');
      } else if (prev == '-') {
        // Keep the sign next to the digits.
        out->back() = ' ';
        out->push_back('-');
      } else {
        out->push_back(prev);
      }
    } else {
      out->push_back(m);
    }
  }
}

void TransformNumber(const Value& v, const Picture& p, std::string* out) {
  double number = v.number();
  // A number counts as negative only if it does not round to zero at 15 places. With @( its sign
  // is dropped here and shown as parentheses later.
  bool negative = number < 0 && RoundHalfAway(number, 15) != 0;
  if (p.parentheses && negative) number = -number;
  if (p.mask.empty()) {
    FormatStr(number, v.width(), v.decimals(), out);
  } else {
    int int_positions = 0, decimals = 0;
    bool dot = false;
    for (char m : p.mask) {
      if (m == '.' && !dot) {
        dot = true;
      } else if (IsDigitPosition(m)) {
        (dot ? decimals : int_positions)++;
      }
    }
    int width = int_positions + (dot ? decimals + 1 : 0);
    std::string digits;
    // Example: ".99" with 0.25 formats "0.25" at width 4 and drops the zero to give ".25". A value
    // of 1 or more, or a negative, has no leading zero and so shows asterisks.
    if (int_positions == 0 && dot) {
      // No integer position: a fraction shows without its leading zero.
      FormatStr(number, width + 1, decimals, &digits);
      if (digits[0] == '0') {
        digits.erase(0, 1);
      } else {
        digits.assign(width, '*');
      }
    } else {
      FormatStr(number, width, decimals, &digits);
    }
    // FormatStr fills its whole width with "*" when the number does not fit, so the first
    // character tells overflow.
    bool overflow = !digits.empty() && digits[0] == '*';
    WalkNumberMask(digits, p.mask, overflow, out);
  }
  if (p.european) {
    for (char& c : *out) c = c == '.' ? ',' : c == ',' ? '.' : c;
  }
  // This tests the unrounded number and blanks the text at its current length.
  if (p.blank_zero && v.number() == 0) {
    out->assign(out->size(), ' ');
    return;
  }
  if (p.parentheses && negative) {
    // A leading blank becomes "(" so the width is kept; otherwise the text grows by one. The ")"
    // is always appended.
    if (!out->empty() && (*out)[0] == ' ') {
      (*out)[0] = '(';
    } else {
      out->insert(out->begin(), '(');
    }
    out->push_back(')');
  }
  if (p.left_justify) {
    size_t lead = out->find_first_not_of(' ');
    if (lead != std::string::npos && lead > 0) {
      out->erase(0, lead);
      out->append(lead, ' ');
    }
  }
}

}  // namespace

Picture ParsePicture(std::string_view text) {
  Picture p;
  size_t i = 0;
  if (!text.empty() && text[0] == '@') {
    // Function letters run up to the first blank; a text that does not start with "@" is all
    // template.
    for (i = 1; i < text.size() && text[i] != ' '; ++i) {
      switch (Upper(text[i])) {
        case '!':
          p.upper = true;
          break;
        case 'K':
          p.clear_on_key = true;
          break;
        case 'R':
          p.insert_literals = true;
          break;
        case 'Z':
          p.blank_zero = true;
          break;
        case 'B':
          p.left_justify = true;
          break;
        case '(':
          p.parentheses = true;
          break;
        case 'E':
          p.european = true;
          break;
        case 'S': {
          int n = 0;
          // The digits after S are consumed here so the loop does not read them as letters. The n
          // < 10000 test keeps n below 100000.
          while (i + 1 < text.size() && IsDigit(text[i + 1]) && n < 10000) {
            n = n * 10 + (text[++i] - '0');
          }
          p.scroll_width = n;
          break;
        }
        default:
          break;  // other functions do not change the display
      }
    }
    if (i < text.size()) ++i;  // the blank before the template
  }
  p.mask.assign(text.substr(i));
  return p;
}

bool IsMaskPosition(char c) {
  switch (Upper(c)) {
    case '9':
    case '#':
    case '$':
    case '*':
    case 'X':
    case '!':
    case 'A':
    case 'N':
    case 'L':
    case 'Y':
      return true;
    default:
      return false;
  }
}

bool AcceptMaskChar(char mask_char, bool upper, char typed, char* stored) {
  char up = Upper(typed);
  bool letter = up >= 'A' && up <= 'Z';
  bool ok;
  // L, Y and ! force upper case whatever `upper` says, and any other template character rejects
  // every key. A null `stored` makes this a test only.
  switch (Upper(mask_char)) {
    case '9':
    case '$':
    case '*':
      ok = IsDigit(typed);
      break;
    case '#':
      ok = IsDigit(typed) || typed == ' ' || typed == '-' || typed == '+' || typed == '.';
      break;
    case 'A':
      ok = letter;
      break;
    case 'N':
      ok = letter || IsDigit(typed);
      break;
    case 'L':
      ok = up == 'T' || up == 'F' || up == 'Y' || up == 'N';
      upper = true;
      break;
    case 'Y':
      ok = up == 'Y' || up == 'N';
      upper = true;
      break;
    case '!':
      ok = true;
      upper = true;
      break;
    case 'X':
      ok = true;
      break;
    default:
      ok = false;
      break;
  }
  if (ok && stored) *stored = upper ? up : typed;
  return ok;
}

void Transform(const Value& value, const Picture& picture, std::string* out) {
  out->clear();
  switch (value.type()) {
    case Value::Type::kCharacter:
      TransformText(value.text(), picture, out);
      return;
    case Value::Type::kNumeric:
      TransformNumber(value, picture, out);
      return;
    case Value::Type::kDate: {
      *out = sys::ToMdy(value.date());
      // Swapping the first two characters with the fourth and fifth turns MM/DD/YY into DD/MM/YY.
      // The empty date is left as it is.
      if (picture.european && value.date() != 0) {
        std::swap((*out)[0], (*out)[3]);
        std::swap((*out)[1], (*out)[4]);
      }
      return;
    }
    case Value::Type::kLogical: {
      // Only the template's first character chooses between Y/N and T/F.
      bool yes_no = !picture.mask.empty() && Upper(picture.mask[0]) == 'Y';
      out->push_back(value.logical() ? (yes_no ? 'Y' : 'T') : (yes_no ? 'N' : 'F'));
      return;
    }
    case Value::Type::kNil:
      return;
  }
}

std::string Transform(const Value& value, std::string_view picture) {
  std::string out;
  Transform(value, ParsePicture(picture), &out);
  return out;
}

}  // namespace varn::expr
