// Turns the bytes a terminal sends into the classic key codes.
//
// Terminals describe the same key in several ways: xterm and tmux send
// "ESC O P" or "ESC [ 1 ; 5 P", the Linux console "ESC [ [ A", rxvt
// "ESC [ 5 ^". Rather than trust each terminal description to list every
// modified key (most miss Ctrl-PgUp, Ctrl-Home, Alt-F1), the decoder reads the
// raw bytes itself and knows all of these forms. It reads through a small
// get/unget interface so tests feed it strings and the terminal feeds it the
// keyboard, with the same code in between.
//
// Esc and Alt-letter differ only in timing: Alt-P arrives as ESC 'p' in one
// burst, while a lone Esc is followed by silence. The decoder waits `esc_delay`
// seconds after an ESC for a following byte; short enough that Esc answers at
// once, long enough that a burst is never split.
#ifndef VARN_PLATFORM_TERM_KEY_DECODER_H_
#define VARN_PLATFORM_TERM_KEY_DECODER_H_

#include <string>
#include <string_view>

namespace varn::term {

/// Where the decoder takes its bytes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// The next byte (0..255), waiting up to `seconds` (< 0: for ever);
  /// -1 when none came in time.
  virtual int Get(double seconds) = 0;
  /// Puts a byte back; the next Get returns it at once. One level is enough.
  virtual void Unget(int byte) = 0;
};

/// A byte source over a fixed string, for tests: when it runs dry every Get
/// times out, as a terminal that has gone quiet.
class StringByteSource : public ByteSource {
 public:
  explicit StringByteSource(std::string_view bytes) : bytes_(bytes) {}
  int Get(double seconds) override;
  void Unget(int byte) override;
  bool empty() const { return pos_ >= bytes_.size() && pending_ < 0; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
  int pending_ = -1;
};

/// A mouse report from the terminal (xterm SGR or X10 encoding).
struct MouseReport {
  enum Kind { kMove, kLeftPress, kMiddlePress, kRightPress, kOther };
  Kind kind = kOther;
  int col = 0;  ///< 0-based cell the pointer is on
  int row = 0;
  bool operator==(const MouseReport&) const = default;
};

/// What one decoding step produced.
struct Decoded {
  enum Kind {
    kNothing,  ///< no byte in time, or a sequence the program has no use for
    kKey,      ///< `key` holds a classic key code
    kMouse,    ///< `mouse` holds a mouse report
  };
  Kind kind = kNothing;
  int key = 0;
  MouseReport mouse;
};

/// Reads one key (or mouse report) from `in`, waiting up to `seconds` for its
/// first byte (< 0: for ever). The bytes of a sequence that follow the first
/// are awaited `esc_delay` seconds each.
///
/// Plain bytes keep their value, except 0x7F (the Backspace key of most
/// terminals), which becomes 8. UTF-8 text becomes the code page 437 byte of
/// the character (dropped when it has none).
Decoded DecodeKey(ByteSource& in, double seconds, double esc_delay);

/// The default Esc delay: 25 ms. A burst from a terminal (even over ssh)
/// arrives well within it; a person cannot type two keys that fast.
inline constexpr double kEscDelay = 0.025;

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_KEY_DECODER_H_
