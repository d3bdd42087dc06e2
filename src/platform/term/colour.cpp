/*
 * Turns colour strings into text-mode attribute bytes and back. ParseSide reads the letters of one
 * side of a part, ParseColourPart merges both sides over the previous attribute, and
 * ParseColourString applies each comma-separated part over the previous set. ColourState keeps the
 * last string as given, next to its parsed set.
 */
#include "platform/term/colour.h"

#include <cctype>
#include <string>

namespace varn::term {

namespace {

struct Side {
  bool given = false;
  int colour = 0;  // 0..7
  bool bright = false;
  bool blink = false;
  bool underline = false;
  bool inverse = false;
  bool blank = false;
};

// Parses the letters of one side. False for anything unknown.
bool ParseSide(std::string_view s, Side* side) {
  // Colour letters gather here upper-cased and without blanks, so "b g", "bg" and "BG" all compare
  // as "BG"; '+' and '*' become flags instead.
  std::string letters;
  for (char c : s) {
    if (c == '+') {
      side->bright = true;
    } else if (c == '*') {
      side->blink = true;
    } else if (c == ' ') {
      continue;
    } else if (std::isalpha(static_cast<unsigned char>(c))) {
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else {
      return false;
    }
  }
  // A side holding only flags or blanks leaves `given` false, so that side of `previous` is kept.
  if (letters.empty()) return true;
  side->given = true;
  if (letters == "N")
    side->colour = 0;
  else if (letters == "B")
    side->colour = 1;
  else if (letters == "G")
    side->colour = 2;
  else if (letters == "BG" || letters == "GB")
    side->colour = 3;
  else if (letters == "R")
    side->colour = 4;
  else if (letters == "BR" || letters == "RB")
    side->colour = 5;
  else if (letters == "RG" || letters == "GR")
    side->colour = 6;
  else if (letters == "W")
    side->colour = 7;
  else if (letters == "U")
    side->underline = true;
  else if (letters == "I")
    side->inverse = true;
  else if (letters == "X")
    side->blank = true;
  else
    return false;
  return true;
}

}  // namespace

bool ParseColourPart(std::string_view part, uint8_t previous, uint8_t* attr) {
  size_t slash = part.find('/');
  Side fg, bg;
  // With no slash, substr(0, npos) is the whole part and `bg` stays empty.
  if (!ParseSide(part.substr(0, slash), &fg)) return false;
  if (slash != std::string_view::npos && !ParseSide(part.substr(slash + 1), &bg)) return false;
  // Example: "/B" over 0x07 keeps f = 7 and sets b = 1, giving 0x17.
  int f = previous & 0x07, b = (previous >> 4) & 0x07;
  if (fg.given) f = fg.colour;
  if (bg.given) b = bg.colour;
  // Monochrome letters: underline shows as blue on a colour screen, inverse
  // as black on white, blank as black on black.
  if (fg.underline) f = 1;
  // Inverse and blank override any colour letters; blank is applied last, so it wins when both
  // appear.
  if (fg.inverse || bg.inverse) f = 0, b = 7;
  if (fg.blank || bg.blank) f = 0, b = 0;
  uint8_t a = static_cast<uint8_t>(f | (b << 4));
  // Only a '+' on the foreground side sets the bright bit; "W+/N" gives 0x07 | 0x08 = 0x0F.
  if (fg.bright) a |= kAttrBright;
  // A "*" on either side blinks: the attribute has one blink bit.
  if (fg.blink || bg.blink) a |= kAttrBlink;
  *attr = a;
  return true;
}

ColourSet ParseColourString(std::string_view text, const ColourSet& previous) {
  ColourSet out = previous;
  size_t start = 0;
  // `start <= text.size()` lets a trailing comma open one more, empty part; parts beyond the fifth
  // are never read.
  for (int i = 0; i < kColourParts && start <= text.size(); ++i) {
    size_t comma = text.find(',', start);
    std::string_view part =
        text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
    bool blank = part.find_first_not_of(' ') == std::string_view::npos;
    // A part that fails to parse leaves out.attr[i] at its previous value, because ParseColourPart
    // writes nothing on failure.
    if (!blank) ParseColourPart(part, previous.attr[i], &out.attr[i]);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

std::string AttrToPair(uint8_t attr) {
  static const char* kNames[8] = {"N", "B", "G", "BG", "R", "BR", "RG", "W"};
  std::string s = kNames[attr & 7];
  if (attr & kAttrBright) s += '+';
  if (attr & kAttrBlink) s += '*';
  s += '/';
  s += kNames[(attr >> 4) & 7];
  return s;
}

std::string ColourState::Set(std::string_view text) {
  std::string previous = text_;
  if (text.empty()) {
    set_ = ColourSet{};
    text_ = "W/N,N/W,N/N,N/N,N/W";
  } else {
    // A non-empty string is applied over the current set, so its empty parts keep the current
    // colours; `text_` stores the string exactly as written.
    set_ = ParseColourString(text, set_);
    text_ = std::string(text);
  }
  return previous;
}

}  // namespace varn::term
