#include "platform/term/key_decoder.h"

#include <vector>

#include "platform/term/cp437.h"
#include "platform/term/keys.h"

namespace varn::term {

int StringByteSource::Get(double /*seconds*/) {
  if (pending_ >= 0) {
    int b = pending_;
    pending_ = -1;
    return b;
  }
  if (pos_ >= bytes_.size()) return -1;
  return static_cast<unsigned char>(bytes_[pos_++]);
}

void StringByteSource::Unget(int byte) {
  // The decoder puts back at most two bytes; the second goes in front of the
  // string, which is always possible because it was read from there.
  if (pending_ >= 0) {
    --pos_;
    bytes_[pos_] = static_cast<char>(pending_);
  }
  pending_ = byte;
}

namespace {

constexpr int kEscByte = 0x1B;
// Modifier bits, as xterm encodes them in the second parameter (minus one).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

enum class Named {
  kNone,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kBackTab,
  kFn
};

struct KeyId {
  Named named = Named::kNone;
  int fn = 0;  // 1..12 for kFn
};

// Held modifiers of a function key; Alt wins over Ctrl over Shift.
int FunctionCode(int n, int mods) {
  FnModifier m = (mods & kAlt)     ? FnModifier::kAlt
                 : (mods & kCtrl)  ? FnModifier::kCtrl
                 : (mods & kShift) ? FnModifier::kShift
                                   : FnModifier::kNone;
  return FunctionKey(n, m);
}

int ClassicCode(KeyId id, int mods) {
  const bool ctrl = mods & kCtrl;
  switch (id.named) {
    case Named::kUp:
      return key::kUp;
    case Named::kDown:
      return key::kDown;
    case Named::kLeft:
      return ctrl ? key::kCtrlLeft : key::kLeft;
    case Named::kRight:
      return ctrl ? key::kCtrlRight : key::kRight;
    case Named::kHome:
      return ctrl ? key::kCtrlHome : key::kHome;
    case Named::kEnd:
      return ctrl ? key::kCtrlEnd : key::kEnd;
    case Named::kPgUp:
      return ctrl ? key::kCtrlPgUp : key::kPgUp;
    case Named::kPgDn:
      return ctrl ? key::kCtrlPgDn : key::kPgDn;
    case Named::kIns:
      return key::kIns;
    case Named::kDel:
      return key::kDel;
    case Named::kBackTab:
      return key::kShiftTab;
    case Named::kFn:
      return FunctionCode(id.fn, mods);
    case Named::kNone:
      break;
  }
  return key::kNone;
}

Decoded Key(int code) {
  Decoded d;
  if (code == key::kNone) return d;
  d.kind = Decoded::kKey;
  d.key = code;
  return d;
}

Decoded Key(KeyId id, int mods) { return Key(ClassicCode(id, mods)); }

// The final letter of "ESC [ ... X" or "ESC O X".
KeyId LetterKey(int final_byte) {
  switch (final_byte) {
    case 'A':
      return {Named::kUp};
    case 'B':
      return {Named::kDown};
    case 'C':
      return {Named::kRight};
    case 'D':
      return {Named::kLeft};
    case 'H':
      return {Named::kHome};
    case 'F':
      return {Named::kEnd};
    case 'P':
      return {Named::kFn, 1};
    case 'Q':
      return {Named::kFn, 2};
    case 'R':
      return {Named::kFn, 3};
    case 'S':
      return {Named::kFn, 4};
    case 'Z':
      return {Named::kBackTab};
    default:
      return {};
  }
}

// The number of "ESC [ n ~" (VT220 style, used by xterm, tmux, screen, the
// Linux console and rxvt alike).
KeyId TildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return {Named::kHome};
    case 2:
      return {Named::kIns};
    case 3:
      return {Named::kDel};
    case 4:
    case 8:
      return {Named::kEnd};
    case 5:
      return {Named::kPgUp};
    case 6:
      return {Named::kPgDn};
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return {Named::kFn, n - 10};
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return {Named::kFn, n - 11};
    case 23:
    case 24:
      return {Named::kFn, n - 12};
    default:
      return {};
  }
}

// Splits "a;b;c" into numbers; empty fields are -1.
std::vector<int> Params(const std::string& text) {
  std::vector<int> out{-1};
  for (char c : text) {
    if (c == ';') {
      out.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      int& v = out.back();
      v = (v < 0 ? 0 : v) * 10 + (c - '0');
      if (v > 100000) v = 100000;
    }
  }
  return out;
}

// xterm's modifier parameter: 1 + shift(1) + alt(2) + ctrl(4) (+ meta 8,
// which terminals send for Alt as well).
int ModifierBits(const std::vector<int>& p) {
  if (p.size() < 2 || p[1] < 2) return 0;
  int m = p[1] - 1;
  return (m & (kShift | kAlt | kCtrl)) | ((m & 8) ? kAlt : 0);
}

Decoded MouseFromButtons(int buttons, bool release, int x, int y) {
  Decoded d;
  d.kind = Decoded::kMouse;
  d.mouse.col = x - 1;
  d.mouse.row = y - 1;
  if (buttons & 64) {
    d.mouse.kind = MouseReport::kOther;  // wheel
  } else if (buttons & 32) {
    d.mouse.kind = MouseReport::kMove;
  } else if (release) {
    d.mouse.kind = MouseReport::kOther;
  } else {
    switch (buttons & 3) {
      case 0:
        d.mouse.kind = MouseReport::kLeftPress;
        break;
      case 1:
        d.mouse.kind = MouseReport::kMiddlePress;
        break;
      case 2:
        d.mouse.kind = MouseReport::kRightPress;
        break;
      default:
        d.mouse.kind = MouseReport::kOther;
        break;  // X10 release
    }
  }
  return d;
}

