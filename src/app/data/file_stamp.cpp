#include "app/data/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "platform/sys/date.h"
#include "platform/sys/path.h"

namespace varn::app {

void StampWithSessionTime(Session& s, const std::string& dos_name) {
  const sys::Ymd ymd = sys::FromDayNumber(s.Today());
  const long seconds = static_cast<long>(s.clock().SecondsOfDay());
  std::tm local{};
  local.tm_year = ymd.year - 1900;
  local.tm_mon = ymd.month - 1;
  local.tm_mday = ymd.day;
  local.tm_hour = static_cast<int>(seconds / 3600);
  local.tm_min = static_cast<int>(seconds / 60 % 60);
  local.tm_sec = static_cast<int>(seconds % 60);
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  if (when == static_cast<std::time_t>(-1)) return;
  struct timespec times[2];
  times[0].tv_sec = when;
  times[0].tv_nsec = 0;
  times[1] = times[0];
  utimensat(AT_FDCWD, sys::ResolveDosPath(dos_name).c_str(), times, 0);
}

}  // namespace varn::app
