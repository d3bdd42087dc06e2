// The form-letter merge: a letter is text with codes ("<NAME>", "<TODAY>",
// "<ADDRESS>") where member data goes. It is data, never code: codes are
// matched as literal text against the member table's field names and the
// three special codes, nothing in it is evaluated, and what the merge puts
// in is not looked at again. A letter is therefore read and split into text
// and slots once per run, then filled for each member.
#ifndef VARN_APP_LABELS_LETTER_MERGE_H_
#define VARN_APP_LABELS_LETTER_MERGE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/session.h"
#include "platform/table/field.h"
#include "platform/table/work_area.h"

namespace varn::app {

/// The text value of a field of the current record: numbers in the field's
/// width and decimals without leading blanks ("12.50"), text without
/// trailing blanks, dates in the date format, logicals "YES" or "NO", memo
/// fields their whole text, anything else "".
std::string FieldText(table::WorkArea& t, int field);
/// The same, appended to `out`.
void AppendFieldText(table::WorkArea& t, int field, std::string* out);
/// FieldText of the field `name` of the selected table's current record.
std::string FGETSTR(Session& s, std::string_view name);

/// The letter's lines: CR LF ends a line (a lone LF too); tabs go to the
/// next multiple of `tab`; longer lines wrap at the last blank that lets
/// them fit in `width` (or are cut at `width` when there is none).
std::vector<std::string> WrapLetter(std::string_view text, int width = 80, int tab = 3);

class LetterTemplate {
 public:
  /// Splits `text` for a table with these fields.
  LetterTemplate(std::string_view text, const std::vector<table::FieldInfo>& fields);

  /// No lines at all: an empty letter file, which prints nothing.
  bool empty() const { return lines_.empty(); }
  size_t line_count() const { return lines_.size(); }

  /// Line `i` merged for the current record of `t`, trailing blanks
  /// removed. An address line holds CR LF inside it.
  void MergeLine(size_t i, table::WorkArea& t, int32_t today, std::string* out) const;
  /// The whole letter for the current record as the printer gets it: each
  /// merged line after a CR LF, from the top of a page. `today` is today's
  /// date as the letter shows it.
  void MergeLetter(table::WorkArea& t, std::string_view today, std::string* out) const;

 private:
  enum class Slot { kText, kField, kPhone, kToday, kAddress };
  struct Piece {
    Slot slot;
    std::string text;  // kText
    int field = -1;    // kField
  };
  struct Line {
    std::vector<Piece> pieces;
    bool address = false;
    bool fixed = false;  // text only: `text` is the whole line, trailing blanks removed
    std::string text;
  };
  // Appends line `i` merged to `out`.
  void AppendLine(size_t i, table::WorkArea& t, std::string_view today, std::string* out) const;
  std::vector<Line> lines_;
  int phone1_ = -1, address1_ = -1, address2_ = -1, city_ = -1, state_ = -1, zip_ = -1;
};

}  // namespace varn::app

#endif  // VARN_APP_LABELS_LETTER_MERGE_H_
