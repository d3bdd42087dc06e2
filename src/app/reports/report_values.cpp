/*
 * Formats a numeric value with STR()'s stored width and decimals and strips the leading blanks;
 * anything else gives empty text.
 */
#include "app/reports/report_values.h"

#include "platform/expr/number_text.h"

namespace varn::app {

std::string NumberText(const expr::Value* value) {
  if (value == nullptr || !value->IsNumeric()) return {};
  std::string text;
  expr::FormatStr(*value, &text);
  const size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace varn::app
