// Functions the application adds to the expression language.
//
// The built-in library (CHR, UPPER, RIGHT, STR, DTOC, IIF, TYPE, RECNO, ...)
// is always present. The application registers its own functions (OKGROUP,
// F_GETPAS, FNINDEX, FCINDEX, ...) here by name, so that validity tests and
// index keys given as text can call them. Names are case-insensitive and
// significant to 10 characters.
#ifndef VARN_PLATFORM_EXPR_FUNCTIONS_H_
#define VARN_PLATFORM_EXPR_FUNCTIONS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/expr/value.h"

namespace varn::expr {

/// The evaluated arguments of a call. Valid only during the call.
class Arguments {
 public:
  Arguments(const Value* const* values, size_t count) : values_(values), count_(count) {}
  size_t size() const { return count_; }
  const Value& operator[](size_t i) const { return *values_[i]; }

 private:
  const Value* const* values_;
  size_t count_;
};

/// A function of the application. It writes its answer into `result`
/// (which arrives holding the previous call's answer; overwrite it). It may
/// throw sys::RunError.
using NativeFunction = std::function<void(const Arguments& args, Value& result)>;

struct FunctionSpec {
  NativeFunction fn;
  int min_args = 0;
  int max_args = 0;  ///< -1: any number
  /// The type the function answers: 'C', 'N', 'D', 'L', or 'U' when it
  /// varies. TYPE() and Expression::TypeOf() use it instead of calling a
  /// function that is not `pure`.
  char result_type = 'U';
  /// True when calling the function changes nothing (no screen, sound,
  /// record movement, ...): type queries may then call it.
  bool pure = false;
};

class FunctionRegistry {
 public:
  /// Adds an application function. Throws std::invalid_argument when the
  /// name is empty, is not a valid identifier, is a built-in's name or is
  /// already registered.
  void Register(std::string_view name, FunctionSpec spec);
  /// The registered function, or nullptr. Built-ins are not listed here.
  const FunctionSpec* Find(std::string_view name) const;
  /// A registry of the `pure` functions alone: for texts an operator types,
  /// which may compute with the application's functions but never act.
  FunctionRegistry PureOnly() const;

 private:
  std::unordered_map<std::string, FunctionSpec> functions_;
};

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_FUNCTIONS_H_
