/*
 * Draws a fixed test screen once, then reads keys until Esc, writing each key's code and name into
 * a wrapping grid log and a "Last key" field. Paint lays out the frame, the four colour sample
 * boxes and the log frame. Log only writes inside areas Paint drew, so Paint must run first. On
 * exit the mouse is turned off and the cursor shown again.
 */
#include "app/keytest.h"

#include <string>

#include "platform/term/console.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"

namespace varn::app {

namespace {

using term::Console;
using term::FrameStyle;
using term::Rect;

// The sample boxes: each shows its colour string in its own colours.
struct Sample {
  const char* colour;
  FrameStyle style;
};
constexpr Sample kSamples[] = {
    {"GR+/R", FrameStyle::kSingle},
    {"BG+/N", FrameStyle::kDouble},
    {"N/W", FrameStyle::kSingle},
    {"W+*/G", FrameStyle::kDouble},
};

// The key log: columns of rows inside its own frame.
constexpr int kLogTop = 13, kLogRows = 10, kLogColumns = 4, kLogWidth = 18;
constexpr int kLogLeft = 3;
constexpr int kLastKeyRow = 10;

void PaintBoxes(Console& c) {
  for (int i = 0; i < 4; ++i) {
    const Sample& s = kSamples[i];
    // Boxes sit 19 columns apart at left 3, 22, 41 and 60, each 17 columns wide on rows 4 to 8.
    Rect box{4, 3 + i * 19, 8, 3 + i * 19 + 16};
    c.SetColour(s.colour);
    c.ClearRect(box);
    c.Frame(box, s.style);
    std::string label = s.colour;
    c.Say(5, box.left + 2, label);
    c.Say(7, box.left + 2, s.style == FrameStyle::kSingle ? "single" : "double");
  }
}

void Paint(Console& c, bool mouse) {
  c.SetColour("W+/B");
  c.ClearScreen();
  c.Frame(Rect{}, FrameStyle::kDouble);
  c.SetColour("GR+/B");
  c.Say(1, 30, term::Utf8ToCp437("▌ VARNMEM key test ▐"));
  c.SetColour("W/B");
  c.Say(2, 3, "Each key pressed shows its code. Enter sounds a tone. Esc ends.");
  PaintBoxes(c);
  c.SetColour("W/B");
  c.Say(kLastKeyRow, 3, "Last key:");
  c.Say(11, 3, mouse ? "Mouse: on (moving types arrows, buttons Enter/Esc/F1)" : "Mouse: none");
  c.Frame(Rect{kLogTop - 1, 2, kLogTop + kLogRows, 77}, FrameStyle::kSingle);
  c.Say(kLogTop - 1, 4, " Keys pressed ");
}

void Log(Console& c, int count, int key) {
  // The log holds 40 entries, filled column by column. Entry 41 gives slot 0 again and clears the
  // grid; entry 14 has slot 13, so it lands on row 16, column 21.
  const int slot = (count - 1) % (kLogRows * kLogColumns);
  if (slot == 0) c.ClearRect(Rect{kLogTop, kLogLeft, kLogTop + kLogRows - 1, 76});
  std::string entry =
      "#" + std::to_string(count) + " " + std::to_string(key) + " " + term::KeyName(key);
  // Pads or cuts each entry to 17 characters, so one blank column separates the 18-wide log
  // columns.
  entry.resize(kLogWidth - 1, ' ');
  c.SetColour("W/B");
  c.Say(kLogTop + slot % kLogRows, kLogLeft + (slot / kLogRows) * kLogWidth, entry);
  std::string last = std::to_string(key);
  // Right-aligns the code in six columns; the trailing spaces after the name erase a longer
  // previous name.
  last.insert(0, 6 - std::min<size_t>(6, last.size()), ' ');
  c.SetColour("GR+/B");
  c.Say(kLastKeyRow, 13, last + "  " + term::KeyName(key) + std::string(20, ' '));
}

}  // namespace

int RunKeyTest(Console& console) {
  const bool mouse = console.backend().MouseOn();
  Paint(console, mouse);
  console.ShowCursor(false);
  int count = 0;
  for (;;) {
    int key = console.WaitKey(0);
    if (key == term::key::kEsc) break;
    Log(console, ++count, key);
    if (key == term::key::kEnter) console.Tone(880, 2);
  }
  console.backend().MouseOff();
  console.ShowCursor(true);
  return 0;
}

}  // namespace varn::app
