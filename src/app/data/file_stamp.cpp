/*
 * Dates a file with the session's today and time of day.
 */
#include "app/data/file_stamp.h"

#include "platform/sys/files.h"

namespace varn::app {

void StampWithSessionTime(Session& s, const std::string& dos_name) {
  // The clock's seconds since midnight are narrowed to int for the call.
  sys::SetFileTime(dos_name, s.Today(), static_cast<int>(s.clock().SecondsOfDay()));
}

}  // namespace varn::app
