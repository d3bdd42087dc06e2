/*
 * Resolves DOS-style names into host paths: a drive prefix is dropped, either slash kind separates
 * components, and each component is looked up case-insensitively in the directory built so far.
 * ResolveDosPath splits the name with Components and asks FindEntryIgnoringCase for each part's
 * on-disk spelling. That lookup tries the exact name with lstat first, then scans the directory
 * for ASCII-case variants. After the first component that matches nothing, the rest is appended as
 * written. DosToHostSyntax and SplitHostPath only rewrite strings and never touch the file system.
 */
#include "platform/sys/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

namespace varn::sys {
namespace {

// Upper-cases only 'a'..'z' by subtracting 32 ('a' 97 gives 'A' 65); every other byte, including
// non-ASCII, passes unchanged and so compares exactly.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Needs a letter first and ':' second: "L:X" has a drive, while "1:X" and ":" do not.
bool HasDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  char c = FoldAscii(name[0]);
  return c >= 'A' && c <= 'Z';
}

// Runs of separators collapse and empty pieces are dropped: "\\A//B\\" gives {"A", "B"}, and a
// name of separators only gives none.
std::vector<std::string_view> Components(std::string_view rest) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSeparator(rest[i])) ++i;
    size_t start = i;
    while (i < rest.size() && !IsSeparator(rest[i])) ++i;
    if (i > start) parts.push_back(rest.substr(start, i - start));
  }
  return parts;
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat counts a dangling symbolic link as an existing exact name.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> FindEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name) {
  // "" stays empty for the current directory; "dir" becomes "dir/" so names can be appended
  // directly.
  const std::string prefix =
      directory.empty() || directory.back() == '/' ? directory : directory + "/";
  if (Exists(prefix + std::string(name))) return std::string(name);
  // An empty prefix means the current directory, opened as ".".
  DIR* dir = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view entry_name(entry->d_name);
    // Among case variants the byte-wise smallest is kept, so the answer does not depend on
    // readdir's order.
    if (EqualsIgnoringCase(entry_name, name) && (!best || entry_name < *best)) {
      best = std::string(entry_name);
    }
  }
  ::closedir(dir);
  return best;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::string DosToHostSyntax(std::string_view dos_name) {
  if (HasDrive(dos_name)) dos_name.remove_prefix(2);
  std::string out(dos_name);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string ResolveDosPath(std::string_view dos_name) {
  if (HasDrive(dos_name)) {
    dos_name.remove_prefix(2);
    if (dos_name.empty()) return ".";  // "L:" alone: the current directory
  }
  if (dos_name.empty()) return {};
  const bool absolute = IsSeparator(dos_name.front());
  const bool trailing = IsSeparator(dos_name.back());
  std::string path = absolute ? "/" : "";
  // "." and ".." are never looked up and never stop the search.
  bool searching = true;  // false once a component is missing
  std::vector<std::string_view> parts = Components(dos_name);
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    std::optional<std::string> found;
    if (searching && part != "." && part != "..") found = FindEntryIgnoringCase(path, part);
    if (!found && part != "." && part != "..") searching = false;
    path += found ? *found : std::string(part);
    // Example: "L:\varnmem\" with /VARNMEM existing is absolute and trailing, so the single part
    // gives "/" + "VARNMEM" + "/".
    if (i + 1 < parts.size() || trailing) path += '/';
  }
  return path;
}

SplitPath SplitHostPath(std::string_view host_path) {
  size_t slash = host_path.rfind('/');
  if (slash == std::string_view::npos) return {"", std::string(host_path)};
  // "/a/b.dbf" gives {"/a/", "b.dbf"}; the slash stays with the directory.
  return {std::string(host_path.substr(0, slash + 1)), std::string(host_path.substr(slash + 1))};
}

}  // namespace varn::sys
