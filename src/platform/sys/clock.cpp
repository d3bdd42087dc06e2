/*
 * Gives the date and the time of day from the host's local clock, unless VARNMEM_TODAY or
 * VARNMEM_NOW pinned them when a SystemClock was built. TimeText formats whatever SecondsOfDay a
 * subclass returns.
 */
#include "platform/sys/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/sys/date.h"

namespace varn::sys {

std::string Clock::TimeText() const {
  int s = static_cast<int>(SecondsOfDay());
  char buf[16];
  // For example, 45296.7 seconds truncates to 45296 and prints "12:34:56".
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
  return buf;
}

SystemClock::SystemClock() {
  if (const char* t = std::getenv("VARNMEM_TODAY")) {
    int y = 0, m = 0, d = 0;
    // Text that does not parse, or an impossible date (DayNumber gives 0), leaves the date
    // unpinned.
    if (std::sscanf(t, "%d-%d-%d", &y, &m, &d) == 3) pinned_today_ = DayNumber(y, m, d);
  }
  if (const char* n = std::getenv("VARNMEM_NOW")) {
    int h = 0, m = 0, s = 0;
    // The fields are not range-checked: "25:00:00" pins 90000 seconds.
    if (std::sscanf(n, "%d:%d:%d", &h, &m, &s) == 3) pinned_seconds_ = h * 3600.0 + m * 60 + s;
  }
}

int32_t SystemClock::Today() const {
  if (pinned_today_ > 0) return pinned_today_;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

double SystemClock::SecondsOfDay() const {
  // A pinned time stays fixed and never advances.
  if (pinned_seconds_ >= 0) return pinned_seconds_;
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  double frac = std::chrono::duration<double>(now.time_since_epoch()).count();
  // Keeps only the sub-second part of the epoch time and adds it to the local whole seconds.
  frac -= static_cast<double>(static_cast<int64_t>(frac));
  return local.tm_hour * 3600.0 + local.tm_min * 60 + local.tm_sec + frac;
}

}  // namespace varn::sys
