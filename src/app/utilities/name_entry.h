// The name entries of the utility tools: the table name entry with its
// check and picker (FDBF1), and the file name entry with the file picker.
#ifndef VARN_APP_UTILITIES_NAME_ENTRY_H_
#define VARN_APP_UTILITIES_NAME_ENTRY_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/session.h"
#include "platform/expr/value.h"
#include "platform/sys/directory.h"

namespace varn::app {

/// How a picker is headed: its title (UTF-8, look-alikes for the block
/// characters) at (4, title_col), the part of it rewritten in WHITE at
/// `white_col` (empty: none), and the side box's first line.
struct PickerLook {
  std::string title;
  int title_col = 19;
  std::string white_part;
  int white_col = 21;
  bool tables = true;  ///< side box over rows 13-18 (tables) or 3-8 (files)
};

/// Lists `files` in the picker and returns the chosen file's full name as
/// spelt on disk; nullopt on Esc. F1 opens the help while it runs. The
/// screen is restored after.
std::optional<std::string> PickFile(Session& s, const std::vector<sys::DirEntry>& files,
                                    const PickerLook& look);

/// The check of the table name entry. `entry` holds the typed text; it is
/// upper-cased and trimmed. Accepts a name that exists in the data directory
/// (alone or with ".DBF"); refuses a pattern nothing matches; with no table
/// at all says "No Databases in Current Directory..."; otherwise offers the
/// table picker over what the entry matches (all "*.DBF" when empty) and
/// puts the chosen file's full name into `entry`. Esc in the picker queues
/// an Esc, so the entry ends as if Esc had been typed.
bool FDBF1(Session& s, expr::Value* entry);

/// The table name entry of a table tool: `label` at (row, col) in the
/// current colour, a 50-character entry behind it shown `window` wide,
/// checked by FDBF1. Returns the table as a DOS name in the data directory
/// ("" + D_DBLOC + name, ".DBF" added when only that exists) and puts the
/// name as entered into *typed; nullopt when the tool stops: Esc, a table
/// that does not exist, a file that is not a table.
std::optional<std::string> AskTableName(Session& s, int row, int col, std::string_view label,
                                        int window, std::string* typed = nullptr);

/// The file name entry of erase, type and editor: `label` at (row, col), a
/// 50-character entry shown `window` wide; an empty entry opens the file
/// picker over "*.*" of the current directory. Returns the typed name
/// (trimmed) or the chosen file's full name; nullopt on Esc in either.
std::optional<std::string> AskFileName(Session& s, int row, int col, std::string_view label,
                                       int window, const PickerLook& look);

/// The hint under the file name entries, at (17, 3) in YELLOW.
void DirectoryHint(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_NAME_ENTRY_H_
