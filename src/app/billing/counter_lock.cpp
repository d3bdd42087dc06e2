/*
 * Takes an exclusive one-byte range lock at offset 0 of a lock file by polling until it succeeds,
 * the deadline passes or the wait gives up. The destructor releases the lock and closes the file.
 */
#include "app/billing/counter_lock.h"

#include <chrono>
#include <thread>

#include "platform/sys/range_lock.h"

namespace varn::app {

CounterLock::CounterLock(const std::string& lock_file, double seconds, sys::LockWait* wait,
                         const std::string& counter) {
  fd_ = sys::OpenLockFile(lock_file);
  // When the file cannot be opened, held_ stays false and wait->End is not called.
  if (fd_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  // At least one attempt is made even when seconds is 0, because the deadline is checked only
  // after a failure.
  for (int attempt = 0;; ++attempt) {
    if (sys::TryRangeLock(fd_, 0, 1, true, lock_file)) {
      held_ = true;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    if (wait == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } else if (!wait->Pause(counter, attempt)) {
      break;
    }
  }
  // End is called once after the loop, whether the lock was won or not.
  if (wait != nullptr) wait->End();
}

CounterLock::~CounterLock() {
  if (held_) sys::RangeUnlock(fd_, 0, 1);
  sys::CloseLockFile(fd_);
}

}  // namespace varn::app
