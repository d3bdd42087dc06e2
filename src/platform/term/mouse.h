// Mouse activity turned into keystrokes.
//
// No screen of the program knows the mouse. Instead the mouse types keys
// into the type-ahead queue, so every menu, browse and form can be driven
// with it: the left button is Enter, the right button Esc, the middle button
// F1, and movement gives arrow keys, one arrow per ten movement events in
// the direction that dominated the event that fired it.
#ifndef VARN_PLATFORM_TERM_MOUSE_H_
#define VARN_PLATFORM_TERM_MOUSE_H_

#include "platform/term/key_decoder.h"

namespace varn::term {

class Keyboard;

class MouseTranslator {
 public:
  /// Movement events needed per arrow key, counted separately for the
  /// horizontal and the vertical direction.
  static constexpr int kCountdown = 10;

  /// Keys go to `keyboard`, which must outlive the translator.
  explicit MouseTranslator(Keyboard& keyboard) : keyboard_(keyboard) {}
  MouseTranslator(const MouseTranslator&) = delete;
  MouseTranslator& operator=(const MouseTranslator&) = delete;

  /// Switches translation on or off. The countdowns survive: they belong to
  /// the whole run, not to one switch-on.
  void set_enabled(bool on);
  bool enabled() const { return enabled_; }

  enum class Button { kLeft, kRight, kMiddle };
  /// A button press: Enter, Esc or F1. No movement is read: motion made
  /// meanwhile counts at the next movement event. Returns true when a key
  /// was placed (false when off or the type-ahead is full: the key is dropped).
  bool Press(Button button);
  /// One movement event with the motion since the previous one (positive to
  /// the right and downwards). The larger amount picks the direction; a tie,
  /// zero movement included, counts as horizontal. Only that direction's
  /// countdown runs down; when it reaches zero an arrow key is placed and
  /// both countdowns start again. Returns true when a key was placed.
  bool Move(int dx, int dy);
  /// A report from the terminal: presses as above, movement as the distance
  /// in cells from the previous movement report (zero for the first one).
  bool Feed(const MouseReport& report);

  int horizontal_countdown() const { return horizontal_; }
  int vertical_countdown() const { return vertical_; }

 private:
  bool Place(int key);

  Keyboard& keyboard_;
  bool enabled_ = false;
  int horizontal_ = kCountdown;
  int vertical_ = kCountdown;
  bool have_position_ = false;
  int last_col_ = 0;
  int last_row_ = 0;
};

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_MOUSE_H_
