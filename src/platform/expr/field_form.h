// The simple shape most typed conditions have: fields compared with
// constants, joined by .AND., .OR. and .NOT. (NAME = "SMITH",
// COST > 100 .AND. PAID, .NOT. ZIP < "01000").
//
// A condition of this shape reads nothing but fields of records and cannot
// fail at run time, so a table can test it on a record's stored bytes
// without making the record current or building a value per field: a pass
// over a large table that changes only the few records it finds then costs
// little more than reading it (table/stored_test.h). Expression::SimpleForm
// gives the shape; the comparisons below are the evaluator's own, so the
// answer is the same as evaluating the expression.
#ifndef VARN_PLATFORM_EXPR_FIELD_FORM_H_
#define VARN_PLATFORM_EXPR_FIELD_FORM_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/expr/binding.h"
#include "platform/expr/value.h"

namespace varn::expr {

struct Settings;

/// A comparison operator of the language.
enum class Relation : uint8_t {
  kEqual,         // =
  kExactEqual,    // ==
  kNotEqual,      // <> # !=
  kLess,          // <
  kLessEqual,     // <=
  kGreater,       // >
  kGreaterEqual,  // >=
  kContains,      // $
};

struct FieldForm {
  enum class Kind : uint8_t {
    kCompare,  // field `relation` constant (or constant `relation` field)
    kField,    // a logical field on its own
    kAnd,
    kOr,
    kNot,
  };
  struct Term {
    Kind kind = Kind::kCompare;
    Relation relation = Relation::kEqual;  // kCompare
    bool field_first = true;               // kCompare: the field is the left operand
    FieldSlot slot;                        // kCompare, kField
    Value constant;                        // kCompare: of the field's type (C, N or L)
    int a = -1;                            // kAnd, kOr: left operand; kNot: operand
    int b = -1;                            // kAnd, kOr: right operand
  };
  /// Every operand before the term that uses it; the whole condition last.
  std::vector<Term> terms;
  /// The settings of the expression's context (SET EXACT may change between
  /// tests, as between evaluations).
  const Settings* settings = nullptr;
};

/// The comparisons of the language on plain operands, as the evaluator
/// makes them. Text "=" and the order relations follow SET EXACT (`exact`);
/// "==" compares every byte; "$" asks whether `left` occurs in `right`.
/// REQUIRES: `relation` is not kContains for numbers, dates and logicals.
bool CompareTexts(Relation relation, std::string_view left, std::string_view right, bool exact);
bool CompareNumbers(Relation relation, double left, double right);
bool CompareDates(Relation relation, int32_t left, int32_t right);
bool CompareLogicals(Relation relation, bool left, bool right);

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_FIELD_FORM_H_
