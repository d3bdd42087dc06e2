// Opening tables shared with retries, the member-screen tables, appends
// under the file lock, index builds with a progress box, and the
// record-change discipline.
#ifndef VARN_APP_DATA_OPEN_H_
#define VARN_APP_DATA_OPEN_H_

#include <string>
#include <string_view>
#include <vector>

#include "app/base/session.h"

namespace varn::app {

/// Opens a table into the selected work area, shared unless `exclusive`,
/// with `tries` attempts (0 = no limit) and the count-down box between
/// them. False at once when the table does not exist.
bool USE_NET(Session& s, const std::string& table, bool exclusive = false, int tries = 5);
/// Opens index files in the current work area as USE_NET opens a table: while
/// another station holds one exclusively (it is rebuilding it), the same
/// count-down box names that file, up to `tries` attempts. False (no index
/// left open) when it is still held after them.
bool OpenIndexesNet(Session& s, const std::vector<std::string>& files, int tries = 5);
/// The failed-open message: "Sorry, but I could not open the database:  "
/// + `table_file` + "!" on row 24 with its tones, the type-ahead emptied and
/// a wait of up to 3 seconds. Returns false, for `return OpenFailed...`.
bool OpenFailedMessage(Session& s, std::string_view table_file);
/// Opens the five tables of the member screens with their indexes and the
/// member-to-notes relation; false (after its message) when one fails.
bool FOPENDB(Session& s);
/// Appends a blank record to the selected table under the file lock, with
/// retries; the new record is current and unlocked. False when refused.
bool F_APPEND(Session& s);
/// The file lock of the selected table with the append's retries: one
/// request, then up to five more a second apart, row 24 saying what is
/// awaited and each attempt counted as a console line. False when refused.
bool LockFileWithRetries(Session& s);
/// Builds an index with the progress box; the table is opened shared in the
/// selected area. The stored key text is `key` exactly.
bool CINDEX(Session& s, const std::string& table, const std::string& index_file,
            const std::string& key);
/// The record-change discipline: locks the current record of the selected
/// table, asking again until granted. After a few seconds row 24 says which
/// record is awaited and Esc gives up: false, and nothing may be written.
bool LockCurrentRecord(Session& s);

/// Registers FNINDEX and FCINDEX (the per-record progress hooks) with the
/// expression language.
void RegisterIndexHooks(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_DATA_OPEN_H_
