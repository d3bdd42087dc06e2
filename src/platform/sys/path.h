// DOS file names resolved to host paths.
//
// The program writes file names the DOS way ("\VARN\MENU.BAT", "L:\VARNMEM\",
// "payments.ntx" for a file that was created as "PAYMENTS.NTX"). Every layer
// that touches the file system passes such names through ResolveDosPath, so
// the same file is found whatever case the code or the operator wrote.
//
// The rules:
// - Backslashes and slashes both separate components; runs of them count as one.
// - A leading drive letter with its colon ("L:") is dropped. The host has one
//   file system, so every drive names it: "L:\VARNMEM\X.DBF" is the absolute
//   path "/VARNMEM/X.DBF" and "L:X.DBF" (DOS: the current directory of drive L)
//   is "X.DBF" in the current directory.
// - A name starting with a separator is absolute (from "/"); any other name is
//   relative to the current directory.
// - Each component is looked up case-insensitively (ASCII letters) in the
//   directory found so far. An exact match wins; among several case variants
//   the one that sorts first by byte value is taken, so the answer is stable.
// - From the first component that matches nothing, the rest is kept as written.
//   A file created under the resolved name therefore lands, with the spelling
//   the program used, in the directory that already exists.
// - A trailing separator is kept ("L:\VARNMEM\" gives "/VARNMEM/" or the
//   existing spelling of that directory, followed by "/").
#ifndef VARN_PLATFORM_SYS_PATH_H_
#define VARN_PLATFORM_SYS_PATH_H_

#include <optional>
#include <string>
#include <string_view>

namespace varn::sys {

/// The host path for a DOS name, looked up as described above. An empty name
/// gives an empty path. Never fails: what cannot be found is kept as written.
std::string ResolveDosPath(std::string_view dos_name);

/// Only the syntactic rewrite (separators, drive letter), without looking at
/// the file system.
std::string DosToHostSyntax(std::string_view dos_name);

/// Splits a host path into its directory part (with the trailing "/", empty
/// for the current directory) and the last component.
struct SplitPath {
  std::string directory;
  std::string name;
};
SplitPath SplitHostPath(std::string_view host_path);

/// The spelling of `name` among the entries of the host directory
/// `directory` ("" for the current one; a trailing "/" is optional), looked
/// up as ResolveDosPath looks up each component: an exact match wins, and
/// among several case variants the one that sorts first by byte value. This
/// is the only case-insensitive lookup, so every layer opens the same file
/// for one name. nullopt when no entry matches in any case.
std::optional<std::string> FindEntryIgnoringCase(const std::string& directory,
                                                 std::string_view name);

/// Case-insensitive equality of ASCII letters; other bytes compare exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_PATH_H_
