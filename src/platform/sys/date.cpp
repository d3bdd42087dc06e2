/*
 * Converts between proleptic Gregorian dates and Julian day numbers using integer arithmetic only.
 * It also formats and parses "YYYYMMDD" and "MM/DD/YY". Both parsers end in DayNumber, so an
 * impossible date comes back as 0, the empty date.
 */
#include "platform/sys/date.h"

#include <cstdio>

namespace varn::sys {

namespace {
// Gregorian rule: 1900 is not a leap year, 2000 is.
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // A month outside 1..12 gives 0 days, so DayNumber rejects every day in it.
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

int32_t DayNumber(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return 0;
  // Fliegel & Van Flandern's conversion for the Gregorian calendar.
  int a = (14 - month) / 12;
  // a is 1 for January and February, so the year is counted from March and the leap day falls at
  // its end. Worked: 2000-01-01 gives a=1, y=6799, m=10, and the sum is 2451545.
  int y = year + 4800 - a;
  int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

Ymd FromDayNumber(int32_t jdn) {
  // The inverse of DayNumber: 2451545 traces back to year 2000, month 1, day 1.
  int a = jdn + 32044;
  int b = (4 * a + 3) / 146097;
  int c = a - 146097 * b / 4;
  int d = (4 * c + 3) / 1461;
  int e = c - 1461 * d / 4;
  int m = (5 * e + 2) / 153;
  Ymd r;
  r.day = e - (153 * m + 2) / 5 + 1;
  r.month = m + 3 - 12 * (m / 10);
  r.year = 100 * b + d - 4800 + m / 10;
  return r;
}

// 2451545 gives (2451546 % 7) = 6, Saturday.
int DayOfWeek(int32_t jdn) { return static_cast<int>((jdn + 1) % 7); }

std::string ToDtos(int32_t jdn) {
  if (jdn <= 0) return std::string(8, ' ');
  Ymd d = FromDayNumber(jdn);
  char buf[40];
  // year % 10000 keeps the year field to four digits.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year % 10000, d.month, d.day);
  return buf;
}

int32_t FromDtos(const std::string& text) {
  // Only the first eight characters are read. Any non-digit among them, including a blank, gives
  // 0.
  if (text.size() < 8) return 0;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    v[i] = text[i] - '0';
  }
  int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  return DayNumber(y, v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

std::string ToMdy(int32_t jdn) {
  if (jdn <= 0) return "  /  /  ";
  Ymd d = FromDayNumber(jdn);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.month, d.day, d.year % 100);
  return buf;
}

int32_t FromMdy(const std::string& text, int epoch) {
  int m = 0, d = 0, y = 0;
  int consumed = 0;
  // The year is whatever %d reads after the second slash; any text after it is ignored.
  if (std::sscanf(text.c_str(), " %d/%d/%d%n", &m, &d, &y, &consumed) != 3) return 0;
  size_t year_digits = 0;
  // Counts the digits after the last slash, so "49" and "0049" can be told apart.
  for (size_t i = text.rfind('/') + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    ++year_digits;
  if (year_digits <= 2) {
    // Worked with epoch 1950: "49" becomes 1949, which is below 1950, so it becomes 2049; "50"
    // stays 1950.
    y += epoch / 100 * 100;
    if (y < epoch) y += 100;
  }
  return DayNumber(y, m, d);
}

}  // namespace varn::sys
