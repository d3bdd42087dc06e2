// The session: the one object that owns the program's long-lived state —
// console, clock, memory variables, expression context, work areas, output
// routing and the procedure stack. Screens receive it by reference; there
// are no other globals.
#ifndef VARN_APP_BASE_SESSION_H_
#define VARN_APP_BASE_SESSION_H_

#include <memory>
#include <string>
#include <string_view>

#include "app/base/lock_notice.h"
#include "app/base/proc_stack.h"
#include "platform/expr/expression.h"
#include "platform/expr/functions.h"
#include "platform/expr/variables.h"
#include "platform/print/output_router.h"
#include "platform/print/screen_sink.h"
#include "platform/sys/clock.h"
#include "platform/table/work_areas.h"
#include "platform/term/console.h"
#include "platform/ui/menu.h"

namespace varn::app {

class Session {
 public:
  /// Takes the console backend (terminal or headless) and the clock.
  Session(std::unique_ptr<term::ConsoleBackend> backend, std::unique_ptr<sys::Clock> clock);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  term::Console& con() { return console_; }
  const sys::Clock& clock() const { return *clock_; }
  int32_t Today() const { return clock_->Today(); }
  expr::VariableStore& vars() { return vars_; }
  const expr::VariableStore& vars() const { return vars_; }
  /// The application's functions, callable from expression texts. Register
  /// them before compiling texts that use them.
  expr::FunctionRegistry& functions() { return functions_; }
  expr::Context& expr_context() { return context_; }
  table::WorkAreas& areas() { return *areas_; }
  print::OutputRouter& out() { return *out_; }
  ui::MenuSettings& menu_settings() { return menu_settings_; }
  ProcStack& procs() { return procs_; }
  /// The wait every lock request of this station goes through.
  LockNotice& lock_notice() { return lock_notice_; }

  /// Sets the colour named by a colour variable ("WHITE", "BLUE", ...) and
  /// returns the previous colour string. A variable that does not exist (or
  /// holds no text) is taken as a literal colour string, so both
  /// UseColour("WHITE") and UseColour("W+/N") work.
  std::string UseColour(std::string_view name_or_spec);

  /// Typed reads of memory variables (settings), with fallbacks.
  std::string Text(std::string_view name) const { return vars_.GetText(name); }
  double Num(std::string_view name) const { return vars_.GetNumber(name); }
  bool Flag(std::string_view name) const { return vars_.GetLogical(name); }
  int32_t Date(std::string_view name) const { return vars_.GetDate(name); }
  void SetText(std::string_view name, std::string_view v) {
    vars_.Set(name, expr::Value::Character(v));
  }
  void SetNum(std::string_view name, double v, int dec = 0) {
    vars_.Set(name, expr::Value::Number(v, dec));
  }
  void SetFlag(std::string_view name, bool v) { vars_.Set(name, expr::Value::Logical(v)); }
  void SetDate(std::string_view name, int32_t v) { vars_.Set(name, expr::Value::Date(v)); }

  /// Compiles and evaluates a text once (printer codes, conditions typed by
  /// the operator). Throws sys::RunError.
  expr::Value Eval(std::string_view text);

 private:
  class ConsoleSink;

  term::Console console_;
  std::unique_ptr<sys::Clock> clock_;
  expr::VariableStore vars_;
  expr::FunctionRegistry functions_;
  expr::Context context_;
  LockNotice lock_notice_{console_};  // outlives the work areas that use it
  std::unique_ptr<table::WorkAreas> areas_;
  std::unique_ptr<ConsoleSink> sink_;
  std::unique_ptr<print::OutputRouter> out_;
  ui::MenuSettings menu_settings_;
  ProcStack procs_;
};

}  // namespace varn::app

#endif  // VARN_APP_BASE_SESSION_H_
