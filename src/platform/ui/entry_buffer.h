// The edit text of one entry field: a value shown through its picture,
// changed key by key the way the classic entry templates behave, and read
// back into a value when the field is left.
//
// The text starts as TRANSFORM(value, picture). Template literals ("/" in
// dates, "," and "." in numbers, "-" in "XXXXX-XXXXXX") are not editable:
// the cursor skips them and typed characters land in the next editable
// position. Numbers are typed from the left; "." right-aligns what was typed
// so far and moves to the decimals; on reading back, the digits are taken
// as a number again and the field is shown re-formatted. "@K" (and every
// numeric field) clears the text when the first key is a character;
// "@S<n>" shows the text in a window of n columns that scrolls with the
// cursor.
#ifndef VARN_PLATFORM_UI_ENTRY_BUFFER_H_
#define VARN_PLATFORM_UI_ENTRY_BUFFER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/expr/picture.h"
#include "platform/expr/value.h"

namespace varn::ui {

class EntryBuffer {
 public:
  /// What typing a character did.
  enum class Typed {
    kRefused,   ///< not allowed here; nothing changed
    kStored,    ///< stored; the cursor moved on
    kTypedOut,  ///< stored in the last position: the field is full
  };

  /// REQUIRES: `value` is character, numeric, date or logical.
  EntryBuffer(const expr::Value& value, std::string_view picture);
  EntryBuffer(const expr::Value& value, const expr::Picture& picture);

  const std::string& text() const { return text_; }
  /// Position of the cursor in text().
  int cursor() const { return cursor_; }
  /// 'C', 'N', 'D' or 'L'.
  char type() const { return type_; }
  /// True when the text differs from the one the field started with.
  bool changed() const { return text_ != original_; }
  /// False when no position can be edited (an empty text).
  bool editable() const { return first_ >= 0; }

  /// The columns shown and where the shown part starts in text().
  int window_width() const { return window_; }
  int window_offset() const { return offset_; }
  std::string Visible() const { return text_.substr(offset_, window_); }

  /// Types a character (32..255), overwriting or, with `insert`, shifting
  /// the rest of the run of editable positions to the right (refused when
  /// that would push a character out).
  Typed Type(int ch, bool insert);
  void Left();
  void Right();
  void Home();
  /// After the last non-blank character (at most the last position).
  void End();
  void WordLeft();
  void WordRight();
  /// Deletes the character left of the cursor; the rest of its run moves left.
  void Backspace();
  /// Deletes the character under the cursor.
  void Delete();
  /// Blanks everything from the cursor to the end (Ctrl-Y).
  void ClearToEnd();
  /// Deletes the word right of the cursor and the blanks after it (Ctrl-T).
  void DeleteWordRight();
  /// Puts back the text the field started with (Ctrl-U).
  void Undo();

  /// The value the text stands for, in the type of the starting value: text
  /// with the template literals as shown (and a tail beyond a shorter
  /// template kept from the starting value), numbers re-read with the
  /// template's width and decimals, dates parsed as MM/DD/YY (blank = empty
  /// date), logicals from Y/T. Returns false, leaving *out alone, when the
  /// text is no valid date.
  bool ToValue(expr::Value* out) const;

  /// Shows `value` afresh (after it was stored): the starting text, the
  /// cursor on the first position, "first key clears" armed again.
  void Reset(const expr::Value& value);

 private:
  void Init(const expr::Value& value);
  bool IsEditable(int pos) const {
    return pos >= 0 && pos < static_cast<int>(editable_.size()) && editable_[pos];
  }
  int NextEditable(int pos) const;  // first editable position > pos, or -1
  int PrevEditable(int pos) const;  // last editable position < pos, or -1
  int RunEnd(int pos) const;        // last editable position of pos's run
  void MoveTo(int pos);
  void DeleteAt(int pos);
  void ClearAll();
  void JumpToDecimals();
  bool Accept(int pos, int ch, char* stored) const;
  bool RestOfRunBlank(int pos) const;
  std::string NumberText() const;

  expr::Value start_;
  expr::Picture picture_;
  char type_ = 'C';
  std::string mask_;  // one template character per text position
  std::vector<bool> editable_;
  std::string text_;
  std::string original_;
  std::string tail_;  // part of a character value beyond its template
  int cursor_ = 0;
  int first_ = -1;        // first editable position
  int last_ = -1;         // last editable position
  int decimal_pos_ = -1;  // position of "." in a numeric template
  int num_width_ = 0;     // STR width of a numeric template
  int num_decimals_ = 0;
  int window_ = 0;
  int offset_ = 0;
  bool clear_pending_ = false;
};

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_ENTRY_BUFFER_H_
