// Compiling and evaluating expressions given as text.
//
// Index keys, filters, relation keys, validity tests of entry fields and
// printer codes are texts in one expression syntax. A text is compiled once
// (parsed, field names resolved against the binder, functions looked up) and
// then evaluated as often as needed, e.g. once per record of an index build.
// Evaluation writes into buffers owned by the compiled expression, so the
// hot path does not allocate once they have grown.
//
// Syntax: literals "text" 'text' [text], numbers (12, 12.5, .5), .T. .F.
// .Y. .N.; names of fields and memory variables; alias->name (A..J, table
// aliases; M->name is always a memory variable); function calls; ( ).
// Operators, from tightest to loosest:
//   unary + -;  ** ^;  * / %;  + -;  = == <> # != < > <= >= $;
//   .NOT. !;  .AND.;  .OR.        (left to right within a level)
// Text "=" compares only as many characters as the right operand has
// (SET EXACT OFF); "==" compares exactly. Comparisons are by byte value.
//
// Nothing in the language can change data, files or settings; see the
// function table in builtins.cpp.
#ifndef VARN_PLATFORM_EXPR_EXPRESSION_H_
#define VARN_PLATFORM_EXPR_EXPRESSION_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/expr/binding.h"
#include "platform/expr/field_form.h"
#include "platform/expr/functions.h"
#include "platform/expr/value.h"
#include "platform/expr/variables.h"
#include "platform/sys/clock.h"
#include "platform/sys/error.h"

namespace varn::expr {

/// Settings that change how expressions compute. The language cannot change
/// them; the application owns them.
struct Settings {
  bool exact = false;  ///< SET EXACT: "=" on text trims and needs equal lengths
  int decimals = 2;    ///< SET DECIMALS: decimals of quotients, %, ** and MOD
  int epoch = 1950;    ///< first year of the century window for CTOD
};

/// Answers a division or remainder by zero: `operation` is "/", "%" or
/// "MOD", `dividend` the left operand. It returns the value that evaluation
/// continues with, or throws (e.g. to unwind to the recovery path).
using ZeroDivideHandler = std::function<double(std::string_view operation, double dividend)>;

/// Everything an expression is compiled and evaluated against. The caller
/// owns it; it must outlive every Expression compiled with it, and its
/// members may be changed between evaluations (a binder's current area,
/// settings, ...).
struct Context {
  Binder* binder = nullptr;                     ///< null: no fields
  VariableStore* variables = nullptr;           ///< null: no memory variables
  const FunctionRegistry* functions = nullptr;  ///< null: built-ins only
  const sys::Clock* clock = nullptr;            ///< null: DATE()/TIME() use the host clock
  Settings settings;
  /// Empty: a quotient by zero answers 0 and a remainder the dividend.
  ZeroDivideHandler zero_divide;
};

/// A failure to compile: kExpression "expression error" (syntax) or
/// kUndefined "undefined identifier" (unknown name or function). subject()
/// is the culprit (the token or the name), operation() the expression text.
class CompileError : public sys::RunError {
 public:
  CompileError(sys::ErrorKind kind, std::string description, std::string text, std::string culprit,
               int column);
  /// 0-based column of the culprit in the text.
  int column() const { return column_; }
  /// Three lines: "<description>: <culprit>", the text, and a caret under
  /// the column.
  const std::string& message() const { return message_; }

 private:
  int column_;
  std::string message_;
};

class Expression {
 public:
  /// Compiles `text`. Throws CompileError. Names are resolved now: an
  /// unqualified name is a field of the binder's current area if it has one,
  /// otherwise a memory variable (which must exist now, and is looked up by
  /// name again at evaluation when variables were created or released).
  static Expression Compile(std::string_view text, const Context& context);

  /// An empty expression, to be assigned a compiled one; every other member
  /// REQUIRES: !empty().
  Expression();
  bool empty() const { return impl_ == nullptr; }

  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;
  ~Expression();

  /// Evaluates. The reference stays valid until the next evaluation of this
  /// expression or its destruction. Throws sys::RunError: kExpression "type
  /// mismatch" (operation = the operator or function name), "argument
  /// error", "string overflow"; kUndefined for a memory variable released
  /// since compiling; whatever the binder or an application function throws.
  /// One evaluation at a time: an expression that is re-entered (an
  /// application function evaluating the same expression) throws.
  const Value& Evaluate();
  /// Evaluates and assigns the result to *out.
  void Evaluate(Value* out);
  /// Evaluates as a condition: throws kExpression "type mismatch" when the
  /// result is not logical.
  bool EvaluateLogical();

  /// The result's type letter ('C', 'M', 'N', 'D', 'L', or 'U' when it
  /// cannot be known) without side effects: application functions that are
  /// not pure are not called (their declared type stands in), the zero
  /// divide handler is not called. Never throws: a run-time error gives 'U'.
  char TypeOf();

  /// The text it was compiled from.
  const std::string& text() const;

  /// Fields compared with constants, joined by .AND., .OR. and .NOT.: the
  /// form a table can test on stored records (field_form.h). nullopt for
  /// any other expression, including one that could fail at run time.
  std::optional<FieldForm> SimpleForm() const;

 private:
  struct Impl;
  explicit Expression(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// What TYPE(text) answers: "C", "M", "N", "D", "L"; "U" for an undefined
/// name or a run-time error; "UE" for a syntax error; "UI" when the answer
/// depends on an application function of unknown type that may not be run.
std::string TypeOfText(std::string_view text, const Context& context);

/// Compile-and-evaluate in one step, for texts used once (printer codes).
Value EvaluateText(std::string_view text, const Context& context);

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_EXPRESSION_H_
