/*
 * Checks a new table's field list and converts values between numbers or day numbers and the
 * fixed-width text they take inside a record. NormalizeFields upper-cases names and types, forces
 * the fixed lengths of D, L and M, and throws RunError(kDatabase) through BadField at the first
 * fault it meets. FormatNumberInto and ParseNumber form the numeric pair, with FormatNumber as a
 * string wrapper. FormatDateInto and ParseDate form the date pair, going through sys day numbers.
 * NameEquals and UpperAscii fold only ASCII a to z.
 */
#include "platform/table/field.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/sys/date.h"
#include "platform/sys/error.h"

namespace varn::table {

namespace {

[[noreturn]] void BadField(const std::string& what, const std::string& file) {
  throw sys::RunError(sys::ErrorKind::kDatabase, "bad field definition: " + what, "create", file);
}

// A name starts with a letter or an underscore (printer-driver tables have
// fields such as _6LPI), as identifiers of the expression language do.
bool ValidName(const std::string& n) {
  // The 10-character cap leaves at least one NUL in the 11-byte name slot of a field descriptor.
  if (n.empty() || n.size() > 10) return false;
  if (!std::isalpha(static_cast<unsigned char>(n[0])) && n[0] != '_') return false;
  for (char c : n) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

}  // namespace

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool NameEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII a to z are folded; any other byte, accented letters included, must match exactly.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::vector<FieldDef> NormalizeFields(const std::vector<FieldDef>& fields,
                                      const std::string& file) {
  if (fields.empty()) BadField("a table needs at least one field", file);
  if (fields.size() > 1000) BadField("too many fields", file);
  std::vector<FieldDef> out;
  // Starts at 1 to count the deletion flag byte that comes before the fields.
  long record_len = 1;
  for (const FieldDef& f : fields) {
    // Name and type are folded before any check, so type 'c' passes as 'C' and duplicate names are
    // caught in any case. The bad-name message still quotes the caller's spelling.
    FieldDef d{UpperAscii(f.name),
               static_cast<char>(std::toupper(static_cast<unsigned char>(f.type))), f.len, f.dec};
    if (!ValidName(d.name)) BadField("field name '" + f.name + "'", file);
    for (const FieldDef& prev : out) {
      if (prev.name == d.name) BadField("duplicate field name " + d.name, file);
    }
    switch (d.type) {
      case 'C':
        // C lengths above 255 are allowed because the header keeps the length's high byte in the
        // decimals slot.
        if (d.len < 1 || d.len > 65535) BadField(d.name + " length", file);
        d.dec = 0;
        break;
      case 'N':
        if (d.len < 1 || d.len > 255) BadField(d.name + " length", file);
        // Decimals need room for the point and at least one integer digit.
        if (d.dec < 0 || (d.dec > 0 && d.dec > d.len - 2)) BadField(d.name + " decimals", file);
        break;
      case 'D':
        d.len = 8, d.dec = 0;
        break;
      case 'L':
        d.len = 1, d.dec = 0;
        break;
      case 'M':
        d.len = 10, d.dec = 0;
        break;
      default:
        BadField(d.name + " type '" + std::string(1, f.type) + "'", file);
    }
    record_len += d.len;
    out.push_back(std::move(d));
  }
  // The sum is kept in a long and checked after the loop, so up to 1000 fields of 65535 bytes
  // cannot overflow it.
  if (record_len > 65535) BadField("record longer than 65535 bytes", file);
  return out;
}

void FormatNumberInto(double value, int len, int dec, char* out) {
  if (len <= 0) return;
  if (!std::isfinite(value)) {
    std::memset(out, '*', len);
    return;
  }
  if (dec < 0) dec = 0;
  double scale = 1;
  for (int i = 0; i < dec; ++i) scale *= 10;
  // Rounding works on the magnitude, so half away from zero holds for both signs.
  double scaled = std::fabs(value) * scale;
  // Half away from zero, nudged by a few ulps so that 12.345 (stored a hair
  // below) still rounds up, as decimal arithmetic would.
  double rounded = std::floor(scaled + 0.5 + scaled * 4 * DBL_EPSILON);
  char digits[400];
  int n;
  // Below 1e18 the value prints as an exact integer. Larger values go through %.0f, and the
  // 400-byte buffer holds all 309 digits of DBL_MAX.
  if (rounded < 1e18) {
    n = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(rounded));
  } else {
    n = std::snprintf(digits, sizeof digits, "%.0f", rounded);
  }
  // Pad so there is at least one digit before the point.
  char body[420];
  int b = 0;
  // A value that rounds to zero, such as -0.004 with 2 decimals, prints without a minus sign.
  bool negative = value < 0 && rounded != 0;
  if (negative) body[b++] = '-';
  // With dec 2, digits "5" become "0.05" here, while digits "1235" take the other branch and
  // become "12.35".
  if (n <= dec) {
    body[b++] = '0';
    if (dec > 0) {
      body[b++] = '.';
      for (int i = n; i < dec; ++i) body[b++] = '0';
      std::memcpy(body + b, digits, n);
      b += n;
    }
  } else {
    std::memcpy(body + b, digits, n - dec);
    b += n - dec;
    if (dec > 0) {
      body[b++] = '.';
      std::memcpy(body + b, digits + n - dec, dec);
      b += dec;
    }
  }
  // For example, 1234.5 with len 5 and dec 2 gives "1234.50", which is 7 bytes, so the field is
  // written as "*****".
  if (b > len) {
    std::memset(out, '*', len);
    return;
  }
  std::memset(out, ' ', len - b);
  std::memcpy(out + len - b, body, b);
}

std::string FormatNumber(double value, int len, int dec) {
  std::string s(len > 0 ? len : 0, ' ');
  FormatNumberInto(value, len, dec, s.data());
  return s;
}

double ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // Only one leading sign is read. Reading stops at the first byte that is not a digit, so
  // "12.3.4" reads as 12.3.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double whole = 0;
  bool any = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    whole = whole * 10 + (text[i++] - '0');
    any = true;
  }
  double frac = 0, div = 1;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      frac = frac * 10 + (text[i++] - '0');
      div *= 10;
      any = true;
    }
  }
  // A lone sign or a lone "." reads as 0, the same as blank text.
  if (!any) return 0;
  double v = whole + frac / div;
  return negative ? -v : v;
}

void FormatDateInto(int32_t jdn, char* out) {
  if (jdn <= 0) {
    std::memset(out, ' ', 8);
    return;
  }
  sys::Ymd d = sys::FromDayNumber(jdn);
  char buf[16];
  // Each modulo keeps a part within its width, so the result is always 8 bytes. A year of 12345
  // would be written as "2345".
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year % 10000, d.month % 100, d.day % 100);
  std::memcpy(out, buf, 8);
}

int32_t ParseDate(std::string_view text) {
  // Only the first 8 bytes are read; any text after them is ignored.
  if (text.size() < 8) return 0;
  int v[3] = {0, 0, 0};
  static constexpr int kWidth[3] = {4, 2, 2};
  size_t p = 0;
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < kWidth[k]; ++j, ++p) {
      char c = text[p];
      if (c < '0' || c > '9') return 0;
      v[k] = v[k] * 10 + (c - '0');
    }
  }
  return sys::DayNumber(v[0], v[1], v[2]);
}

}  // namespace varn::table
