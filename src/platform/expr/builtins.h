// The built-in function library (private to the expression layer).
#ifndef VARN_PLATFORM_EXPR_BUILTINS_H_
#define VARN_PLATFORM_EXPR_BUILTINS_H_

#include <cstddef>
#include <string_view>

#include "platform/expr/functions.h"
#include "platform/expr/value.h"

namespace varn::expr {

struct Context;

/// Longest text an operator or function may build; a user's
/// REPLICATE("x", 1E12) must end in an error, not in exhausted memory.
inline constexpr size_t kMaxTextLength = 16 * 1024 * 1024;

/// What a built-in may consult besides its arguments.
struct CallEnv {
  const Context* context = nullptr;
  bool dry_run = false;  ///< a type query: no side effects anywhere
};

using BuiltinFn = void (*)(const CallEnv& env, const Arguments& args, Value& out);

struct BuiltinInfo {
  const char* name;
  int min_args;
  int max_args;
  BuiltinFn fn;
  /// True when the answer depends only on the arguments, so a call with
  /// literal arguments can be computed once at compile time.
  bool foldable;
  /// Arguments are evaluated lazily by the evaluator (IIF).
  bool lazy;
};

/// The built-in named `name` (upper case): an exact match, or a unique
/// built-in that starts with a name of at least four letters ("SUBS",
/// "TRAN", "REPL"). nullptr when none.
const BuiltinInfo* FindBuiltin(std::string_view name);

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_BUILTINS_H_
