// The tests a typed directory must pass before the configuration accepts it.
//
// A directory setting is a prefix put in front of file names, so each test
// looks for files exactly where the program will later look: the trimmed
// entry followed by the file name.
#ifndef VARN_APP_CONFIG_LOCATIONS_H_
#define VARN_APP_CONFIG_LOCATIONS_H_

#include <string_view>

namespace varn::app::config {

/// Empty (the current directory), or CUSTOMER.DBF exists behind the prefix.
bool CustomerLocationOk(std::string_view entry);

/// Empty, or every data table (MEMBERS, PAYMENTS, MINVOICE, MEMBMEMO) is a
/// table file behind the prefix. Pointing the data directory anywhere else
/// would leave the next start without its members, so a directory that
/// merely exists is not enough.
bool DataLocationOk(std::string_view entry);

/// Empty, or written with its final "\" (or "/", the host's separator, or
/// a drive's ":") and naming an existing directory (ISDIR).
bool LetterLocationOk(std::string_view entry);

}  // namespace varn::app::config

#endif  // VARN_APP_CONFIG_LOCATIONS_H_
