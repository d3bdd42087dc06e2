#include "app/config/locations.h"

#include <string>

#include "app/base/helpers.h"
#include "platform/sys/files.h"

namespace varn::app::config {

bool CustomerLocationOk(std::string_view entry) {
  std::string dir = ALLTRIM(entry);
  return dir.empty() || sys::FileExists(dir + "CUSTOMER.DBF");
}

bool DataLocationOk(std::string_view entry) {
  std::string dir = ALLTRIM(entry);
  if (dir.empty()) return true;
  // ISDBF reads the version byte: files that merely carry the tables' names
  // are not the data.
  for (const char* table : {"MEMBERS.DBF", "PAYMENTS.DBF", "MINVOICE.DBF", "MEMBMEMO.DBF"}) {
    if (!ISDBF(dir + table)) return false;
  }
  return true;
}

bool LetterLocationOk(std::string_view entry) {
  std::string dir = ALLTRIM(entry);
  if (dir.empty()) return true;
  char last = dir.back();
  if (last != '\\' && last != '/' && last != ':') return false;
  if (last != ':') dir.pop_back();
  return ISDIR(dir);
}

}  // namespace varn::app::config
