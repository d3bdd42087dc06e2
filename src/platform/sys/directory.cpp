/*
 * Lists a directory filtered by a DOS wildcard. ListDirectory splits the pattern and resolves the
 * directory part. It matches each host entry with MatchesDosPattern, stats the ones that match,
 * and sorts them ignoring ASCII case. MatchesWildcard is linear, with backtracking only to the
 * latest star.
 */
#include "platform/sys/directory.h"

#include <dirent.h>

#include <algorithm>

#include "platform/sys/files.h"
#include "platform/sys/path.h"

namespace varn::sys {
namespace {

// ASCII-only upper-casing; bytes above 127 compare unchanged.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool Less(const DirEntry& a, const DirEntry& b) {
  return std::lexicographical_compare(
      a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
        // Compared as unsigned, so bytes above 127 sort after ASCII letters.
        return static_cast<unsigned char>(Fold(x)) < static_cast<unsigned char>(Fold(y));
      });
}

}  // namespace

// Backtracks over the last "*" only: enough, as any earlier star can already
// absorb whatever the later one would.
bool MatchesWildcard(std::string_view p, std::string_view s) {
  // star is the position of the latest '*' in the pattern; mark is the last text position that
  // star has absorbed up to.
  size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(s[si]))) {
      ++pi, ++si;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++, mark = si;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a star, the star takes one more character. Trace "*B" against "AAB":
      // the star absorbs "A", then "AA", then 'B' matches 'B'.
      pi = star + 1, si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // Stars left at the end of the pattern match the empty rest.
  return pi == p.size();
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*") return true;
  // For "*.", names containing a dot are refused, and the dot is dropped so "*" matches the rest.
  if (!pattern.empty() && pattern.back() == '.') {
    if (name.find('.') != std::string_view::npos) return false;
    pattern.remove_suffix(1);
  }
  return MatchesWildcard(pattern, name);
}

std::vector<DirEntry> ListDirectory(std::string_view dos_pattern, bool include_directories) {
  SplitPath split = SplitHostPath(DosToHostSyntax(dos_pattern));
  std::string pattern = split.name.empty() ? "*.*" : split.name;
  // An empty directory part means the working directory, opened as ".".
  std::string directory = split.directory.empty() ? "" : ResolveDosPath(split.directory);
  std::vector<DirEntry> entries;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* d = ::readdir(dir)) {
    std::string_view name(d->d_name);
    // Skipping names that begin with a dot also drops "." and "..".
    if (name.empty() || name.front() == '.' || !MatchesDosPattern(pattern, name)) continue;
    std::optional<FileStatus> status = StatHostPath(directory + std::string(name));
    // An entry that cannot be stat'ed, for example one removed after readdir, is left out.
    if (!status || (status->directory && !include_directories)) continue;
    entries.push_back(
        {std::string(name), status->size, status->date, status->seconds, status->directory});
  }
  ::closedir(dir);
  // readdir order depends on the host, hence the sort.
  std::sort(entries.begin(), entries.end(), Less);
  return entries;
}

}  // namespace varn::sys
