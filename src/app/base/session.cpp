#include "app/base/session.h"

#include "platform/ui/form.h"

namespace varn::app {

/// Console output of the print layer lands on the console.
class Session::ConsoleSink : public print::ScreenSink {
 public:
  explicit ConsoleSink(term::Console& con) : con_(con) {}
  void Write(std::string_view text) override { con_.Out(text); }
  void NewLine() override { con_.NewLine(); }
  void WriteAt(int row, int col, std::string_view text) override { con_.Say(row, col, text); }

 private:
  term::Console& con_;
};

Session::Session(std::unique_ptr<term::ConsoleBackend> backend, std::unique_ptr<sys::Clock> clock)
    : console_(std::move(backend)), clock_(std::move(clock)) {
  context_.variables = &vars_;
  context_.functions = &functions_;
  context_.clock = clock_.get();
  areas_ = std::make_unique<table::WorkAreas>(*clock_, context_);
  areas_->set_lock_wait(&lock_notice_);
  sink_ = std::make_unique<ConsoleSink>(console_);
  out_ = std::make_unique<print::OutputRouter>(sink_.get());
  console_.keyboard().set_procedure_provider([this] { return procs_.Top().name; });
  // Validity tests given as text ("x<>0", "okgroup(xtemp1)") are compiled
  // when the field is set up and evaluated each time the field is left.
  ui::SetValidityCompiler([this](std::string_view text) -> ui::Validity {
    auto compiled = std::make_shared<expr::Expression>(expr::Expression::Compile(text, context_));
    return [compiled] { return compiled->EvaluateLogical(); };
  });
}

Session::~Session() = default;

std::string Session::UseColour(std::string_view name_or_spec) {
  const expr::Value* v = vars_.Find(name_or_spec);
  if (v != nullptr && v->IsCharacter()) return console_.SetColour(v->text());
  return console_.SetColour(name_or_spec);
}

expr::Value Session::Eval(std::string_view text) { return expr::EvaluateText(text, context_); }

}  // namespace varn::app
