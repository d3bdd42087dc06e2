#include "platform/sys/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace varn::sys {
namespace {

// Code page 437 bytes 80-FF as a printer that takes UTF-8 must receive them,
// written out here from the code page itself rather than from our table.
const std::string kHighBytes =
    "ÇüéâäàåçêëèïîìÄÅ"        // 80-8F
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"        // 90-9F
    "áíóúñÑªº¿⌐¬½¼¡«»"        // A0-AF
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"        // B0-BF
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"        // C0-CF
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"        // D0-DF
    "αßΓπΣσµτΦΘΩδ∞φε∩"        // E0-EF
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";  // F0-FF

// The UTF-8 sequence starting at `at`.
std::string NextCharacter(const std::string& utf8, size_t at) {
  const unsigned char lead = static_cast<unsigned char>(utf8[at]);
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return utf8.substr(at, length);
}

TEST(Cp437Test, PrintedTextTurnsEveryHighByteIntoItsCharacter) {
  size_t at = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    const std::string expected = NextCharacter(kHighBytes, at);
    at += expected.size();
    EXPECT_EQ(Cp437TextToUtf8(std::string(1, static_cast<char>(b))), expected) << std::hex << b;
  }
  EXPECT_EQ(at, kHighBytes.size());
}

TEST(Cp437Test, PrintedTextKeepsControlCodesAndAscii) {
  std::string low;
  for (int b = 0; b < 0x80; ++b) low += static_cast<char>(b);
  EXPECT_EQ(Cp437TextToUtf8(low), low);
  EXPECT_EQ(Cp437TextToUtf8("\x1b"
                            "E Garc\xa1"
                            "a \xc4\xc4\r\n\f"),
            "\x1b"
            "E Garc\xc3\xad"
            "a \xe2\x94\x80\xe2\x94\x80\r\n\f");
}

}  // namespace
}  // namespace varn::sys
