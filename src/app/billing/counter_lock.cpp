#include "app/billing/counter_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/sys/path.h"
#include "platform/table/file_lock.h"

namespace varn::app {

CounterLock::CounterLock(const std::string& lock_file, double seconds, sys::LockWait* wait,
                         const std::string& counter) {
  fd_ = open(sys::ResolveDosPath(lock_file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  for (int attempt = 0;; ++attempt) {
    if (table::TryRangeLock(fd_, 0, 1, true, lock_file)) {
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
  if (wait != nullptr) wait->End();
}

CounterLock::~CounterLock() {
  if (held_) table::RangeUnlock(fd_, 0, 1);
  if (fd_ >= 0) close(fd_);
}

}  // namespace varn::app
