// The printer set-up screen: single printer commands, the DOS command and
// the choice of the active driver from the driver table.
#ifndef VARN_APP_REPORTS_PDRIVER_H_
#define VARN_APP_REPORTS_PDRIVER_H_

#include <optional>
#include <string>
#include <string_view>

#include "app/base/session.h"

namespace varn::app {

/// The set-up screen. Sends to the current printer; collects in XPSTRING.
/// Gives back the selected work area and the screen it found; opens the
/// driver table in a free area, so no table of the caller is touched.
void PDRIVER(Session& s);

/// Binds Alt-P to PDRIVER in every wait (done once the screen is left).
/// A screen that gives Alt-P its own meaning unbinds it while it runs and
/// binds it again afterwards when it was bound.
void BindPrinterSetupKey(Session& s);

/// Key handler of the driver list (browse protocol).
int F_PDRIVER(Session& s, int mode, int column);

/// The bytes a driver code text stands for. Codes are data, not programs:
/// only CHR(n) terms (n 0..255, any case, blanks around terms) and quoted
/// literals joined by "+" are valid. Anything else, and an empty text, is
/// not valid: nullopt.
std::optional<std::string> PrinterCodeBytes(std::string_view code);

/// Where PDRIVER.CFG / PDRIVER.DBF are read and written: "\VARN\" + name
/// when that file exists, else the name in the current directory.
std::string PrinterDriverFile(std::string_view name);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_PDRIVER_H_
