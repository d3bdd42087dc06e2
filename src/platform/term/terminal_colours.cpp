/*
 * Turns a classic attribute byte into a curses pair and flags for a colour mode, and maps pair
 * numbers back to colours for setting up the pairs.
 */
#include "platform/term/terminal_colours.h"

namespace varn::term {

namespace {

constexpr int kWhite = 7;
constexpr int kBlack = 0;

}  // namespace

TerminalCell MapAttribute(uint8_t attr, ColourMode mode) {
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  TerminalCell cell;
  cell.blink = (attr & 0x80) != 0;
  switch (mode) {
    case ColourMode::kSixteen:
      // Example: attr 0x1E, yellow 14 on blue 1, gives pair 1 + 16 + 14 = 31.
      cell.pair = 1 + bg * 16 + fg;
      break;
    case ColourMode::kEight:
      // White on white would need pair 64, one past the 63 free pairs, so it becomes blanks on
      // pair 57, black on white.
      if ((fg & 7) == kWhite && bg == kWhite) {
        cell.pair = 1 + bg * 8 + kBlack;
        cell.blank = true;
        break;
      }
      cell.pair = 1 + bg * 8 + (fg & 7);
      cell.bold = (fg & 8) != 0;
      break;
    case ColourMode::kMono:
      cell.reverse = bg != 0 && (fg & 7) != bg;
      cell.bold = (fg & 8) != 0;
      break;
  }
  return cell;
}

int PairsUsed(ColourMode mode) {
  switch (mode) {
    case ColourMode::kSixteen:
      return 8 * 16;
    case ColourMode::kEight:
      return 8 * 8 - 1;
    case ColourMode::kMono:
      break;
  }
  return 0;
}

PairColours ColoursOfPair(int pair, ColourMode mode) {
  const int per_background = mode == ColourMode::kSixteen ? 16 : 8;
  return {(pair - 1) % per_background, (pair - 1) / per_background};
}

}  // namespace varn::term
