/*
 * Checks DecodeKey against the bytes real terminals send, so that each key maps to one classic key
 * code, and against mixed byte streams. A table of per-terminal cases runs as a parameterized
 * suite. The streams cover several keys per read, lone Esc, discarded replies, cut-off sequences,
 * UTF-8 text converted to code page 437, and SGR and X10 mouse reports. DecodeAll is the shared
 * driver: it feeds a string through DecodeKey until the source is empty and renders the results as
 * text for comparison.
 */
#include "platform/term/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/keys.h"

namespace varn::term {
namespace {

// Decodes every key in `bytes`; keys as numbers, mouse reports as
// "M<kind>@col,row", separated by blanks. Undecodable bits leave no trace.
std::string DecodeAll(const std::string& bytes) {
  // The loop ends only if each DecodeKey call consumes at least one byte; a call that consumed
  // nothing would repeat forever.
  StringByteSource in(bytes);
  std::string out;
  while (!in.empty()) {
    Decoded d = DecodeKey(in, 0, kEscDelay);
    std::string item;
    if (d.kind == Decoded::kKey) item = std::to_string(d.key);
    if (d.kind == Decoded::kMouse)
      item = "M" + std::to_string(d.mouse.kind) + "@" + std::to_string(d.mouse.col) + "," +
             std::to_string(d.mouse.row);
    // Results that are neither keys nor mouse reports, such as dropped replies, add no item and no
    // separator.
    if (item.empty()) continue;
    if (!out.empty()) out += ' ';
    out += item;
  }
  return out;
}

// One table row; the terminal and key names serve only to label the case in test output.
struct Case {
  const char* terminal;
  const char* key;
  std::string bytes;
  int code;
};

// Gives each parameter a readable description when a case fails.
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << c.terminal << " " << c.key;
}

class KeyDecoderTable : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, DecodesToTheClassicCode) {
  const Case& c = GetParam();
  // Exactly one code is expected, so a sequence that splits into several keys fails here.
  EXPECT_EQ(DecodeAll(c.bytes), std::to_string(c.code));
}

// The bytes each terminal sends (xterm and tmux with TERM=tmux-256color as
// measured; application cursor mode included, since terminals differ there).
const Case kCases[] = {
    {"any", "Enter", "\r", key::kEnter},
    {"any", "Esc", "\x1b", key::kEsc},
    {"any", "Tab", "\t", key::kTab},
    {"any", "Backspace", "\x7f", key::kBackspace},
    {"any", "Ctrl-H", "\x08", key::kBackspace},
    {"any", "Ctrl-W", "\x17", key::kCtrlW},
    {"any", "Ctrl-N", "\x0e", key::kCtrlN},
    {"any", "Ctrl-U", "\x15", key::kCtrlU},
    {"any", "Alt-P", "\x1bp", key::kAltP},
    {"any", "Alt-Shift-P", "\x1bP", key::kAltP},
    {"any", "Alt-M", "\x1bm", key::kAltM},
    {"xterm", "F1", "\x1bOP", key::kF1},
    {"xterm", "F2", "\x1bOQ", key::kF2},
    {"xterm", "F3", "\x1bOR", key::kF3},
    {"xterm", "F4", "\x1bOS", key::kF4},
    {"xterm", "F5", "\x1b[15~", key::kF5},
    {"xterm", "F6", "\x1b[17~", key::kF6},
    {"xterm", "F7", "\x1b[18~", key::kF7},
    {"xterm", "F8", "\x1b[19~", key::kF8},
    {"xterm", "F9", "\x1b[20~", key::kF9},
    {"xterm", "F10", "\x1b[21~", key::kF10},
    {"xterm", "Ctrl-F1", "\x1b[1;5P", key::kCtrlF1},
    {"xterm", "Alt-F1", "\x1b[1;3P", key::kAltF1},
    {"xterm", "Shift-F1", "\x1b[1;2P", -10},
    {"xterm", "Ctrl-F10", "\x1b[21;5~", -29},
    {"xterm", "Alt-F10", "\x1b[21;3~", -39},
    {"xterm", "Up", "\x1b[A", key::kUp},
    {"xterm", "Down", "\x1b[B", key::kDown},
    {"xterm", "Right", "\x1b[C", key::kRight},
    {"xterm", "Left", "\x1b[D", key::kLeft},
    {"xterm", "Up (application)", "\x1bOA", key::kUp},
    {"xterm", "Left (application)", "\x1bOD", key::kLeft},
    {"xterm", "Home", "\x1b[H", key::kHome},
    {"xterm", "End", "\x1b[F", key::kEnd},
    {"xterm", "Home (application)", "\x1bOH", key::kHome},
    {"xterm", "End (application)", "\x1bOF", key::kEnd},
    {"xterm", "PgUp", "\x1b[5~", key::kPgUp},
    {"xterm", "PgDn", "\x1b[6~", key::kPgDn},
    {"xterm", "Ctrl-PgUp", "\x1b[5;5~", key::kCtrlPgUp},
    {"xterm", "Ctrl-PgDn", "\x1b[6;5~", key::kCtrlPgDn},
    {"xterm", "Ctrl-Home", "\x1b[1;5H", key::kCtrlHome},
    {"xterm", "Ctrl-End", "\x1b[1;5F", key::kCtrlEnd},
    {"xterm", "Ctrl-Left", "\x1b[1;5D", key::kCtrlLeft},
    {"xterm", "Ctrl-Right", "\x1b[1;5C", key::kCtrlRight},
    {"xterm", "Ins", "\x1b[2~", key::kIns},
    {"xterm", "Del", "\x1b[3~", key::kDel},
    {"xterm", "Shift-Tab", "\x1b[Z", key::kShiftTab},
    {"xterm", "F11", "\x1b[23~", -40},
    {"xterm", "F12", "\x1b[24~", -41},
    {"tmux", "Home", "\x1b[1~", key::kHome},
    {"tmux", "End", "\x1b[4~", key::kEnd},
    {"tmux", "F1", "\x1bOP", key::kF1},
    {"tmux", "Ctrl-F1", "\x1b[1;5P", key::kCtrlF1},
    {"tmux", "Alt-F1", "\x1b[1;3P", key::kAltF1},
    {"tmux", "Ctrl-PgUp", "\x1b[5;5~", key::kCtrlPgUp},
    {"tmux", "Ctrl-PgDn", "\x1b[6;5~", key::kCtrlPgDn},
    {"tmux", "Ctrl-Home", "\x1b[1;5H", key::kCtrlHome},
    {"tmux", "Ctrl-End", "\x1b[1;5F", key::kCtrlEnd},
    {"tmux", "Shift-Tab", "\x1b[Z", key::kShiftTab},
    {"linux", "F1", "\x1b[[A", key::kF1},
    {"linux", "F5", "\x1b[[E", key::kF5},
    {"linux", "Home", "\x1b[1~", key::kHome},
    {"linux", "End", "\x1b[4~", key::kEnd},
    {"rxvt", "F1", "\x1b[11~", key::kF1},
    {"rxvt", "Alt-F1", "\x1b\x1b[11~", key::kAltF1},
    {"rxvt", "Ctrl-PgUp", "\x1b[5^", key::kCtrlPgUp},
    {"rxvt", "Ctrl-Home", "\x1b[7^", key::kCtrlHome},
    {"rxvt", "Ctrl-End", "\x1b[8^", key::kCtrlEnd},
    {"older xterm", "Ctrl-F1", "\x1bO5P", key::kCtrlF1},
};

