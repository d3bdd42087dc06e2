// Code page 437: the bytes the screen model, the tables and printed output
// hold, and their Unicode look-alikes for a UTF-8 terminal, screen dumps and
// printers that take UTF-8.
#ifndef VARN_PLATFORM_SYS_CP437_H_
#define VARN_PLATFORM_SYS_CP437_H_

#include <string>
#include <string_view>

namespace varn::sys {

/// The Unicode look-alike of a CP437 byte (control bytes show their classic glyphs).
char32_t Cp437ToUnicode(unsigned char byte);
/// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t cp, std::string* out);
/// CP437 bytes to UTF-8 text.
std::string Cp437ToUtf8(std::string_view bytes);
/// UTF-8 text to CP437 bytes, so screen texts can be written in source as
/// their look-alikes ("▌ SELECT MEMBER ▌"). ASCII passes through; a character
/// with no CP437 byte becomes '?'.
std::string Utf8ToCp437(std::string_view utf8);
/// Text for a printer that takes UTF-8: bytes 128-255 become their
/// look-alikes, lower bytes pass unchanged, for they are the printer's
/// controls (CR, LF, form feed, ESC sequences) rather than glyphs.
std::string Cp437TextToUtf8(std::string_view bytes);

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_CP437_H_
