/*
 * Turns field values into fixed-length key bytes. Character values are cut or padded, dates and
 * logicals map to short texts, and numbers go through FormatNumber's rounded decimal text.
 * EncodeNumericText then rewrites that text so that byte order follows numeric order, and
 * DecodeNumericKey undoes the digit mapping.
 */
#include "platform/table/ntx/key_encoding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sys/date.h"

namespace varn::ntx {

std::string CharacterKey(std::string_view value, int key_size) {
  std::string key(value.substr(0, size_t(key_size)));
  key.resize(size_t(key_size), ' ');
  return key;
}

namespace {

// Digits of |value| * 10^decimals rounded half away from zero, computed from
// the 15 significant digits a double holds reliably: the decimal rounding
// then sees 12.345, not 12.3449999999999997513.
std::string ScaledDigits(double magnitude, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", magnitude);
  std::string digits;
  for (const char* p = buf; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  // Trace for 12.345 with 2 decimals: buf is "1.23450000000000e+01", so digits is
  // "123450000000000", exponent is 1 and keep is 4. Digit 4 is '5', so "1234" rounds up to "1235".
  int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  int keep = exponent + 1 + decimals;  // digits left of the rounding point
  // For example 0.0004 with 2 decimals gives keep -1. With keep 0 rounding still happens: 0.005
  // with 2 decimals leaves no digits, and the carry makes "1".
  if (keep < 0) return "0";
  bool up = keep < int(digits.size()) && digits[size_t(keep)] >= '5';
  if (keep <= int(digits.size())) {
    digits.resize(size_t(keep));
  } else {
    digits.append(size_t(keep) - digits.size(), '0');
  }
  if (up) {
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
    // A carry through every digit adds a leading 1: 999.5 with 0 decimals goes from "999" to "000"
    // to "1000".
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[size_t(i)];
  }
  size_t nz = digits.find_first_not_of('0');
  return nz == std::string::npos ? "0" : digits.substr(nz);
}

}  // namespace

std::string FormatNumber(double value, int width, int decimals) {
  if (width < 1) width = 10;
  if (width == 1) decimals = 0;
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) return std::string(size_t(width), '*');
  std::string digits = ScaledDigits(std::fabs(value), decimals);
  // Keeps one digit before the point: "5" with 2 decimals becomes "005", so the text is "0.05".
  if (digits.size() <= size_t(decimals))
    digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - size_t(decimals));
  if (decimals > 0) text += '.' + digits.substr(digits.size() - size_t(decimals));
  if (value < 0 && digits.find_first_not_of('0') != std::string::npos) text.insert(0, 1, '-');
  if (int(text.size()) > width) return std::string(size_t(width), '*');
  return std::string(size_t(width) - text.size(), ' ') + text;
}

void EncodeNumericText(char* text, int size, int decimals) {
  int i = 0;
  while (i < size && text[i] == ' ') ++i;
  if (i == size) {
    std::string zero = FormatNumber(0, size, decimals);
    zero.copy(text, size_t(size));
    i = 0;
    while (text[i] == ' ') ++i;
  }
  for (int j = 0; j < i; ++j) text[j] = '0';
  if (text[i] != '-') return;
  text[i] = '0';
  for (int j = 0; j < size; ++j)
    if (text[j] >= '0' && text[j] <= '9') text[j] = char(0x2C - (text[j] - '0'));
}

std::string NumericKey(double value, int key_size, int decimals) {
  std::string key = FormatNumber(value, key_size, decimals);
  EncodeNumericText(key.data(), key_size, decimals);
  return key;
}

double DecodeNumericKey(std::string_view key) {
  // The leading blanks of a negative become '0' and then 0x2C, and mapped digits span 0x23 to
  // 0x2C, below '0'. So the first byte alone tells the sign.
  bool negative = !key.empty() && key[0] >= 0x23 && key[0] <= 0x2C;
  std::string text(key);
  if (negative) {
    for (char& c : text)
      if (c >= 0x23 && c <= 0x2C) c = char('0' + (0x2C - c));
  }
  double v = std::strtod(text.c_str(), nullptr);
  return negative ? -v : v;
}

std::string DateKey(int32_t day_number) { return sys::ToDtos(day_number); }

std::string LogicalKey(bool value) { return value ? "T" : "F"; }

}  // namespace varn::ntx