// Each row of kCases becomes its own test instance.
INSTANTIATE_TEST_SUITE_P(Terminals, KeyDecoderTable, testing::ValuesIn(kCases));

TEST(KeyDecoderTest, EveryAltLetterInBothCases) {
  for (char c = 'a'; c <= 'z'; ++c) {
    // In ASCII, 'A' to 'Z' sit 32 below 'a' to 'z', so c - 32 is the capital. Esc followed by
    // either case must give the same Alt code.
    int expected = AltKeyOf(c);
    EXPECT_EQ(DecodeAll(std::string("\x1b") + c), std::to_string(expected)) << c;
    EXPECT_EQ(DecodeAll(std::string("\x1b") + char(c - 32)), std::to_string(expected)) << c;
  }
}

TEST(KeyDecoderTest, StreamsSplitIntoKeys) {
  struct Stream {
    std::string bytes;
    std::string keys;
  };
  // Where a literal is split right after \x1b, the split keeps the hex escape from absorbing the
  // next character as another digit, which for '1' would change the byte. SGR mouse positions are
  // 1-based and come out 0-based: column 10, row 5 becomes 9,4. X10 bytes carry an offset of 32,
  // so '!' (33) gives position 1, which is 0 once made 0-based.
  const Stream kStreams[] = {
      // Several keys in one read stay separate.
      {"\x1b[A\x1bOPab\r", "5 28 97 98 13"},
      // Esc before something that is no Alt-letter keeps that key.
      {"\x1b"
       "1",
       "27 49"},
      {"\x1b\x1b", "27 27"},
      {"\x1b\x1b"
       "x",
       "27 " + std::to_string(key::kAltX)},
      {"\x1b\r", "27 13"},
      // Replies and keys the program has no use for vanish without garbage.
      {"\x1b[?1;2cq", "113"},
      {"\x1b[1;5Eq", "113"},
      {"\x1b[200~x", "120"},
      // A sequence cut off by silence is dropped, not typed.
      {"\x1b[1;5", ""},
      // UTF-8 text becomes code page 437; characters it lacks are dropped.
      {"\xc3\xa9\xe2\x96\x88", "130 219"},
      {"\xe2\x82\xac"
       "z",
       "122"},
      // Mouse: SGR motion, press, release, wheel; X10 press (offset 32).
      {"\x1b[<35;10;5M", "M0@9,4"},
      {"\x1b[<0;1;1M\x1b[<0;1;1m", "M1@0,0 M4@0,0"},
      {"\x1b[<2;3;4M\x1b[<1;3;4M\x1b[<64;3;4M", "M3@2,3 M2@2,3 M4@2,3"},
      {"\x1b[M !!", "M1@0,0"},
  };
  // PrintToString shows the bytes with escapes in failure output, where raw control bytes would be
  // unreadable.
  for (const Stream& s : kStreams)
    EXPECT_EQ(DecodeAll(s.bytes), s.keys) << testing::PrintToString(s.bytes);
}

}  // namespace
}  // namespace varn::term
