// A condition of the simple form (fields compared with constants; see
// expr/field_form.h) tested on a record as it is stored: the flag byte and
// the fields' bytes where the record lies, in the file's mapping or a read
// buffer. Nothing is copied and no value is built, so a pass over a large
// table that wants only a few of its records (DELETE and RECALL with a
// condition) reads the rest at about the cost of looking at them. The
// answer is the evaluator's: the same field decoding as a field read, the
// same comparisons.
#ifndef VARN_PLATFORM_TABLE_STORED_TEST_H_
#define VARN_PLATFORM_TABLE_STORED_TEST_H_

#include <optional>
#include <vector>

#include "platform/expr/field_form.h"
#include "platform/table/field.h"

namespace varn::table {

class StoredTest {
 public:
  /// Binds `form` to the fields of a table: nullopt when one of its slots
  /// is not a field of `fields` of the type and length the slot was
  /// compiled against. The settings the form points to must outlive the
  /// test.
  static std::optional<StoredTest> Bind(expr::FieldForm form, const std::vector<FieldInfo>& fields);

  /// Whether the condition holds for `record` (the record's bytes, flag
  /// byte first).
  bool operator()(const char* record) const {
    return Test(static_cast<int>(terms_.size()) - 1, record);
  }

 private:
  struct Term {
    expr::FieldForm::Term form;
    int offset = 0;  // of the field in the record
  };
  StoredTest() = default;
  bool Test(int term, const char* record) const;

  std::vector<Term> terms_;
  const expr::Settings* settings_ = nullptr;
};

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_STORED_TEST_H_
