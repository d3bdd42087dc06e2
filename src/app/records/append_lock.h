// Appending a record under a file lock held across a check, so that a
// number found free is still free when the record carrying it is written.
#ifndef VARN_APP_RECORDS_APPEND_LOCK_H_
#define VARN_APP_RECORDS_APPEND_LOCK_H_

#include <functional>

#include "app/base/session.h"

namespace varn::app {

enum class LockedAppend {
  kAppended,   ///< the blank record is current and locked: fill it, then Unlock()
  kRefused,    ///< `still_free` said no; nothing was written
  kNoLock,     ///< the file lock was not granted after the retries
  kAbandoned,  ///< the operator gave up waiting for the append or an index lock
};

/// Takes the file lock of the selected table (with the append retries: row
/// 24 says what is awaited, a second between requests), then the append
/// byte and the index write locks, so that nothing can stop the append
/// once it has begun; runs `still_free` under them and, when that holds,
/// appends a blank record. The locks are released on every outcome except
/// kAppended, and only kAppended has written anything. A failed write
/// (RunError) also leaves nothing written and nothing held.
LockedAppend AppendUnderFileLock(Session& s, const std::function<bool()>& still_free);

}  // namespace varn::app

#endif  // VARN_APP_RECORDS_APPEND_LOCK_H_
