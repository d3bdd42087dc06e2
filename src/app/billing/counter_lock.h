// A lock that serialises a read-increment-write of a counter kept in a
// side file (invoice.cfg) between stations sharing the data directory.
//
// The counter file itself is rewritten whole, so the lock is a byte-range
// lock on a companion lock file that is never rewritten.
#ifndef VARN_APP_BILLING_COUNTER_LOCK_H_
#define VARN_APP_BILLING_COUNTER_LOCK_H_

#include <string>

#include "platform/sys/range_lock.h"

namespace varn::app {

class CounterLock {
 public:
  /// Tries for up to `seconds` to lock `lock_file` (created when missing).
  /// With `wait`, the pauses go through it, so the operator is told what is
  /// awaited and can give up; `counter` is the name shown ("INVOICE.CFG").
  CounterLock(const std::string& lock_file, double seconds, sys::LockWait* wait = nullptr,
              const std::string& counter = {});
  ~CounterLock();
  CounterLock(const CounterLock&) = delete;
  CounterLock& operator=(const CounterLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace varn::app

#endif  // VARN_APP_BILLING_COUNTER_LOCK_H_
