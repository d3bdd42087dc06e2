// Directory listing by DOS wildcard pattern.
#ifndef VARN_PLATFORM_SYS_DIRECTORY_H_
#define VARN_PLATFORM_SYS_DIRECTORY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varn::sys {

struct DirEntry {
  std::string name;  ///< as spelt on disk
  int64_t size = 0;
  int32_t date = 0;  ///< day number of the last change
  int seconds = 0;   ///< seconds since midnight of the last change
  bool directory = false;
};

/// True when `name` matches a DOS wildcard pattern, ignoring ASCII case.
/// "*" matches any run of characters (also none) and "?" any one character.
/// As in DOS, "*.*" matches every name, with or without an extension, and a
/// pattern ending in "." ("*.") matches only names without one.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

/// The plain wildcard match under MatchesDosPattern, without its "*.*" and
/// trailing "." rules: "*" any run, "?" any one character, ASCII case ignored.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

/// The entries matching a DOS pattern such as "*.DBF", "\VARN\M?.TXT" or
/// "L:\DATA\" (a bare directory lists "*.*"). The directory part is resolved
/// like any DOS name. Hidden entries (names starting with ".") are left out,
/// and so are directories unless `include_directories`. Sorted by name,
/// ignoring case. An unreadable or missing directory gives an empty list.
std::vector<DirEntry> ListDirectory(std::string_view dos_pattern, bool include_directories = false);

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_DIRECTORY_H_