// "ESC [ M b x y": three bytes, each offset by 32.
Decoded X10Mouse(ByteSource& in, double delay) {
  int b = in.Get(delay), x = in.Get(delay), y = in.Get(delay);
  if (b < 32 || x < 32 || y < 32) return {};
  return MouseFromButtons(b - 32, false, x - 32, y - 32);
}

// Everything after "ESC [". `mods` carries Alt when the sequence came
// behind an extra ESC (how rxvt and Meta-sends-Escape terminals send Alt).
Decoded Csi(ByteSource& in, double delay, int mods) {
  int c = in.Get(delay);
  if (c < 0) return {};  // Alt-[ is no key of ours
  if (c == '[') {
    // Linux console F1..F5: ESC [ [ A..E.
    int f = in.Get(delay);
    if (f >= 'A' && f <= 'E') return Key(KeyId{Named::kFn, f - 'A' + 1}, mods);
    return {};
  }
  if (c == 'M') return X10Mouse(in, delay);
  std::string params;
  // Parameter bytes, then intermediate bytes, then one final byte.
  while (c >= 0x20 && c <= 0x3F) {
    if (params.size() < 32) params.push_back(static_cast<char>(c));
    c = in.Get(delay);
  }
  if (c < 0x40 || c > 0x7E) return {};  // cut off or malformed: drop it
  if (!params.empty() && params[0] == '<') {
    std::vector<int> p = Params(params.substr(1));
    if (p.size() != 3 || (c != 'M' && c != 'm') || p[0] < 0 || p[1] < 1 || p[2] < 1) return {};
    return MouseFromButtons(p[0], c == 'm', p[1], p[2]);
  }
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return {};  // private replies
  std::vector<int> p = Params(params);
  mods |= ModifierBits(p);
  switch (c) {
    case '~':
      return Key(TildeKey(p[0]), mods);
    case '^':
      return Key(TildeKey(p[0]), mods | kCtrl);  // rxvt
    case '$':
      return Key(TildeKey(p[0]), mods | kShift);  // rxvt
    case '@':
      return Key(TildeKey(p[0]), mods | kCtrl | kShift);
    default:
      return Key(LetterKey(c), mods);
  }
}

// Everything after "ESC O": cursor and F1..F4 keys in application mode,
// optionally with a modifier digit in between ("ESC O 5 P").
Decoded Ss3(ByteSource& in, double delay, int mods) {
  int c = in.Get(delay);
  if (c < 0) return mods ? Decoded{} : Key(AltKeyOf('O'));  // Alt-Shift-O
  if (c >= '1' && c <= '9') {
    mods |= ModifierBits({1, c - '0'});
    c = in.Get(delay);
  }
  if (c == 'M') return Key(key::kEnter);  // keypad Enter
  return Key(LetterKey(c), mods);
}

// The rest of a UTF-8 character whose first byte is `lead`.
Decoded Utf8Char(ByteSource& in, double delay, int lead) {
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || lead >= 0xF8) return {};
  std::string text(1, static_cast<char>(lead));
  for (int i = 0; i < more; ++i) {
    int b = in.Get(delay);
    if (b < 0x80 || b > 0xBF) {
      if (b >= 0) in.Unget(b);
      return {};
    }
    text.push_back(static_cast<char>(b));
  }
  std::string cp437 = Utf8ToCp437(text);
  if (cp437.size() != 1 || cp437[0] == '?') return {};  // no such character here
  return Key(static_cast<unsigned char>(cp437[0]));
}

Decoded AfterEsc(ByteSource& in, double delay) {
  int n = in.Get(delay);
  if (n < 0) return Key(key::kEsc);
  if (n == '[') return Csi(in, delay, 0);
  if (n == 'O') return Ss3(in, delay, 0);
  if (n == kEscByte) {
    // ESC ESC [ ...: an Alt-modified special key; otherwise two Escs.
    int m = in.Get(delay);
    if (m == '[') return Csi(in, delay, kAlt);
    if (m == 'O') return Ss3(in, delay, kAlt);
    if (m >= 0) in.Unget(m);
    in.Unget(kEscByte);
    return Key(key::kEsc);
  }
  if (int alt = AltKeyOf(static_cast<char>(n)); alt != 0 && n < 0x80) return Key(alt);
  // Esc typed just before another key: keep that key for the next read.
  in.Unget(n);
  return Key(key::kEsc);
}

}  // namespace

Decoded DecodeKey(ByteSource& in, double seconds, double esc_delay) {
  int b = in.Get(seconds);
  if (b < 0) return {};
  if (b == kEscByte) return AfterEsc(in, esc_delay);
  if (b == 0x7F) return Key(key::kBackspace);
  if (b >= 0x80) return Utf8Char(in, esc_delay, b);
  Decoded d;
  d.kind = Decoded::kKey;
  d.key = b;  // NUL (Ctrl-Space) stays 0 and reads as no key
  if (b == 0) d.kind = Decoded::kNothing;
  return d;
}

}  // namespace varn::term
