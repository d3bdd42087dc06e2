#include "platform/expr/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace varn::expr {

namespace {

constexpr double kPow10[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                             1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
constexpr int kMaxExactDecimals = 15;
// Scaled magnitudes below this are whole numbers a double holds exactly.
constexpr double kExactLimit = 9e15;

// |number| * 10^decimals rounded half away from zero. Decimal fractions such
// as 12.345 are stored a hair below the half (1234.4999999999998 after
// scaling); a half that is missed only by such an artefact still rounds up.
// Returns false when the scaled value is beyond exact integer range.
bool ScaledMagnitude(double number, int decimals, double* scaled) {
  double x = std::fabs(number) * kPow10[decimals];
  if (!(x < kExactLimit)) return false;
  double whole = std::floor(x);
  double frac = x - whole;
  if (frac + x * 4e-15 >= 0.5) whole += 1;
  *scaled = whole;
  return true;
}

}  // namespace

double RoundHalfAway(double number, int decimals) {
  if (!std::isfinite(number) || decimals > kMaxExactDecimals) return number;
  if (decimals < 0) {
    double p = kPow10[std::min(-decimals, 17)];
    double r = RoundHalfAway(number / p, 0);
    return r * p;
  }
  double scaled;
  if (!ScaledMagnitude(number, decimals, &scaled)) return number;
  double r = scaled / kPow10[decimals];
  return number < 0 && r != 0 ? -r : r;
}

void FormatStr(double number, int width, int decimals, std::string* out) {
  if (width < 1) width = 10;
  if (decimals < 0) decimals = 0;
  if (width == 1) decimals = 0;
  if (decimals > kMaxExactDecimals) decimals = kMaxExactDecimals;
  out->clear();
  if (!std::isfinite(number)) {
    out->assign(width, '*');
    return;
  }
  double scaled;
  char digits[400];
  int len = 0;
  bool negative = false;
  if (ScaledMagnitude(number, decimals, &scaled)) {
    uint64_t n = static_cast<uint64_t>(scaled);
    negative = number < 0 && n != 0;
    char rev[32];
    int r = 0;
    do {
      rev[r++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (r <= decimals) rev[r++] = '0';  // at least one integer digit
    if (negative) digits[len++] = '-';
    for (int i = r - 1; i >= 0; --i) {
      if (i == decimals - 1) digits[len++] = '.';
      digits[len++] = rev[i];
    }
  } else {
    // Too large for exact integer scaling: its decimals are noise anyway.
    len = std::snprintf(digits, sizeof digits, "%.*f", decimals, number);
    if (len < 0 || len >= static_cast<int>(sizeof digits)) len = width + 1;
  }
  if (len > width) {
    out->assign(width, '*');
    return;
  }
  out->assign(width - len, ' ');
  out->append(digits, len);
}

std::string FormatStr(double number, int width, int decimals) {
  std::string out;
  FormatStr(number, width, decimals, &out);
  return out;
}

void FormatStr(const Value& value, std::string* out) {
  FormatStr(value.number(), value.width(), value.decimals(), out);
}

Value ParseVal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  int sign_width = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    sign_width = 1;
    ++i;
  }
  std::string number(negative ? "-" : "");
  int int_digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number += text[i++];
    ++int_digits;
  }
  int decimals = 0;
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      number += text[i++];
      ++decimals;
    }
  }
  if (int_digits == 0 && decimals == 0) return Value::Number(0);
  double value = std::strtod(number.c_str(), nullptr);
  int int_width = sign_width + std::max(int_digits, 1);
  return Value::Number(value, int_width + (decimals > 0 ? decimals + 1 : 0), decimals);
}

}  // namespace varn::expr
