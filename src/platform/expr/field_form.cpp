// The comparisons of the language, and the simple form of a compiled
// condition.
#include "platform/expr/field_form.h"

#include "platform/expr/program.h"

namespace varn::expr {

namespace {

bool Holds(Relation relation, int cmp) {
  switch (relation) {
    case Relation::kEqual:
    case Relation::kExactEqual:
      return cmp == 0;
    case Relation::kNotEqual:
      return cmp != 0;
    case Relation::kLess:
      return cmp < 0;
    case Relation::kLessEqual:
      return cmp <= 0;
    case Relation::kGreater:
      return cmp > 0;
    case Relation::kGreaterEqual:
      return cmp >= 0;
    case Relation::kContains:
      break;
  }
  return false;
}

// Whether `relation` between a field of type `field` and `constant` always
// compares, as the evaluator would, instead of failing with a type mismatch.
bool Comparable(Relation relation, char field, const Value& constant) {
  switch (field) {
    case 'C':
      return constant.IsCharacter();
    case 'N':
      return relation != Relation::kContains && constant.IsNumeric();
    case 'L':
      return relation != Relation::kContains && constant.IsLogical();
    default:
      // Memo fields are read from another file and may fail. A date field
      // has no constant to meet: the language writes none, and CTOD()
      // depends on a setting, so it is not computed ahead.
      return false;
  }
}

// Adds the term of node `index` to *form; false when the node is not of
// the simple shape.
bool AddTerm(const Program& program, int index, FieldForm* form) {
  const Node& n = program.nodes[index];
  FieldForm::Term term;
  switch (n.op) {
    case Op::kAnd:
    case Op::kOr:
      if (!AddTerm(program, n.kids[0], form)) return false;
      term.a = static_cast<int>(form->terms.size()) - 1;
      if (!AddTerm(program, n.kids[1], form)) return false;
      term.b = static_cast<int>(form->terms.size()) - 1;
      term.kind = n.op == Op::kAnd ? FieldForm::Kind::kAnd : FieldForm::Kind::kOr;
      break;
    case Op::kNot:
      if (!AddTerm(program, n.kids[0], form)) return false;
      term.a = static_cast<int>(form->terms.size()) - 1;
      term.kind = FieldForm::Kind::kNot;
      break;
    case Op::kField:
      if (n.slot.type != 'L') return false;
      term.kind = FieldForm::Kind::kField;
      term.slot = n.slot;
      break;
    default: {
      const std::optional<Relation> relation = RelationOf(n.op);
      if (!relation) return false;
      const Node& left = program.nodes[n.kids[0]];
      const Node& right = program.nodes[n.kids[1]];
      if (left.op == Op::kField && right.op == Op::kLiteral) {
        term.field_first = true;
        term.slot = left.slot;
        term.constant = right.value;
      } else if (left.op == Op::kLiteral && right.op == Op::kField) {
        term.field_first = false;
        term.slot = right.slot;
        term.constant = left.value;
      } else {
        return false;
      }
      if (!Comparable(*relation, term.slot.type, term.constant)) return false;
      term.kind = FieldForm::Kind::kCompare;
      term.relation = *relation;
      break;
    }
  }
  form->terms.push_back(std::move(term));
  return true;
}

}  // namespace

std::optional<Relation> RelationOf(Op op) {
  switch (op) {
    case Op::kEqual:
      return Relation::kEqual;
    case Op::kExactEqual:
      return Relation::kExactEqual;
    case Op::kNotEqual:
      return Relation::kNotEqual;
    case Op::kLess:
      return Relation::kLess;
    case Op::kLessEqual:
      return Relation::kLessEqual;
    case Op::kGreater:
      return Relation::kGreater;
    case Op::kGreaterEqual:
      return Relation::kGreaterEqual;
    case Op::kContains:
      return Relation::kContains;
    default:
      return std::nullopt;
  }
}

bool CompareTexts(Relation relation, std::string_view left, std::string_view right, bool exact) {
  switch (relation) {
    case Relation::kContains:
      return !left.empty() && right.find(left) != std::string_view::npos;
    case Relation::kExactEqual:
      return left == right;
    default:
      return Holds(relation, CompareText(left, right, exact));
  }
}

bool CompareNumbers(Relation relation, double left, double right) {
  return Holds(relation, left < right ? -1 : left > right ? 1 : 0);
}

bool CompareDates(Relation relation, int32_t left, int32_t right) {
  const int64_t d = static_cast<int64_t>(left) - right;
  return Holds(relation, d < 0 ? -1 : d > 0 ? 1 : 0);
}

bool CompareLogicals(Relation relation, bool left, bool right) {
  return Holds(relation, static_cast<int>(left) - static_cast<int>(right));
}

std::optional<FieldForm> SimpleFormOf(const Program& program) {
  FieldForm form;
  if (program.root < 0 || !AddTerm(program, program.root, &form)) return std::nullopt;
  // A comparison or a logical field is logical: the whole is a condition.
  form.settings = &program.context->settings;
  return form;
}

}  // namespace varn::expr
