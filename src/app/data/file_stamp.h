// Dating files by the session's clock.
#ifndef VARN_APP_DATA_FILE_STAMP_H_
#define VARN_APP_DATA_FILE_STAMP_H_

#include <string>

#include "app/base/session.h"

namespace varn::app {

/// Sets a file's date of last change to the session's today and time of
/// day. Index files are judged stale by their date against the session's
/// today; with a pinned clock the host's date would make every index look
/// stale (or never stale), so a build dates its file by the same clock. A
/// file that cannot be dated keeps the host's date.
void StampWithSessionTime(Session& s, const std::string& dos_name);

}  // namespace varn::app

#endif  // VARN_APP_DATA_FILE_STAMP_H_
