/*
 * Builds and changes Values. Each factory starts from NIL and delegates to a setter, and each
 * setter writes only the type and the fields that type reads, so a character buffer survives a
 * switch to a number and back. The number setters clamp decimals to 0..99 and width to at most
 * 255, and they fill a missing width from DefaultIntegerWidth.
 */
#include "platform/expr/value.h"

#include <cmath>
#include <cstdio>

#include "platform/sys/date.h"

namespace varn::expr {

int DefaultIntegerWidth(double number) {
  // Ten positions hold every integer from -999,999,999 to 9,999,999,999.
  return (number >= 1e10 || number <= -1e9) ? 20 : 10;
}

Value Value::Character(std::string_view text) {
  Value v;
  v.SetCharacter(text);
  return v;
}

Value Value::Memo(std::string_view text) {
  Value v;
  v.SetMemo(text);
  return v;
}

Value Value::Number(double number, int decimals) {
  Value v;
  v.SetNumber(number, decimals);
  return v;
}

Value Value::Number(double number, int width, int decimals) {
  Value v;
  v.SetNumber(number, width, decimals);
  return v;
}

Value Value::Date(int32_t jdn) {
  Value v;
  v.SetDate(jdn);
  return v;
}

Value Value::Logical(bool value) {
  Value v;
  v.SetLogical(value);
  return v;
}

char Value::TypeLetter() const {
  switch (type_) {
    case Type::kCharacter:
      return memo_ ? 'M' : 'C';
    case Type::kNumeric:
      return 'N';
    case Type::kDate:
      return 'D';
    case Type::kLogical:
      return 'L';
    case Type::kNil:
      break;
  }
  return 'U';
}

void Value::SetCharacter(std::string_view text) {
  type_ = Type::kCharacter;
  memo_ = false;
  text_.assign(text.data(), text.size());
}

void Value::SetMemo(std::string_view text) {
  SetCharacter(text);
  memo_ = true;
}

std::string& Value::StartCharacter() {
  type_ = Type::kCharacter;
  memo_ = false;
  text_.clear();
  return text_;
}

void Value::SetNumber(double number, int width, int decimals) {
  type_ = Type::kNumeric;
  number_ = number;
  if (decimals < 0) decimals = 0;
  if (decimals > 99) decimals = 99;
  // Example: width 0 with 2 decimals gives 10 + 3 = 13.
  if (width < 1) width = DefaultIntegerWidth(number) + (decimals > 0 ? decimals + 1 : 0);
  if (width > 255) width = 255;
  width_ = static_cast<int16_t>(width);
  decimals_ = static_cast<int16_t>(decimals);
}

void Value::SetNumber(double number, int decimals) {
  // Decimals are clamped before the width is derived from them, so 150 decimals give width 10 + 99
  // + 1 = 110 rather than 161.
  if (decimals < 0) decimals = 0;
  if (decimals > 99) decimals = 99;
  SetNumber(number, DefaultIntegerWidth(number) + (decimals > 0 ? decimals + 1 : 0), decimals);
}

void Value::SetDate(int32_t jdn) {
  type_ = Type::kDate;
  // Negative day numbers become 0, the empty date.
  date_ = jdn < 0 ? 0 : jdn;
}

void Value::SetLogical(bool value) {
  type_ = Type::kLogical;
  logical_ = value;
}

bool Value::SameAs(const Value& other) const {
  // Memo marks and widths are not compared. Numbers compare with ==, so 0 equals -0 and a NaN
  // differs from itself; two NILs are equal.
  if (type_ != other.type_) return false;
  switch (type_) {
    case Type::kCharacter:
      return text_ == other.text_;
    case Type::kNumeric:
      return number_ == other.number_;
    case Type::kDate:
      return date_ == other.date_;
    case Type::kLogical:
      return logical_ == other.logical_;
    case Type::kNil:
      break;
  }
  return true;
}

std::string Value::DebugString() const {
  switch (type_) {
    case Type::kCharacter:
      return std::string(memo_ ? "M:" : "C:") + text_;
    case Type::kNumeric: {
      char buf[64];
      // Prints with the stored decimals; the width is not used.
      std::snprintf(buf, sizeof buf, "N:%.*f", decimals_, number_);
      return buf;
    }
    case Type::kDate:
      return "D:" + sys::ToDtos(date_);
    case Type::kLogical:
      return logical_ ? "L:T" : "L:F";
    case Type::kNil:
      break;
  }
  return "U";
}

}  // namespace varn::expr
