#include "app/config/locations.h"

#include <cctype>
#include <string>

#include "platform/sys/byte_file.h"
#include "platform/sys/files.h"

namespace varn::app::config {
namespace {

std::string_view Trim(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// The first byte of a DBF names its version; a file that is not a table
// under a table's name must not pass for one.
bool IsTableFile(const std::string& name) {
  if (!sys::FileExists(name)) return false;
  sys::ByteFile file = sys::ByteFile::Open(name);
  if (!file.is_open()) return false;
  std::string first = file.Read(1);
  if (first.empty()) return false;
  unsigned char version = static_cast<unsigned char>(first[0]);
  return version == 0x03 || version == 0x83 || version == 0x39 || version == 0x3A;
}

}  // namespace

bool CustomerLocationOk(std::string_view entry) {
  std::string_view dir = Trim(entry);
  return dir.empty() || sys::FileExists(std::string(dir) + "CUSTOMER.DBF");
}

bool DataLocationOk(std::string_view entry) {
  std::string_view dir = Trim(entry);
  if (dir.empty()) return true;
  for (const char* table : {"MEMBERS.DBF", "PAYMENTS.DBF", "MINVOICE.DBF", "MEMBMEMO.DBF"}) {
    if (!IsTableFile(std::string(dir) + table)) return false;
  }
  return true;
}

bool LetterLocationOk(std::string_view entry) {
  std::string_view dir = Trim(entry);
  if (dir.empty()) return true;
  char last = dir.back();
  if (last != '\\' && last != '/' && last != ':') return false;
  if (last != ':') dir.remove_suffix(1);
  return IsDir(dir.empty() ? std::string_view("\\") : dir);
}

bool IsDir(std::string_view path) {
  size_t first = path.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  path.remove_prefix(first);
  path = path.substr(0, path.find(' '));
  bool drive_only = path.size() == 2 && path[1] == ':' &&
                    std::isalpha(static_cast<unsigned char>(path[0]));
  return drive_only || sys::IsDirectory(path);
}

}  // namespace varn::app::config
