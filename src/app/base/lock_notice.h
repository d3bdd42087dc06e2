// What a station shows while it waits for a lock another station holds.
//
// Quietly at first: another station's change usually takes a moment. After
// about three seconds (sooner when a key is typed) row 24 names what is
// awaited, "Waiting for PAYMENTS.NTX, in use at another station... Esc gives
// up", and Esc ends the wait. The engine calls it between its requests for
// a lock (it is the work areas' LockWait); the record-lock wait of the
// screens uses the same pacing and wording.
#ifndef VARN_APP_BASE_LOCK_NOTICE_H_
#define VARN_APP_BASE_LOCK_NOTICE_H_

#include <memory>
#include <string>

#include "platform/sys/range_lock.h"
#include "platform/term/console.h"

namespace varn::app {

class LockNotice : public sys::LockWait {
 public:
  /// Seconds of quiet waiting before the notice shows.
  static constexpr double kQuietSeconds = 3.0;

  explicit LockNotice(term::Console& con) : con_(con) {}
  LockNotice(const LockNotice&) = delete;
  LockNotice& operator=(const LockNotice&) = delete;

  /// A pause in the wait for `file` (shown upper case); false on Esc.
  bool Pause(const std::string& file, int attempt) override;
  /// Takes the notice down and puts row 24 back.
  void End() override;

  /// A pause in a wait for anything: `what` completes "Waiting for ...".
  bool PauseFor(const std::string& what, int attempt);

 private:
  term::Console& con_;
  double started_ = 0;
  bool shown_ = false;
  std::unique_ptr<term::SavedRegion> row24_;
};

}  // namespace varn::app

#endif  // VARN_APP_BASE_LOCK_NOTICE_H_
