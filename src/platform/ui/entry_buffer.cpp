/*
 * Turns a value into editable text through its picture, edits that text key by key, and reads it
 * back into a value. Init renders the text with Transform and lines a template (mask_) up with it,
 * one character per position. From the template it marks which positions can be edited, and for
 * numbers it finds the decimal point and the template's width. Editing works on runs of
 * consecutive editable positions, which the template literals split apart. MoveTo keeps the cursor
 * inside the scrolling window. clear_pending_ is armed by Init and Reset and disarmed by any
 * cursor or editing key, so only a character typed first clears the field.
 */
#include "platform/ui/entry_buffer.h"

#include <algorithm>

#include "platform/expr/number_text.h"
#include "platform/sys/date.h"

namespace varn::ui {
namespace {

bool IsDigit(int ch) { return ch >= '0' && ch <= '9'; }

// The template a number is edited through when the picture gives none: as
// many digit positions as its STR width, "." before the decimals.
std::string NumericMaskFor(const expr::Value& value) {
  // Example: width 8 with 2 decimals gives "99999.99". Width 3 with 2 decimals leaves no room for
  // the point, so the template is "999".
  const int width = std::max(1, value.width());
  const int decimals = std::max(0, value.decimals());
  if (decimals == 0 || width <= decimals + 1) return std::string(width, '9');
  return std::string(width - decimals - 1, '9') + "." + std::string(decimals, '9');
}

}  // namespace

EntryBuffer::EntryBuffer(const expr::Value& value, std::string_view picture)
    : EntryBuffer(value, expr::ParsePicture(picture)) {}

EntryBuffer::EntryBuffer(const expr::Value& value, const expr::Picture& picture)
    : picture_(picture) {
  Init(value);
}

void EntryBuffer::Reset(const expr::Value& value) { Init(value); }

void EntryBuffer::Init(const expr::Value& value) {
  start_ = value;
  type_ = value.TypeLetter();
  // Memo and 'U' values are edited as character text.
  if (type_ == 'M' || type_ == 'U') type_ = 'C';
  tail_.clear();
  decimal_pos_ = -1;
  num_width_ = 0;
  num_decimals_ = 0;
  switch (type_) {
    case 'N': {
      // Stored back into picture_, so a later Reset reuses the same template, even after the
      // value's own width changes.
      if (picture_.mask.empty()) picture_.mask = NumericMaskFor(value);
      expr::Transform(value, picture_, &text_);
      mask_ = picture_.mask;
      break;
    }
    case 'D': {
      // The date is rendered without any template function, and its text is then edited through
      // the fixed "99/99/99", where only the 9s are editable.
      expr::Picture shown = picture_;
      shown.mask.clear();
      expr::Transform(value, shown, &text_);
      mask_ = "99/99/99";
      break;
    }
    case 'L': {
      expr::Transform(value, picture_, &text_);
      // A template starting with Y makes Accept store Y/N instead of T/F.
      const bool yes_no =
          !picture_.mask.empty() && (picture_.mask[0] == 'Y' || picture_.mask[0] == 'y');
      mask_ = std::string(text_.size(), yes_no ? 'Y' : 'L');
      break;
    }
    default: {
      const std::string& whole = value.IsCharacter() ? value.text() : std::string();
      expr::Transform(value.IsCharacter() ? value : expr::Value::Character(""), picture_, &text_);
      if (picture_.mask.empty()) {
        mask_ = std::string(text_.size(), 'X');
      } else {
        mask_ = picture_.mask;
        // Characters beyond the template are kept aside, and ToValue appends them again, so a
        // short template does not cut the value.
        if (whole.size() > mask_.size()) tail_ = whole.substr(mask_.size());
      }
      break;
    }
  }
  // A template and its text differ in length only for functions this editor
  // does not offer (inserted literals); edit what is there.
  if (mask_.size() < text_.size()) mask_.append(text_.size() - mask_.size(), 'X');
  mask_.resize(text_.size());

  const int len = static_cast<int>(text_.size());
  editable_.assign(len, false);
  for (int i = 0; i < len; ++i) {
    const char m = mask_[i];
    switch (type_) {
      case 'N':
        editable_[i] = expr::IsMaskPosition(m);
        // The first "." is the decimal point, and template positions after it count as decimals.
        // The point itself is added on 313, so "999.99" gives width 6 with 2 decimals.
        if (m == '.' && decimal_pos_ < 0) decimal_pos_ = i;
        if (expr::IsMaskPosition(m)) {
          ++num_width_;
          if (decimal_pos_ >= 0) ++num_decimals_;
        }
        break;
      case 'D':
        editable_[i] = m == '9';
        break;
      case 'L':
        // A logical is edited only in its first position.
        editable_[i] = i == 0;
        break;
      default:
        editable_[i] = expr::IsMaskPosition(m);
        break;
    }
  }
  if (decimal_pos_ >= 0) ++num_width_;  // the point counts in STR's width

  first_ = -1;
  last_ = -1;
  for (int i = 0; i < len; ++i) {
    if (!editable_[i]) continue;
    if (first_ < 0) first_ = i;
    last_ = i;
  }
  original_ = text_;
  // A scroll width larger than the text is clamped to the text's length.
  window_ = picture_.scroll_width > 0 ? std::min(picture_.scroll_width, len) : len;
  offset_ = 0;
  // Position 0 when nothing is editable, so cursor_ is never negative.
  cursor_ = std::max(first_, 0);
  // Numbers are retyped rather than edited in place, as @K asks for text.
  clear_pending_ = picture_.clear_on_key || type_ == 'N';
}

int EntryBuffer::NextEditable(int pos) const {
  for (int i = pos + 1; i < static_cast<int>(text_.size()); ++i) {
    if (editable_[i]) return i;
  }
  return -1;
}

int EntryBuffer::PrevEditable(int pos) const {
  for (int i = pos - 1; i >= 0; --i) {
    if (editable_[i]) return i;
  }
  return -1;
}

int EntryBuffer::RunEnd(int pos) const {
  int e = pos;
  while (IsEditable(e + 1)) ++e;
  return e;
}

bool EntryBuffer::RestOfRunBlank(int pos) const {
  for (int i = pos; i <= RunEnd(pos); ++i) {
    if (text_[i] != ' ') return false;
  }
  return true;
}

// Scrolls the window just enough to show the cursor. Example: a window of 10 at offset 0 with the
// cursor moved to 12 gives offset 3.
void EntryBuffer::MoveTo(int pos) {
  cursor_ = pos;
  if (cursor_ < offset_) offset_ = cursor_;
  if (cursor_ >= offset_ + window_) offset_ = cursor_ - window_ + 1;
}

void EntryBuffer::ClearAll() {
  for (size_t i = 0; i < text_.size(); ++i) {
    if (editable_[i]) {
      text_[i] = ' ';
    } else if (type_ == 'N' && (mask_[i] == '.' || mask_[i] == ',')) {
      text_[i] = mask_[i];  // an overflowing number showed "*" here too
    }
  }
  MoveTo(first_);
}

bool EntryBuffer::Accept(int pos, int ch, char* stored) const {
  switch (type_) {
    case 'N':
      if (IsDigit(ch)) {
        *stored = static_cast<char>(ch);
        return true;
      }
      if (ch == '-') {
        // A sign only in front of every digit typed.
        for (int i = 0; i < pos; ++i) {
          if (editable_[i] && text_[i] != ' ') return false;
        }
        *stored = '-';
        return true;
      }
      return false;
    case 'D':
      if (!IsDigit(ch)) return false;
      *stored = static_cast<char>(ch);
      return true;
    case 'L': {
      // Folds ASCII lowercase to uppercase, so y, t, n and f count too.
      const int up = (ch >= 'a' && ch <= 'z') ? ch - 32 : ch;
      bool yes;
      if (up == 'Y' || up == 'T') {
        yes = true;
      } else if (up == 'N' || up == 'F') {
        yes = false;
      } else {
        return false;
      }
      if (mask_[0] == 'Y') {
        *stored = yes ? 'Y' : 'N';
      } else {
        *stored = yes ? 'T' : 'F';
      }
      return true;
    }
    default:
      return expr::AcceptMaskChar(mask_[pos], picture_.upper, static_cast<char>(ch), stored);
  }
}

EntryBuffer::Typed EntryBuffer::Type(int ch, bool insert) {
  // Keys outside 32..255 and fields with nothing editable change nothing, and they do not clear a
  // pending field.
  if (!editable() || ch < 32 || ch > 255) return Typed::kRefused;
  // The clearing happens before the key is checked, so even a character Accept refuses leaves the
  // field blank.
  if (clear_pending_) {
    clear_pending_ = false;
    ClearAll();
  }
  // "." or "," in a number never lands in the text: it moves the cursor to the decimals, or is
  // refused when the template has none.
  if (type_ == 'N' && (ch == '.' || ch == ',')) {
    if (decimal_pos_ < 0) return Typed::kRefused;
    JumpToDecimals();
    return Typed::kStored;
  }
  char stored = 0;
  if (!Accept(cursor_, ch, &stored)) return Typed::kRefused;
  // A date, a logical and the decimals of a number have a fixed shape with
  // nothing to shift: a typed character replaces the one under the cursor in
  // either mode (otherwise cents typed in insert mode would be refused).
  const bool in_decimals = type_ == 'N' && decimal_pos_ >= 0 && cursor_ > decimal_pos_;
  if (insert && type_ != 'D' && type_ != 'L' && !in_decimals) {
    // The run is shifted one place right from the cursor. This is only allowed when its last
    // position is blank.
    const int e = RunEnd(cursor_);
    if (text_[e] != ' ') return Typed::kRefused;  // nothing may fall off the end
    for (int i = e; i > cursor_; --i) text_[i] = text_[i - 1];
  }
  text_[cursor_] = stored;
  const int next = NextEditable(cursor_);
  // The character was stored in the last editable position. The cursor stays there, and the caller
  // may treat the field as done.
  if (next < 0) return Typed::kTypedOut;
  MoveTo(next);
  return Typed::kStored;
}

void EntryBuffer::JumpToDecimals() {
  // What was typed so far becomes the integer part, right-aligned.
  const expr::Value number = expr::ParseVal(NumberText());
  expr::Transform(expr::Value::Number(number.number(), num_width_, num_decimals_), picture_,
                  &text_);
  const int next = NextEditable(decimal_pos_);
  // When no editable position follows the point, the cursor goes to the last one before it. If the
  // point is at position 0, it goes to the first editable position.
  MoveTo(next >= 0 ? next : decimal_pos_ > 0 ? PrevEditable(decimal_pos_) : first_);
}

std::string EntryBuffer::NumberText() const {
  std::string out;
  // Keeps typed digits and "-" in text order and drops blanks and literals such as ",". The point
  // appears only at decimal_pos_.
  for (int i = 0; i < static_cast<int>(text_.size()); ++i) {
    if (i == decimal_pos_) {
      out += '.';
    } else if (editable_[i] && text_[i] != ' ') {
      out += text_[i];
    }
  }
  return out;
}

void EntryBuffer::Left() {
  clear_pending_ = false;
  const int p = PrevEditable(cursor_);
  if (p >= 0) MoveTo(p);
}

void EntryBuffer::Right() {
  clear_pending_ = false;
  const int n = NextEditable(cursor_);
  if (n >= 0) MoveTo(n);
}

void EntryBuffer::Home() {
  clear_pending_ = false;
  if (editable()) MoveTo(first_);
}

void EntryBuffer::End() {
  clear_pending_ = false;
  if (!editable()) return;
  int last_used = -1;
  // Visits the editable positions in order and remembers the last one that is not blank.
  for (int i = first_; i >= 0; i = NextEditable(i)) {
    if (text_[i] != ' ') last_used = i;
  }
  if (last_used < 0) {
    MoveTo(first_);
    return;
  }
  const int after = NextEditable(last_used);
  // The cursor goes just after the last character. If that character already fills the last
  // position, the cursor stays on it.
  MoveTo(after >= 0 ? after : last_used);
}

void EntryBuffer::WordLeft() {
  clear_pending_ = false;
  int p = PrevEditable(cursor_);
  if (p < 0) return;
  while (text_[p] == ' ' && PrevEditable(p) >= 0) p = PrevEditable(p);
  while (PrevEditable(p) >= 0 && text_[PrevEditable(p)] != ' ') p = PrevEditable(p);
  MoveTo(p);
}

void EntryBuffer::WordRight() {
  clear_pending_ = false;
  int p = cursor_;
  while (p >= 0 && text_[p] != ' ') p = NextEditable(p);
  while (p >= 0 && text_[p] == ' ') p = NextEditable(p);
  if (p >= 0) MoveTo(p);
}

void EntryBuffer::DeleteAt(int pos) {
  if (!IsEditable(pos)) return;
  const int e = RunEnd(pos);
  // Only the run holding pos moves left. Its last position becomes blank, so characters never
  // cross a literal.
  for (int i = pos; i < e; ++i) text_[i] = text_[i + 1];
  text_[e] = ' ';
}

void EntryBuffer::Backspace() {
  clear_pending_ = false;
  const int p = PrevEditable(cursor_);
  if (p < 0) return;
  MoveTo(p);
  DeleteAt(p);
}

void EntryBuffer::Delete() {
  clear_pending_ = false;
  DeleteAt(cursor_);
}

void EntryBuffer::ClearToEnd() {
  clear_pending_ = false;
  for (int i = cursor_; i < static_cast<int>(text_.size()); ++i) {
    if (editable_[i]) text_[i] = ' ';
  }
}

void EntryBuffer::DeleteWordRight() {
  clear_pending_ = false;
  if (!IsEditable(cursor_)) return;
  while (text_[cursor_] != ' ') DeleteAt(cursor_);
  while (text_[cursor_] == ' ' && !RestOfRunBlank(cursor_)) DeleteAt(cursor_);
}

void EntryBuffer::Undo() {
  text_ = original_;
  clear_pending_ = false;
  if (editable()) MoveTo(first_);
}

bool EntryBuffer::ToValue(expr::Value* out) const {
  switch (type_) {
    case 'N': {
      // Read back with the template's width and decimals, not the starting value's. Example:
      // "12.50" under "9999.99" gives 12.5, with width 7 and 2 decimals.
      const expr::Value number = expr::ParseVal(NumberText());
      *out = expr::Value::Number(number.number(), num_width_, num_decimals_);
      return true;
    }
    case 'D': {
      bool blank = true;
      for (int i = 0; i < static_cast<int>(text_.size()); ++i) {
        if (editable_[i] && text_[i] != ' ') blank = false;
      }
      if (blank) {
        *out = expr::Value::Date(0);
        return true;
      }
      const int32_t day = sys::FromMdy(text_);
      // A non-blank text that FromMdy rejects yields 0; the result is then false and *out is left
      // as it was.
      if (day == 0) return false;
      *out = expr::Value::Date(day);
      return true;
    }
    case 'L':
      *out = expr::Value::Logical(!text_.empty() && (text_[0] == 'Y' || text_[0] == 'T'));
      return true;
    default:
      // A memo that started the edit stays a memo; every other text comes back as character.
      if (start_.IsMemo()) {
        *out = expr::Value::Memo(text_ + tail_);
      } else {
        *out = expr::Value::Character(text_ + tail_);
      }
      return true;
  }
}

}  // namespace varn::ui
