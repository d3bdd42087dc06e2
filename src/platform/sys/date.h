// Calendar dates as Julian day numbers.
//
// Dates are stored everywhere as the Julian day number (JDN), the same value
// memory-variable files hold; 0 is the empty date. The helpers here convert
// between day numbers and the proleptic Gregorian calendar.
#ifndef VARN_PLATFORM_SYS_DATE_H_
#define VARN_PLATFORM_SYS_DATE_H_

#include <cstdint>
#include <string>

namespace varn::sys {

struct Ymd {
  int year = 0;
  int month = 0;  ///< 1..12
  int day = 0;    ///< 1..31
};

/// Day number of a calendar date; 0 when the date does not exist.
int32_t DayNumber(int year, int month, int day);
/// Calendar date of a day number. REQUIRES: jdn > 0.
Ymd FromDayNumber(int32_t jdn);
/// 0 = Sunday .. 6 = Saturday.
int DayOfWeek(int32_t jdn);
/// Days in a month of a year (leap years counted).
int DaysInMonth(int year, int month);
/// "YYYYMMDD", or 8 blanks for the empty date.
std::string ToDtos(int32_t jdn);
/// Parses "YYYYMMDD"; 0 for blanks or an impossible date.
int32_t FromDtos(const std::string& text);
/// "MM/DD/YY", or "  /  /  " for the empty date.
std::string ToMdy(int32_t jdn);
/// Parses "MM/DD/YY" or "MM/DD/YYYY". A two-digit year falls in the hundred
/// years from `epoch` (with 1950: 49 is 2049, 50 is 1950), so dates typed in
/// this century land in it. 0 for empty or impossible input.
int32_t FromMdy(const std::string& text, int epoch = 1950);

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_DATE_H_
