// Today and now, from one place.
//
// VARNMEM_TODAY=YYYY-MM-DD and VARNMEM_NOW=HH:MM:SS pin the clock, so tests
// and anyone who must rerun a day get the same dates and times.
#ifndef VARN_PLATFORM_SYS_CLOCK_H_
#define VARN_PLATFORM_SYS_CLOCK_H_

#include <cstdint>
#include <string>

namespace varn::sys {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Today's day number (see date.h).
  virtual int32_t Today() const = 0;
  /// Seconds since midnight, with fractions.
  virtual double SecondsOfDay() const = 0;
  /// "HH:MM:SS".
  std::string TimeText() const;
};

/// The host clock, pinned by VARNMEM_TODAY / VARNMEM_NOW when they are set.
class SystemClock : public Clock {
 public:
  SystemClock();
  int32_t Today() const override;
  double SecondsOfDay() const override;

 private:
  int32_t pinned_today_ = 0;    // 0 = not pinned
  double pinned_seconds_ = -1;  // < 0 = not pinned
};

/// A clock the caller sets, for tests.
class FixedClock : public Clock {
 public:
  FixedClock(int32_t today, double seconds) : today_(today), seconds_(seconds) {}
  int32_t Today() const override { return today_; }
  double SecondsOfDay() const override { return seconds_; }
  void Set(int32_t today, double seconds) { today_ = today, seconds_ = seconds; }

 private:
  int32_t today_;
  double seconds_;
};

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_CLOCK_H_
