// How a cell's attribute byte is told to a curses terminal: which colour
// pair, and whether bold, blink, reverse or a blank stand in for what the
// terminal cannot show. Kept apart from the backend so every attribute can be
// checked without a terminal.
//
// Every cell gets a pair with explicit colours, never pair 0: pair 0 is the
// terminal's own default colours, which need not be black on white or white
// on black, so "black" would show as whatever the user's window is.
//
//   sixteen colours (at least 16 colours, more than 128 pairs):
//     pair 1 + 16 * bg + fg; bright foregrounds are the terminal's colours 8-15
//   eight colours (at least 64 pairs):
//     pair 1 + 8 * bg + fg, bright foregrounds as bold. That needs 64 pairs
//     and only 63 are free, so white on white has none: its cells carry no
//     visible text anyway and are drawn as blanks on black-on-white.
//   monochrome: no pairs; a coloured background shows as reverse, bright as bold
#ifndef VARN_PLATFORM_TERM_TERMINAL_COLOURS_H_
#define VARN_PLATFORM_TERM_TERMINAL_COLOURS_H_

#include <cstdint>

namespace varn::term {

enum class ColourMode { kMono, kEight, kSixteen };

/// What the terminal is told for one cell.
struct TerminalCell {
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool blank = false;  ///< draw a blank instead of the cell's character
};

/// The classic colours a pair stands for: foreground 0-15, background 0-7.
struct PairColours {
  int fg = 0;
  int bg = 0;
};

/// REQUIRES: attr is the classic text-mode byte (see colour.h).
TerminalCell MapAttribute(uint8_t attr, ColourMode mode);

/// The highest pair number `mode` uses (0 in monochrome); pairs 1 to this
/// number are all used.
int PairsUsed(ColourMode mode);

/// REQUIRES: 1 <= pair <= PairsUsed(mode).
PairColours ColoursOfPair(int pair, ColourMode mode);

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_TERMINAL_COLOURS_H_
