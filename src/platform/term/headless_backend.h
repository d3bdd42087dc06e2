// The headless backend: keys from a script, a virtual clock, tones recorded.
//
// A wait with a time-out on an empty script returns at once as if it timed
// out (the virtual clock advances by the time-out); a wait without time-out
// on an empty script ends the run with KeyScriptExhausted. A whole screen
// flow is then a key script, a procedure call and a look at the screen.
#ifndef VARN_PLATFORM_TERM_HEADLESS_BACKEND_H_
#define VARN_PLATFORM_TERM_HEADLESS_BACKEND_H_

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/term/backend.h"

namespace varn::term {

class KeyScriptExhausted : public std::runtime_error {
 public:
  KeyScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class HeadlessBackend : public ConsoleBackend {
 public:
  /// A script entry that makes the next timed wait time out (untimed waits skip it).
  static constexpr int kTimeOut = -100000;

  struct ToneRecord {
    double hz;
    double ticks;
    bool operator==(const ToneRecord&) const = default;
  };

  void AddKeys(std::initializer_list<int> keys) { script_.insert(script_.end(), keys); }
  void AddKey(int key) { script_.push_back(key); }
  void AddText(std::string_view text);
  void AddTimeOut() { script_.push_back(kTimeOut); }
  size_t keys_left() const { return script_.size(); }
  /// Drops what is left of the script.
  void ClearScript() { script_.clear(); }

  const std::vector<ToneRecord>& tones() const { return tones_; }
  void clear_tones() { tones_.clear(); }

  void Present(Screen& screen) override;
  int ReadKey(double seconds) override;
  void Tone(double hz, double ticks) override;
  double Now() override { return now_; }
  bool ColourDisplay() const override { return colour_display_; }
  /// Pretends a monochrome display (a colour one by default).
  void set_colour_display(bool on) { colour_display_ = on; }
  int presents() const { return presents_; }

 private:
  std::deque<int> script_;
  std::vector<ToneRecord> tones_;
  double now_ = 0;
  int presents_ = 0;
  bool colour_display_ = true;
};

/// The screen as 25 lines of text (CP437 bytes shown as their Unicode
/// look-alikes, UTF-8), each padded to 80 columns, joined by '\n'.
std::string DumpScreen(const Screen& screen);
/// One row as UTF-8 text, trailing blanks removed.
std::string RowUtf8(const Screen& screen, int row);
/// The attributes of one row as colour pairs, one per run: "0-9 W+/N|10-79 N/W".
std::string DumpAttrs(const Screen& screen, int row);

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_HEADLESS_BACKEND_H_
