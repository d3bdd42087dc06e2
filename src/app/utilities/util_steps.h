// Steps the table tools share besides the name entry: the field-name
// banner and the condition entry's check.
#ifndef VARN_APP_UTILITIES_UTIL_STEPS_H_
#define VARN_APP_UTILITIES_UTIL_STEPS_H_

#include <string>
#include <string_view>
#include <vector>

#include "app/base/session.h"
#include "platform/expr/expression.h"

namespace varn::app {

/// The field-name banner over rows 1 to 5: the first `count` fields from
/// the last to the first as NAME{T} in lines of at least 60 characters,
/// each entering at row 4 as the rows above scroll up; before every fourth
/// line a tone and a wait of up to 4 seconds for a key.
void FSCROLL1(Session& s, const std::vector<std::string>& names, const std::vector<char>& types,
              int count);

/// Compiles a text the operator typed, against the selected area, with the
/// built-in functions and the application's pure functions only: a typed
/// condition or key may compute but never act. Throws expr::CompileError.
/// The expression stays valid for as long as the returned object lives.
struct TypedExpression {
  expr::FunctionRegistry functions;
  expr::Context context;
  expr::Expression expression;
};
std::shared_ptr<TypedExpression> CompileTyped(Session& s, std::string_view text);

/// The condition entry's check. An empty condition removes the selected
/// table's filter; a valid logical condition (CompileTyped) becomes its
/// filter at once. Anything else sounds a tone (121, 0.1) and answers false,
/// the filter unchanged.
bool FILT(Session& s, std::string_view condition);

}  // namespace varn::app

#endif  // VARN_APP_UTILITIES_UTIL_STEPS_H_
