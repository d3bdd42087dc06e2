// The compiled form of an expression (private to the expression layer).
//
// A program is a tree of nodes stored in one vector, children by index. Each
// node owns the Value its evaluation writes, so evaluating again reuses every
// buffer of the previous run.
#ifndef VARN_PLATFORM_EXPR_PROGRAM_H_
#define VARN_PLATFORM_EXPR_PROGRAM_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/expr/binding.h"
#include "platform/expr/builtins.h"
#include "platform/expr/expression.h"
#include "platform/expr/field_form.h"
#include "platform/expr/functions.h"
#include "platform/expr/value.h"

namespace varn::expr {

enum class Op : uint8_t {
  kLiteral,
  kField,
  kVariable,
  kNegate,
  kNot,
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kModulo,
  kPower,
  kEqual,       // =
  kExactEqual,  // ==
  kNotEqual,    // <> # !=
  kLess,
  kLessEqual,
  kGreater,
  kGreaterEqual,
  kContains,  // $
  kAnd,
  kOr,
  kIif,
  kBuiltin,
  kNative,
};

struct Node {
  Op op = Op::kLiteral;
  std::vector<int> kids;
  Value value;                    // the literal, or the result of the last evaluation
  const char* symbol = "";        // operator or function name for messages
  FieldSlot slot;                 // kField
  std::string name;               // kVariable: normalised name
  const Value* cached = nullptr;  // kVariable: value pointer at `generation`
  uint64_t generation = ~uint64_t{0};
  const BuiltinInfo* builtin = nullptr;  // kBuiltin
  const FunctionSpec* native = nullptr;  // kNative
  std::vector<const Value*> argv;        // kBuiltin, kNative: scratch
};

/// Raised inside a type query when an application function of unknown type
/// would have to run.
struct TypeUnknowable {};

struct Program {
  std::string text;
  const Context* context = nullptr;
  std::vector<Node> nodes;
  int root = -1;
  bool running = false;
  bool dry_run = false;

  const Value& Eval(int index);

 private:
  const Value& EvalBinary(Node& n);
};

/// Parses and resolves `text` into *program. Throws CompileError.
void CompileProgram(std::string_view text, const Context& context, Program* program);

/// Text comparison by the "=" rules (EXACT OFF: as many characters as the
/// right operand has; EXACT ON: trailing blanks ignored). Negative, 0 or
/// positive.
int CompareText(std::string_view left, std::string_view right, bool exact);

/// The relation of a comparison operator; nullopt for other operators.
std::optional<Relation> RelationOf(Op op);

/// The simple form of a compiled condition (field_form.h), or nullopt when
/// it has another shape.
std::optional<FieldForm> SimpleFormOf(const Program& program);

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_PROGRAM_H_
