// The values expressions compute with.
//
// A Value is one of: NIL, character (memo fields read as character with a
// memo mark), numeric, date or logical. Numbers carry the display width and
// decimals that a field or a literal gave them, because STR() without a width,
// TRANSFORM and the encoding of numeric index keys all depend on them.
//
// Values are built to be reused: re-assigning a character value keeps the
// capacity of its string, so an evaluation loop that writes into the same
// Value again and again does not allocate once the buffer has grown.
#ifndef VARN_PLATFORM_EXPR_VALUE_H_
#define VARN_PLATFORM_EXPR_VALUE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace varn::expr {

/// Integer-part width a computed number gets when nothing gave it one: 10,
/// or 20 for magnitudes that do not fit in 10 positions.
int DefaultIntegerWidth(double number);

class Value {
 public:
  enum class Type : uint8_t { kNil, kCharacter, kNumeric, kDate, kLogical };

  Value() = default;  ///< NIL

  static Value Character(std::string_view text);
  /// Character value marked as memo text (TYPE() and VALTYPE() report "M").
  static Value Memo(std::string_view text);
  /// A number with the default width for its magnitude and `decimals`
  /// decimals (STR(n) gives 10 integer positions, then "." and decimals).
  static Value Number(double number, int decimals = 0);
  /// A number with an explicit total display width (sign, digits and the
  /// decimal point included, as an N(width,decimals) field).
  static Value Number(double number, int width, int decimals);
  static Value Date(int32_t jdn);  ///< 0 = the empty date
  static Value Logical(bool value);

  Type type() const { return type_; }
  bool IsNil() const { return type_ == Type::kNil; }
  bool IsCharacter() const { return type_ == Type::kCharacter; }
  bool IsMemo() const { return type_ == Type::kCharacter && memo_; }
  bool IsNumeric() const { return type_ == Type::kNumeric; }
  bool IsDate() const { return type_ == Type::kDate; }
  bool IsLogical() const { return type_ == Type::kLogical; }
  /// "C", "M", "N", "D", "L" or "U" (NIL), as VALTYPE() answers.
  char TypeLetter() const;

  /// REQUIRES: IsCharacter(). Valid until the value is next changed.
  const std::string& text() const { return text_; }
  /// REQUIRES: IsNumeric().
  double number() const { return number_; }
  /// Total display width of a number (STR(n) length). REQUIRES: IsNumeric().
  int width() const { return width_; }
  int decimals() const { return decimals_; }
  /// REQUIRES: IsDate(). 0 = empty.
  int32_t date() const { return date_; }
  /// REQUIRES: IsLogical().
  bool logical() const { return logical_; }

  void SetNil() { type_ = Type::kNil; }
  void SetCharacter(std::string_view text);
  void SetMemo(std::string_view text);
  /// Makes this an empty character value and returns its buffer to be
  /// filled in place; the buffer keeps its capacity.
  std::string& StartCharacter();
  void SetNumber(double number, int width, int decimals);
  /// Default width for the magnitude (see Number()).
  void SetNumber(double number, int decimals = 0);
  void SetDate(int32_t jdn);
  void SetLogical(bool value);

  /// Exact equality of type and content (memo marks and numeric widths are
  /// ignored). For tests and caches; the language's "=" is elsewhere.
  bool SameAs(const Value& other) const;
  /// A readable form for test output and messages: "C:ABC", "N:12.50",
  /// "D:20240131", "L:T", "U".
  std::string DebugString() const;

 private:
  Type type_ = Type::kNil;
  bool memo_ = false;
  bool logical_ = false;
  int16_t width_ = 0;
  int16_t decimals_ = 0;
  int32_t date_ = 0;
  double number_ = 0;
  std::string text_;
};

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_VALUE_H_
