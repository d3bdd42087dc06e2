// The global settings (D_*), the other globals the start-up declares, the
// settings file and the colour sets.
//
// Settings live in the session's variable store under their classic names,
// because they are saved to and loaded from memory-variable files by name
// pattern and read by expressions. These functions are the one place that
// knows their defaults.
#ifndef VARN_APP_BASE_SETTINGS_H_
#define VARN_APP_BASE_SETTINGS_H_

#include <array>
#include <string>
#include <string_view>

#include "app/base/globals.h"
#include "app/base/session.h"

namespace varn::app {

/// Item texts of the table-utilities menu (17 characters each).
extern const std::array<const char*, 18> kArrMisc;
/// Item texts of the configuration menu (20 characters each), in the order
/// of the configuration pages.
extern const std::array<const char*, 33> kArrCon;

/// The names of the 18 colour variables, in the order of COLORSET.DAT's fields.
extern const std::array<const char*, 18> kColourNames;

/// Declares the globals with their start values (logical false, as classic
/// declarations do), writes the loading message on row 24, and sets THEUSER
/// to "" and P_EXCLUDE to "#".
void PUBLIC(Session& s);

/// The start-up copy of the settings file, in the current directory.
inline constexpr const char* kStartupSettingsFile = "VARNMEM.CFG";
/// The data copy: D_DBLOC + "varnmem.cfg".
std::string DataSettingsFile(Session& s);
/// D_DBLOC without blanks: the prefix of every data file name.
std::string DataDir(Session& s);

/// Saves every variable matching `pattern` into a memory-variable file.
void SaveVars(Session& s, const std::string& file, std::string_view pattern);
/// Loads a memory-variable file additively.
void LoadVars(Session& s, const std::string& file);

/// Fills the 18 colour variables: from COLORSET.DAT when it exists in the
/// current directory, otherwise the bright or normal set by D_INTEN on a
/// colour display, or the monochrome set when `monochrome` is asked for or
/// the display shows no colours.
void COLORSET(Session& s, bool monochrome);
/// The start's colour choice: the monochrome set is asked for when D_COLOR
/// is false or four command-line words were given.
void StartUpColours(Session& s, size_t word_count);

}  // namespace varn::app

#endif  // VARN_APP_BASE_SETTINGS_H_
