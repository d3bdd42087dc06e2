/*
 * Turns mouse buttons and movement into key codes and pushes them onto the Keyboard type-ahead
 * through Place. Feed sorts terminal reports: presses go to Press, and a movement report becomes a
 * cell distance from the last remembered position and goes to Move. Move runs a countdown for each
 * direction and places an arrow key only when one reaches zero. set_enabled forgets the last
 * position, so the first movement after switching on counts as zero motion.
 */
#include "platform/term/mouse.h"

#include <cstdlib>

#include "platform/term/keyboard.h"
#include "platform/term/keys.h"

namespace varn::term {

namespace {
// Arrow keys indexed by direction: right, left, down, up.
constexpr int kDirectionKeys[4] = {key::kRight, key::kLeft, key::kDown, key::kUp};
}  // namespace

void MouseTranslator::set_enabled(bool on) {
  enabled_ = on;
  have_position_ = false;
}

bool MouseTranslator::Place(int key) { return keyboard_.Push(key); }

bool MouseTranslator::Press(Button button) {
  if (!enabled_) return false;
  switch (button) {
    case Button::kLeft:
      return Place(key::kEnter);
    case Button::kRight:
      return Place(key::kEsc);
    case Button::kMiddle:
      return Place(key::kF1);
  }
  return false;
}

bool MouseTranslator::Move(int dx, int dy) {
  if (!enabled_) return false;
  // Zero counts as positive, so a report with no motion at all counts toward Right.
  const int horizontal_index = dx >= 0 ? 0 : 1;
  const int vertical_index = dy >= 0 ? 2 : 3;
  int index;
  if (std::abs(dx) >= std::abs(dy)) {
    // With kCountdown 10, nine horizontal events return false and the tenth places Right or Left,
    // picked by the sign of that tenth event's dx.
    if (--horizontal_ > 0) return false;
    index = horizontal_index;
  } else {
    if (--vertical_ > 0) return false;
    index = vertical_index;
  }
  // Both countdowns restart, even the one that did not fire.
  horizontal_ = kCountdown;
  vertical_ = kCountdown;
  return Place(kDirectionKeys[index]);
}

bool MouseTranslator::Feed(const MouseReport& report) {
  if (!enabled_) return false;
  switch (report.kind) {
    case MouseReport::kLeftPress:
      return Press(Button::kLeft);
    case MouseReport::kRightPress:
      return Press(Button::kRight);
    case MouseReport::kMiddlePress:
      return Press(Button::kMiddle);
    case MouseReport::kOther:
      return false;
    case MouseReport::kMove:
      break;
  }
  // The first report after switching on gives (0, 0), which is a horizontal tie.
  int dx = have_position_ ? report.col - last_col_ : 0;
  int dy = have_position_ ? report.row - last_row_ : 0;
  have_position_ = true;
  last_col_ = report.col;
  last_row_ = report.row;
  return Move(dx, dy);
}

}  // namespace varn::term
