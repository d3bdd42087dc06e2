// Evaluation of compiled programs, and the Expression facade.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/expr/program.h"
#include "platform/sys/date.h"

namespace varn::expr {

namespace {

// Upper bound on the combined length of the two operands of text "+" and "-". A sum above it
// throws "string overflow" before any result is built.
constexpr size_t kMaxText = kMaxTextLength;
// Expressions evaluated from inside expressions (TYPE() of a variable that
// holds TYPE(...), an application function evaluating a condition) nest on
// the machine stack; past this depth the evaluation fails instead.
constexpr int kMaxEvaluationNesting = 16;
// Each thread keeps its own depth. NestingGuard raises it for the lifetime of one evaluation and
// lowers it again.
thread_local int evaluation_nesting = 0;

// Counts one evaluation level while it exists. The constructor throws before incrementing when the
// depth is already at the limit. The destructor then does not run, so the count stays balanced.
class NestingGuard {
 public:
  explicit NestingGuard(const std::string& text) {
    if (evaluation_nesting >= kMaxEvaluationNesting) {
      throw sys::RunError(sys::ErrorKind::kExpression, "expression error", text);
    }
    ++evaluation_nesting;
  }
  ~NestingGuard() { --evaluation_nesting; }
};

// Reports the node's operator or function symbol as the culprit of the mismatch.
[[noreturn]] void Mismatch(const Node& n) {
  throw sys::RunError(sys::ErrorKind::kExpression, "type mismatch", n.symbol);
}

// Largest day number a date may have (31 Dec 9999): beyond it DTOS has no
// eight-digit form.
int32_t MaxDay() {
  // Computed once, on first use, and reused by every later date shift.
  static const int32_t max_day = sys::DayNumber(9999, 12, 31);
  return max_day;
}

// Date arithmetic keeps the empty date empty, and a result outside the
// calendar the dates can show becomes empty rather than a bogus date.
int32_t ShiftDate(int32_t date, double days) {
  // An empty date, or a NaN day count, yields the empty date. Fractions are truncated toward zero,
  // so 100 + 2.7 gives 102 and 100 + (-2.7) gives 98. The sum is kept in double so that a huge day
  // count cannot overflow int32 before the range check.
  if (date == 0 || std::isnan(days)) return 0;
  double shifted = static_cast<double>(date) + std::trunc(days);
  if (shifted < 1 || shifted > MaxDay()) return 0;
  return static_cast<int32_t>(shifted);
}

}  // namespace

// Returns -1, 0 or 1. Example: "AB" against "ABC" is -1. "ABC" against "AB" is 0 with exact off,
// because only the right operand's length is compared. With exact on it is 1, while "AB  " against
// "AB" is 0.
int CompareText(std::string_view left, std::string_view right, bool exact) {
  size_t common = std::min(left.size(), right.size());
  // By byte value, as unsigned bytes: what memcmp compares.
  if (common > 0) {
    const int c = std::memcmp(left.data(), right.data(), common);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (left.size() == right.size()) return 0;
  if (!exact) return left.size() > right.size() ? 0 : -1;
  // EXACT ON: trailing blanks of the longer side do not count.
  std::string_view rest = left.size() > right.size() ? left.substr(common) : right.substr(common);
  if (rest.find_first_not_of(' ') == std::string_view::npos) return 0;
  return left.size() > right.size() ? 1 : -1;
}

// Returns a reference to a node's own value buffer: a literal's stored value, a child's buffer for
// IIF, or otherwise this node's. It stays valid until that node is evaluated again.
const Value& Program::Eval(int index) {
  Node& n = nodes[index];
  switch (n.op) {
    case Op::kLiteral:
      return n.value;
    case Op::kField:
      // Fields are read anew on every evaluation, so a change of record shows without recompiling.
      context->binder->ReadField(n.slot, &n.value);
      return n.value;
    case Op::kVariable: {
      VariableStore* store = context->variables;
      if (!store) {
        throw sys::RunError(sys::ErrorKind::kUndefined, "undefined identifier", {}, n.name);
      }
      // The store's generation changes when variables are created or released. The name is
      // searched again only then, and otherwise the cached pointer is reused.
      if (n.generation != store->generation()) {
        n.cached = store->Find(n.name);
        n.generation = store->generation();
      }
      if (!n.cached) {
        throw sys::RunError(sys::ErrorKind::kUndefined, "undefined identifier", {}, n.name);
      }
      // A copy, so that a function that changes variables cannot change an
      // argument already evaluated.
      n.value = *n.cached;
      return n.value;
    }
    case Op::kNegate: {
      const Value& a = Eval(n.kids[0]);
      if (!a.IsNumeric()) Mismatch(n);
      // The result keeps the operand's width and decimals.
      n.value.SetNumber(-a.number(), a.width(), a.decimals());
      return n.value;
    }
    case Op::kNot: {
      const Value& a = Eval(n.kids[0]);
      if (!a.IsLogical()) Mismatch(n);
      n.value.SetLogical(!a.logical());
      return n.value;
    }
    case Op::kAnd:
    case Op::kOr: {
      const Value& a = Eval(n.kids[0]);
      if (!a.IsLogical()) Mismatch(n);
      // Short-circuit: a false left side decides AND and a true one decides OR. The right side is
      // then not evaluated, so its type or run-time errors never surface.
      bool decided = n.op == Op::kAnd ? !a.logical() : a.logical();
      if (decided) {
        n.value.SetLogical(a.logical());
        return n.value;
      }
      const Value& b = Eval(n.kids[1]);
      if (!b.IsLogical()) Mismatch(n);
      n.value.SetLogical(b.logical());
      return n.value;
    }
    case Op::kIif: {
      const Value& c = Eval(n.kids[0]);
      if (!c.IsLogical()) Mismatch(n);
      // Only the chosen branch is evaluated, and its buffer is returned directly. The two branches
      // may therefore give different types.
      return Eval(n.kids[c.logical() ? 1 : 2]);
    }
    case Op::kBuiltin: {
      // The argument pointers refer to the children's buffers and are only read during this call.
      for (size_t i = 0; i < n.kids.size(); ++i) n.argv[i] = &Eval(n.kids[i]);
      CallEnv env{context, dry_run};
      n.builtin->fn(env, Arguments(n.argv.data(), n.argv.size()), n.value);
      return n.value;
    }
    case Op::kNative: {
      for (size_t i = 0; i < n.kids.size(); ++i) n.argv[i] = &Eval(n.kids[i]);
      // During a dry run, arguments are still evaluated, but a native function that is not pure is
      // not called. An empty value of its declared type stands in for its result. An undeclared
      // type throws TypeUnknowable, which TypeOf turns into 'U' and TypeOfText into "UI".
      if (dry_run && !n.native->pure) {
        switch (n.native->result_type) {
          case 'C':
            n.value.SetCharacter("");
            break;
          case 'N':
            n.value.SetNumber(0);
            break;
          case 'D':
            n.value.SetDate(0);
            break;
          case 'L':
            n.value.SetLogical(false);
            break;
          default:
            throw TypeUnknowable{};
        }
        return n.value;
      }
      n.native->fn(Arguments(n.argv.data(), n.argv.size()), n.value);
      return n.value;
    }
    default:
      break;
  }

  // Every operator not handled above has two operands.
  return EvalBinary(n);
}

const Value& Program::EvalBinary(Node& n) {
  // Both operands are evaluated before the operator is examined, so binary operators other than
  // AND and OR never short-circuit.
  const Value& a = Eval(n.kids[0]);
  const Value& b = Eval(n.kids[1]);
  const Settings& settings = context->settings;
  switch (n.op) {
    case Op::kAdd:
      if (a.IsNumeric() && b.IsNumeric()) {
        // The decimals are those of the more precise operand: 1.5 + 2.25 keeps 2 decimals.
        n.value.SetNumber(a.number() + b.number(), std::max(a.decimals(), b.decimals()));
      } else if (a.IsCharacter() && b.IsCharacter()) {
        if (a.text().size() + b.text().size() > kMaxText) {
          throw sys::RunError(sys::ErrorKind::kExpression, "string overflow", "+");
        }
        std::string& r = n.value.StartCharacter();
        r.append(a.text());
        r.append(b.text());
      } else if (a.IsDate() && b.IsNumeric()) {
        n.value.SetDate(ShiftDate(a.date(), b.number()));
      } else if (a.IsNumeric() && b.IsDate()) {
        n.value.SetDate(ShiftDate(b.date(), a.number()));
      } else {
        Mismatch(n);
      }
      return n.value;
    case Op::kSubtract:
      if (a.IsNumeric() && b.IsNumeric()) {
        n.value.SetNumber(a.number() - b.number(), std::max(a.decimals(), b.decimals()));
      } else if (a.IsCharacter() && b.IsCharacter()) {
        // The left side's trailing blanks move to the end of the result.
        if (a.text().size() + b.text().size() > kMaxText) {
          throw sys::RunError(sys::ErrorKind::kExpression, "string overflow", "-");
        }
        // Example: "AB  " - "CD" gives "ABCD  ". An all-blank left side gives kept = 0, so the
        // result is the right text followed by all the blanks.
        size_t kept = a.text().find_last_not_of(' ');
        kept = kept == std::string::npos ? 0 : kept + 1;
        std::string& r = n.value.StartCharacter();
        r.append(a.text(), 0, kept);
        r.append(b.text());
        r.append(a.text().size() - kept, ' ');
      } else if (a.IsDate() && b.IsDate()) {
        // The difference in days, computed in double so that the subtraction cannot overflow.
        n.value.SetNumber(static_cast<double>(a.date()) - b.date(), 0);
      } else if (a.IsDate() && b.IsNumeric()) {
        n.value.SetDate(ShiftDate(a.date(), -b.number()));
      } else {
        Mismatch(n);
      }
      return n.value;
    case Op::kMultiply:
      if (!a.IsNumeric() || !b.IsNumeric()) Mismatch(n);
      // The decimals add up and are capped at 15: 2 and 3 decimals give 5.
      n.value.SetNumber(a.number() * b.number(), std::min(a.decimals() + b.decimals(), 15));
      return n.value;
    case Op::kDivide:
    case Op::kModulo: {
      if (!a.IsNumeric() || !b.IsNumeric()) Mismatch(n);
      bool quotient = n.op == Op::kDivide;
      double r;
      // With a zero divisor, a dry run or an absent handler uses the fallback: 7 / 0 gives 0 and 7
      // % 0 gives 7. Otherwise the handler's return value is used, or its exception propagates.
      if (b.number() == 0) {
        // The handler answers; evaluation continues with its answer.
        double fallback = quotient ? 0 : a.number();
        r = (dry_run || !context->zero_divide) ? fallback
                                               : context->zero_divide(n.symbol, a.number());
      } else {
        r = quotient ? a.number() / b.number() : std::fmod(a.number(), b.number());
      }
      // Quotients and remainders take their decimals from the settings, not from the operands.
      n.value.SetNumber(r, settings.decimals);
      return n.value;
    }
    case Op::kPower:
      if (!a.IsNumeric() || !b.IsNumeric()) Mismatch(n);
      // Powers also take their decimals from the settings.
      n.value.SetNumber(std::pow(a.number(), b.number()), settings.decimals);
      return n.value;
    case Op::kContains:
      if (!a.IsCharacter() || !b.IsCharacter()) Mismatch(n);
      // True when the left text occurs in the right one. An empty left text never does.
      n.value.SetLogical(CompareTexts(Relation::kContains, a.text(), b.text(), settings.exact));
      return n.value;
    default:
      break;
  }

  // Comparisons.
  bool result;
  // A nil operand supports only equality and inequality. "=" and "==" both test whether the two
  // sides are nil, so two nils are equal and nil never equals a non-nil value.
  if (a.IsNil() || b.IsNil()) {
    bool same = a.IsNil() && b.IsNil();
    if (n.op == Op::kEqual || n.op == Op::kExactEqual) {
      result = same;
    } else if (n.op == Op::kNotEqual) {
      result = !same;
    } else {
      Mismatch(n);
    }
    n.value.SetLogical(result);
    return n.value;
  }
  // The same comparisons as a table's test of stored records makes.
  const std::optional<Relation> relation = RelationOf(n.op);
  // Operators that are not relations reach this point only through unexpected op codes, and they
  // are reported as a mismatch.
  if (!relation) Mismatch(n);
  if (a.IsCharacter() && b.IsCharacter()) {
    result = CompareTexts(*relation, a.text(), b.text(), settings.exact);
  } else if (a.IsNumeric() && b.IsNumeric()) {
    result = CompareNumbers(*relation, a.number(), b.number());
  } else if (a.IsDate() && b.IsDate()) {
    result = CompareDates(*relation, a.date(), b.date());
  } else if (a.IsLogical() && b.IsLogical()) {
    result = CompareLogicals(*relation, a.logical(), b.logical());
  } else {
    Mismatch(n);
  }
  n.value.SetLogical(result);
  return n.value;
}

// ---- CompileError ----

CompileError::CompileError(sys::ErrorKind kind, std::string description, std::string text,
                           std::string culprit, int column)
    : sys::RunError(kind, description, text, culprit), column_(column) {
  // A negative column puts the caret in the first position. Column 3 puts three blanks before the
  // "^".
  message_ = description + ": " + culprit + "\n" + text + "\n" +
             std::string(static_cast<size_t>(std::max(column, 0)), ' ') + "^";
}

// ---- Expression ----

struct Expression::Impl {
  Program program;
};

Expression::Expression(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Expression::Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::~Expression() = default;

Expression Expression::Compile(std::string_view text, const Context& context) {
  auto impl = std::make_unique<Impl>();
  CompileProgram(text, context, &impl->program);
  return Expression(std::move(impl));
}

namespace {

// Marks a program as running for the length of one evaluation.
class RunGuard {
 public:
  // The nesting check runs first, as member initialization. If the program is already running, the
  // constructed nesting guard is destroyed and the depth drops back.
  RunGuard(Program& p, bool dry_run) : program_(p), nesting_(p.text) {
    if (p.running) {
      throw sys::RunError(sys::ErrorKind::kExpression, "recursive evaluation", p.text);
    }
    p.running = true;
    p.dry_run = dry_run;
  }
  ~RunGuard() {
    // Clearing dry_run lets a later real evaluation call impure functions and the zero-divide
    // handler again.
    program_.running = false;
    program_.dry_run = false;
  }

 private:
  Program& program_;
  NestingGuard nesting_;
};

}  // namespace

const Value& Expression::Evaluate() {
  // Throws "recursive evaluation" if this program is already being evaluated, for example by an
  // application function it calls.
  RunGuard guard(impl_->program, false);
  return impl_->program.Eval(impl_->program.root);
}

// Copies the result, so *out does not depend on the expression's buffers.
void Expression::Evaluate(Value* out) { *out = Evaluate(); }

bool Expression::EvaluateLogical() {
  const Value& v = Evaluate();
  if (!v.IsLogical()) {
    throw sys::RunError(sys::ErrorKind::kExpression, "type mismatch", impl_->program.text);
  }
  return v.logical();
}

char Expression::TypeOf() {
  // Every exception, including those from the binder or from functions, maps to 'U'.
  try {
    RunGuard guard(impl_->program, true);
    return impl_->program.Eval(impl_->program.root).TypeLetter();
  } catch (const TypeUnknowable&) {
  } catch (const std::exception&) {
  }
  return 'U';
}

const std::string& Expression::text() const { return impl_->program.text; }

std::optional<FieldForm> Expression::SimpleForm() const { return SimpleFormOf(impl_->program); }

std::string TypeOfText(std::string_view text, const Context& context) {
  Program program;
  try {
    CompileProgram(text, context, &program);
  } catch (const CompileError& e) {
    // An undefined name or function gives "U". Any other compile failure gives "UE".
    return e.kind() == sys::ErrorKind::kUndefined ? "U" : "UE";
  }
  try {
    RunGuard guard(program, true);
    // The program is local, so its guard and buffers end with this call.
    return std::string(1, program.Eval(program.root).TypeLetter());
  } catch (const TypeUnknowable&) {
    return "UI";
  } catch (const std::exception&) {
    return "U";
  }
}

Value EvaluateText(std::string_view text, const Context& context) {
  Expression e = Expression::Compile(text, context);
  // The returned Value is copied from the expression's buffer before the expression is destroyed.
  return e.Evaluate();
}

}  // namespace varn::expr
