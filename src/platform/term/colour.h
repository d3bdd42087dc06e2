// Colour strings: "W+/N,N/W,N/W,,N/W".
//
// A colour string has up to five comma-separated parts (standard, enhanced,
// border, background, unselected). Each part is a foreground/background pair
// of the letters N B G BG R BR RG W (GR is accepted for RG; U underline,
// I inverse and X blank are the monochrome letters); "+" makes the
// foreground bright and "*" makes it blink, wherever they stand in the part.
// Case does not matter. An empty or missing part keeps the previous value.
//
// Attributes are the classic text-mode byte: bits 0-2 foreground colour,
// bit 3 bright, bits 4-6 background colour, bit 7 blink.
#ifndef VARN_PLATFORM_TERM_COLOUR_H_
#define VARN_PLATFORM_TERM_COLOUR_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varn::term {

enum ColourPart { kStandard = 0, kEnhanced, kBorder, kBackground, kUnselected, kColourParts };

struct ColourSet {
  std::array<uint8_t, kColourParts> attr{0x07, 0x70, 0x00, 0x00, 0x70};
};

inline constexpr uint8_t kAttrBright = 0x08;
inline constexpr uint8_t kAttrBlink = 0x80;

/// Parses one part ("W+/N", "n*/w", "/B"). Letters missing on one side keep
/// that side of `previous`. Returns false (leaving `*attr` alone) when the
/// part holds something that is no colour.
bool ParseColourPart(std::string_view part, uint8_t previous, uint8_t* attr);

/// Applies a whole colour string over `previous`.
ColourSet ParseColourString(std::string_view text, const ColourSet& previous);

/// Renders an attribute back as a pair ("W+/N", "N*/W"), for tests and logs.
std::string AttrToPair(uint8_t attr);

/// The current colour of a screen: its string, as last set, and its attributes.
class ColourState {
 public:
  ColourState() = default;
  /// Sets a new colour string and returns the previous one. An empty string
  /// resets to the default "W/N,N/W,N/N,N/N,N/W".
  std::string Set(std::string_view text);
  const std::string& text() const { return text_; }
  uint8_t standard() const { return set_.attr[kStandard]; }
  uint8_t enhanced() const { return set_.attr[kEnhanced]; }
  uint8_t unselected() const { return set_.attr[kUnselected]; }
  uint8_t part(ColourPart p) const { return set_.attr[p]; }

 private:
  std::string text_ = "W/N,N/W,N/N,N/N,N/W";
  ColourSet set_;
};

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_COLOUR_H_
