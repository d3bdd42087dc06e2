#include "app/base/lock_notice.h"

#include <thread>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "platform/term/keys.h"

namespace varn::app {

namespace {

// The first requests follow each other within milliseconds; after them the
// keyboard is looked at between requests.
constexpr int kFastAttempts = 8;
constexpr double kQuietStep = 0.1;
constexpr double kNoticeStep = 0.25;

}  // namespace

bool LockNotice::Pause(const std::string& file, int attempt) {
  return PauseFor(UPPER(file), attempt);
}

bool LockNotice::PauseFor(const std::string& what, int attempt) {
  term::Keyboard& kb = con_.keyboard();
  // A real pause even where the console's clock is virtual (headless), so
  // a long wait never spins.
  std::this_thread::sleep_for(sys::BackOff(attempt));
  if (attempt == 0) {
    started_ = con_.Now();
    shown_ = false;
  }
  if (!shown_) {
    // Keys typed meanwhile belong to what comes next: leave them queued,
    // and tell the operator at once what the program is doing.
    // (The margin keeps ten steps of 0.1 s from falling short of a second.)
    if (kb.pending() == 0 && con_.Now() - started_ < kQuietSeconds - 1e-6) {
      if (attempt >= kFastAttempts) {
        const int key = con_.WaitKey(kQuietStep);
        if (key != 0) kb.Push(key);
      }
      return true;
    }
    row24_ = std::make_unique<term::SavedRegion>(con_.Save(kMessageRowRect));
    con_.ClearRect(kMessageRowRect);
    con_.Say(24, 0, "Waiting for " + what + ", in use at another station... Esc gives up");
    shown_ = true;
  }
  // Keys typed ahead stay queued, in order, for what follows the wait; only
  // an Esc among them is the operator's answer to the notice.
  if (kb.TakePending(term::key::kEsc)) return false;
  return !(kb.ReadAhead(kNoticeStep) == term::key::kEsc && kb.TakePending(term::key::kEsc));
}

void LockNotice::End() {
  if (row24_) con_.Restore(*row24_);
  row24_.reset();
  shown_ = false;
}

}  // namespace varn::app
