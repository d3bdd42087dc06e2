// Stored values as the printed reports show them.
#ifndef VARN_APP_REPORTS_REPORT_VALUES_H_
#define VARN_APP_REPORTS_REPORT_VALUES_H_

#include <string>

#include "platform/expr/value.h"

namespace varn::app {

/// A number as STR() gives it with its stored width and decimals, without
/// the leading blanks; empty when `value` is missing or not a number.
std::string NumberText(const expr::Value* value);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_REPORT_VALUES_H_
