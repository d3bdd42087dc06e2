// What the utility tools share about files: which files are the program's
// own, which indexes belong to a table, and opening a table shared or
// exclusively with the tools' messages.
#ifndef VARN_APP_UTILITIES_UTIL_FILES_H_
#define VARN_APP_UTILITIES_UTIL_FILES_H_

#include <string>
#include <string_view>
#include <vector>

#include "app/shell/session.h"

namespace varn::app {

/// True when `dos_name`, once resolved, is one of the program's own files:
/// a data table, the help or printer-driver table with its memo and index
/// files, a *.CFG file, COLORSET.DAT, invoice.lck or the engine's repair
/// marks, in the current, data or shared directory. Judged by the file the
/// name reaches (device and inode), so another spelling, a "..", a link or
/// a different case of the same file answers the same. A name that reaches
/// no file answers true when it names such a file in one of those
/// directories (the file may be missing for a while, as an index is).
bool IsOwnFile(Session& s, std::string_view dos_name);

/// The index files a tool keeps current for table `table` (a DOS name, with
/// or without ".DBF"): for the four data tables of the data directory their
/// whole index set in opening order, for any other table NAME.NTX beside it.
/// Only files that exist are listed.
std::vector<std::string> UtilityIndexes(Session& s, const std::string& table);

/// Opens `table` in the selected area with its UtilityIndexes. Shared with
/// three attempts; on failure row 24 says "Someone in the file: " + name +
/// ".DBF !!!" with tone (2323, 3) and a wait of up to 6 seconds. `name` is
/// the table's name as the operator gave it.
bool OpenShared(Session& s, const std::string& table, const std::string& name);

/// The exclusive open of the tools: drops the extension of the last path
/// component, opens the table exclusively with three attempts and attaches
/// its UtilityIndexes. On failure: "Someone using DATABASE: " + name +
/// " EXCLUSIVELY!!!" on row 24, tone (2323, 3), a wait of up to 6 seconds,
/// row 24 cleared, false.
bool F_CK_FIL(Session& s, const std::string& table);

/// True when `file`, once resolved, is the table `table` (a DOS name with
/// its ".DBF"), its memo file or one of its UtilityIndexes, in whatever
/// spelling: an output written there would destroy what is being read.
bool IsFileOfTable(Session& s, const std::string& table, const std::string& file);

/// A new, empty file beside `target` (same directory and extension) under a
/// name no file has, claimed by creating it exclusively, where an output is
/// written before it is put in place whole. With `sibling_ext` (".DBT")
/// that file of the same stem does not exist either. Its DOS name; throws
/// sys::RunError(kOpen) when none can be made.
std::string NewFileBeside(const std::string& target, std::string_view sibling_ext = {});

/// `name` without the extension of its last path component.
std::string DropExtension(std::string_view name);
/// True when the last path component of `name` has an extension.
bool HasExtension(std::string_view name);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_UTIL_FILES_H_
