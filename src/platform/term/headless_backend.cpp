/*
 * Feeds the console keys from a script and keeps a virtual clock that waits and tones advance. The
 * dump helpers render the screen model as UTF-8 text and attribute runs, so tests can compare
 * screens with plain strings.
 */
#include "platform/term/headless_backend.h"

#include "platform/term/colour.h"
#include "platform/term/cp437.h"

namespace varn::term {

void HeadlessBackend::AddText(std::string_view text) {
  for (unsigned char c : text) script_.push_back(c);
}

void HeadlessBackend::Present(Screen& screen) {
  screen.TakeDirty();
  ++presents_;
}

int HeadlessBackend::ReadKey(double seconds) {
  while (!script_.empty() && script_.front() == kTimeOut && seconds < 0) script_.pop_front();
  if (script_.empty()) {
    if (seconds < 0) throw KeyScriptExhausted();
    // A timed wait on an empty script acts as a time-out: the clock moves on by `seconds`.
    now_ += seconds;
    return 0;
  }
  int k = script_.front();
  script_.pop_front();
  if (k == kTimeOut) {
    now_ += seconds;
    return 0;
  }
  return k;
}

void HeadlessBackend::Tone(double hz, double ticks) {
  tones_.push_back(ToneRecord{hz, ticks});
  // 18.2 ticks advance the clock by one second.
  now_ += ticks / 18.2;
}

std::string RowUtf8(const Screen& screen, int row) {
  std::string bytes = screen.RowTextTrimmed(row);
  return Cp437ToUtf8(bytes);
}

std::string DumpScreen(const Screen& screen) {
  std::string out;
  for (int r = 0; r < kRows; ++r) {
    if (r) out += '\n';
    out += Cp437ToUtf8(screen.RowText(r));
  }
  return out;
}

std::string DumpAttrs(const Screen& screen, int row) {
  std::string out;
  int start = 0;
  // `c` runs up to kCols, so the last run is flushed too; a row all in 0x07 gives "0-79 W/N".
  for (int c = 1; c <= kCols; ++c) {
    if (c == kCols || screen.at(row, c).attr != screen.at(row, start).attr) {
      if (!out.empty()) out += '|';
      out += std::to_string(start) + "-" + std::to_string(c - 1) + " " +
             AttrToPair(screen.at(row, start).attr);
      start = c;
    }
  }
  return out;
}

}  // namespace varn::term
