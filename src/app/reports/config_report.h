// The configuration status report: every setting, the report period, the
// last invoice number and the page length, as labelled lines.
#ifndef VARN_APP_REPORTS_CONFIG_REPORT_H_
#define VARN_APP_REPORTS_CONFIG_REPORT_H_

#include "app/base/session.h"

namespace varn::app {

void CFRPT(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_CONFIG_REPORT_H_
