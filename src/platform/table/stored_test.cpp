/*
 * Evaluates a compiled field-form condition straight on a record's stored bytes. Bind checks each
 * field slot against the table's fields and keeps that field's byte offset; the test then walks
 * the terms recursively from the last one, with and, or and not naming other terms by index, and
 * compares the field bytes with constants through the expression library's own comparison
 * functions.
 */
#include "platform/table/stored_test.h"

#include <string_view>
#include <utility>

#include "platform/expr/expression.h"

namespace varn::table {

std::optional<StoredTest> StoredTest::Bind(expr::FieldForm form,
                                           const std::vector<FieldInfo>& fields) {
  if (form.terms.empty() || form.settings == nullptr) return std::nullopt;
  StoredTest test;
  test.settings_ = form.settings;
  for (expr::FieldForm::Term& t : form.terms) {
    Term term;
    if (t.kind == expr::FieldForm::Kind::kCompare || t.kind == expr::FieldForm::Kind::kField) {
      // A slot whose field index, type or length differs from the table's fields makes the whole
      // form unbindable, since its bytes would be read at the wrong offset or width.
      if (t.slot.field < 0 || static_cast<size_t>(t.slot.field) >= fields.size()) {
        return std::nullopt;
      }
      const FieldInfo& f = fields[t.slot.field];
      if (f.type != t.slot.type || f.len != t.slot.len) return std::nullopt;
      term.offset = f.offset;
    }
    term.form = std::move(t);
    test.terms_.push_back(std::move(term));
  }
  return test;
}

bool StoredTest::Test(int index, const char* record) const {
  const Term& term = terms_[index];
  const expr::FieldForm::Term& t = term.form;
  switch (t.kind) {
    case expr::FieldForm::Kind::kAnd:
      return Test(t.a, record) && Test(t.b, record);
    case expr::FieldForm::Kind::kOr:
      return Test(t.a, record) || Test(t.b, record);
    case expr::FieldForm::Kind::kNot:
      return !Test(t.a, record);
    case expr::FieldForm::Kind::kField:
      return ParseLogical(record[term.offset]);
    case expr::FieldForm::Kind::kCompare:
      break;
  }
  const std::string_view raw(record + term.offset, static_cast<size_t>(t.slot.len));
  const expr::Value& c = t.constant;
  switch (t.slot.type) {
    case 'C':
      // field_first keeps the operands in the condition's order, which matters for relations that
      // are not symmetric.
      return t.field_first ? expr::CompareTexts(t.relation, raw, c.text(), settings_->exact)
                           : expr::CompareTexts(t.relation, c.text(), raw, settings_->exact);
    case 'N':
      return t.field_first ? expr::CompareNumbers(t.relation, ParseNumber(raw), c.number())
                           : expr::CompareNumbers(t.relation, c.number(), ParseNumber(raw));
    case 'L':
      return t.field_first ? expr::CompareLogicals(t.relation, ParseLogical(raw[0]), c.logical())
                           : expr::CompareLogicals(t.relation, c.logical(), ParseLogical(raw[0]));
    default:
      return false;  // not bound: Bind takes the form's own types only
  }
}

}  // namespace varn::table
