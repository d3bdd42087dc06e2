/*
 * Takes the file lock of the selected table, holds it for append, runs the caller's check and only
 * then appends a blank record. Once the file lock is granted, every path other than kAppended
 * unlocks before it returns or rethrows.
 */
#include "app/records/append_lock.h"

#include "app/data/open.h"
#include "platform/sys/error.h"

namespace varn::app {

LockedAppend AppendUnderFileLock(Session& s, const std::function<bool()>& still_free) {
  table::WorkArea& t = s.areas().Current();
  if (!LockFileWithRetries(s)) return LockedAppend::kNoLock;
  try {
    t.HoldForAppend();
  } catch (const sys::RunError& e) {
    t.Unlock();
    // Any other error from the hold is rethrown after the unlock.
    if (e.kind() == sys::ErrorKind::kAbandoned) return LockedAppend::kAbandoned;
    throw;
  }
  if (!still_free()) {
    t.Unlock();
    return LockedAppend::kRefused;
  }
  try {
    t.AppendBlank();
  } catch (const sys::RunError&) {
    // The engine has cut the file back; nothing is held either.
    t.Unlock();
    throw;
  }
  return LockedAppend::kAppended;
}

}  // namespace varn::app
