// The report viewer: report files of the data directory on the full
// screen, scrolled both ways and searched, or sent to the report printer.
#ifndef VARN_APP_REPORTS_REPORT_VIEWER_H_
#define VARN_APP_REPORTS_REPORT_VIEWER_H_

#include <string>

#include "app/base/session.h"

namespace varn::app {

/// Asks for a report file of D_DBLOC, or lists the *.TXT files there, and
/// shows or prints the one chosen.
void VIEWRPT(Session& s);

/// Shows the file at `path` until Esc. False when it cannot be loaded (the
/// reason stays on row 24).
bool VIEWFILE(Session& s, const std::string& path);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_REPORT_VIEWER_H_
