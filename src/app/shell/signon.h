// Sign-on and the user table.
//
// Without a user table any non-empty name signs on with no restrictions.
// With VARNPAS.CFG (a table in the data directory, kept up by whoever runs
// the installation) the operator types a password; the first usable record
// whose PASSWORD unscrambles to it gives THEUSER (its NAME) and P_EXCLUDE
// (the main-menu digits the user may not open).
#ifndef VARN_APP_SHELL_SIGNON_H_
#define VARN_APP_SHELL_SIGNON_H_

#include <string>
#include <string_view>

#include "app/base/session.h"

namespace varn::app {

/// The user table's name within the data directory.
inline constexpr const char* kUserTable = "VARNPAS.CFG";

/// Asks who is working unless somebody is signed on; true when somebody is
/// signed on afterwards.
bool GETPASS(Session& s);
/// Validity test of the password field: true when THEUSER (trimmed) is the
/// password of a usable record, which is then current in work area 1.
bool F_GETPAS(Session& s);
/// The plain form of a scrambled password (trimmed first).
std::string DE_CRYPT(std::string_view scrambled);
/// The scrambled form DE_CRYPT undoes, as stored in the user table.
std::string ScramblePassword(std::string_view plain);
/// The scrambled form written as an expression ("CHR(200)+CHR(171)"), which
/// any table tool can store into the PASSWORD field without the bytes
/// passing through a terminal.
std::string ScrambledAsExpression(std::string_view plain);

/// Registers the shell's functions with the expression language (F_GETPAS,
/// LASTDAY), so that validity texts can call them.
void RegisterShellFunctions(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_SHELL_SIGNON_H_
