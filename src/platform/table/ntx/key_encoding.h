// The bytes an NTX index stores and compares for each key type.
//
// Keys are fixed-length byte strings compared as unsigned bytes. Character
// keys are blank-padded; dates are "YYYYMMDD" (8 blanks when empty, sorting
// first); logicals are "T"/"F". Numeric keys take the right-aligned text of
// the number in the key's width and decimals, leading blanks turned into '0';
// a negative number has its '-' turned into '0' and then every digit d of the
// key turned into byte 0x2C - d, so negatives sort below positives and larger
// magnitudes lower. Example, width 8 with 2 decimals: -12.5 -> ",,,+*.',".
#ifndef VARN_PLATFORM_TABLE_NTX_KEY_ENCODING_H_
#define VARN_PLATFORM_TABLE_NTX_KEY_ENCODING_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace varn::ntx {

enum class KeyType { kCharacter, kNumeric, kDate, kLogical };

/// `value` cut or blank-padded to `key_size`.
std::string CharacterKey(std::string_view value, int key_size);

/// The number as right-aligned text of `width` characters with `decimals`
/// places, rounded half away from zero after reducing the value to 15
/// significant digits (so 12.345 gives "12.35" although the double is a hair
/// below). A negative that rounds to zero loses its sign. A value that does
/// not fit, or is not finite, gives `width` asterisks. With width 1 the
/// decimals are ignored.
std::string FormatNumber(double value, int width, int decimals);

/// The numeric key of `value` for an index of `key_size` and `decimals`.
std::string NumericKey(double value, int key_size, int decimals);
/// Turns numeric text already formatted to the key size and decimals (for
/// example a numeric field's stored bytes when the key is the field) into key
/// bytes, in place. All-blank text is taken as 0, as an empty field reads.
/// REQUIRES: text right-aligned the way FormatNumber makes it.
void EncodeNumericText(char* text, int size, int decimals);
/// The value a numeric key stands for (0 for asterisk keys).
double DecodeNumericKey(std::string_view key);

/// "YYYYMMDD" of a day number, 8 blanks for the empty date (0).
std::string DateKey(int32_t day_number);
/// "T" or "F".
std::string LogicalKey(bool value);

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_KEY_ENCODING_H_
