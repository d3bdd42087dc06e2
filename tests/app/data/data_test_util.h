// Small readers for the data tests: index key texts, file times, records.
#ifndef VARN_TESTS_APP_DATA_DATA_TEST_UTIL_H_
#define VARN_TESTS_APP_DATA_DATA_TEST_UTIL_H_

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "platform/sys/files.h"
#include "platform/sys/path.h"

namespace varn::app::testing {

/// The key text stored in an index file (from byte 22 to the first zero).
inline std::string StoredKey(const std::string& file) {
  std::string bytes = sys::ReadWholeFile(file).value_or("");
  if (bytes.size() < 22) return "<short>";
  size_t end = bytes.find('\0', 22);
  return bytes.substr(22, end == std::string::npos ? std::string::npos : end - 22);
}

/// Modification time in nanoseconds; -1 when the file is missing.
inline int64_t MTimeNs(const std::string& file) {
  struct stat st;
  if (::stat(sys::ResolveDosPath(file).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace varn::app::testing

#endif  // VARN_TESTS_APP_DATA_DATA_TEST_UTIL_H_
