/*
 * Checks MouseTranslator, which turns mouse activity into keys pushed into a Keyboard's
 * type-ahead. Each move runs down a horizontal or a vertical countdown. The move that empties one
 * pushes a single arrow, whose direction that move decides, and then restarts both counts. Buttons
 * push Enter, Esc or F1. Terminal reports become moves between successive positions, and a
 * disabled translator neither types nor counts.
 */
#include "platform/term/mouse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/term/headless_backend.h"
#include "platform/term/keyboard.h"
#include "platform/term/keys.h"

namespace varn::term {
namespace {

// One mouse event: a button, or a movement by (dx, dy), repeated `times`.
struct Event {
  char what;  // 'm' move, 'L' 'R' 'M' buttons
  int dx = 0, dy = 0;
  // times repeats the same event, so {'m', 1, 0, 10} means ten single-column moves to the right.
  int times = 1;
};

struct Scenario {
  const char* name;
  std::vector<Event> events;
  std::vector<int> keys;  // what lands in the type-ahead, in order
};

std::ostream& operator<<(std::ostream& os, const Scenario& s) { return os << s.name; }

// Applies every event in order, then drains the type-ahead with Poll, so the result is exactly
// what the translator pushed.
std::vector<int> Replay(const std::vector<Event>& events, Keyboard& kb, MouseTranslator& mouse) {
  for (const Event& e : events)
    for (int i = 0; i < e.times; ++i) {
      switch (e.what) {
        case 'm':
          mouse.Move(e.dx, e.dy);
          break;
        case 'L':
          mouse.Press(MouseTranslator::Button::kLeft);
          break;
        case 'R':
          mouse.Press(MouseTranslator::Button::kRight);
          break;
        case 'M':
          mouse.Press(MouseTranslator::Button::kMiddle);
          break;
      }
    }
  std::vector<int> keys;
  while (kb.pending() > 0) keys.push_back(kb.Poll());
  return keys;
}

class MouseTable : public testing::TestWithParam<Scenario> {};

TEST_P(MouseTable, TypesTheExpectedKeys) {
  HeadlessBackend backend;
  Keyboard kb(backend);
  MouseTranslator mouse(kb);
  mouse.set_enabled(true);
  EXPECT_EQ(Replay(GetParam().events, kb, mouse), GetParam().keys);
}

// Each count starts at 10, so nine moves leave 1 and the tenth fires. A move counts as horizontal
// when |dx| is at least |dy|, and the sign of dx picks Left or Right, with 0 taken as right.
// Otherwise the sign of dy picks Up (negative) or Down (positive), so (1,2) gives Down and (-3,1)
// gives Left.
const Scenario kScenarios[] = {
    {"nine moves are not enough", {{'m', 1, 0, 9}}, {}},
    {"ten moves right give one Right", {{'m', 1, 0, 10}}, {key::kRight}},
    {"twenty moves give two", {{'m', 1, 0, 20}}, {key::kRight, key::kRight}},
    {"left", {{'m', -3, 1, 10}}, {key::kLeft}},
    {"down", {{'m', 1, 2, 10}}, {key::kDown}},
    {"up", {{'m', 0, -1, 10}}, {key::kUp}},
    {"the firing event picks the direction", {{'m', 1, 0, 9}, {'m', -1, 0}}, {key::kLeft}},
    {"a vertical event leaves the horizontal count",
     {{'m', 1, 0, 9}, {'m', 0, 1}, {'m', 1, 0}},
     {key::kRight}},
    {"a fired arrow resets both counts",
     {{'m', 0, 1, 9}, {'m', 1, 0, 10}, {'m', 0, 1, 9}},
     {key::kRight}},
    {"after the reset the vertical count fires again",
     {{'m', 0, 1, 9}, {'m', 1, 0, 10}, {'m', 0, 1, 10}},
     {key::kRight, key::kDown}},
    {"a tie counts as horizontal", {{'m', 2, 2, 10}}, {key::kRight}},
    {"a tie to the left", {{'m', -2, -2, 10}}, {key::kLeft}},
    {"no movement counts as horizontal, to the right", {{'m', 0, 0, 10}}, {key::kRight}},
    {"buttons give Enter, Esc, F1", {{'L'}, {'R'}, {'M'}}, {key::kEnter, key::kEsc, key::kF1}},
    {"a press reads no movement and counts nothing",
     {{'m', 1, 0, 9}, {'L'}, {'m', 1, 0}},
     {key::kEnter, key::kRight}},
};

INSTANTIATE_TEST_SUITE_P(Events, MouseTable, testing::ValuesIn(kScenarios));

TEST(MouseTest, FullQueueDropsMouseKeysAndKeepsTypedOnes) {
  HeadlessBackend backend;
  Keyboard kb(backend);
  MouseTranslator mouse(kb);
  mouse.set_enabled(true);
  kb.set_capacity(2);
  ASSERT_TRUE(kb.Push('a'));
  // Each Press reports whether its key went into the queue. With 'a' and Enter queued, a capacity
  // of 2 leaves no room for Esc.
  EXPECT_TRUE(mouse.Press(MouseTranslator::Button::kLeft));
  EXPECT_FALSE(mouse.Press(MouseTranslator::Button::kRight));
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(mouse.Move(1, 0));
  // The dropped arrow still restarted the counts.
  EXPECT_EQ(mouse.horizontal_countdown(), MouseTranslator::kCountdown);
  EXPECT_EQ(kb.Poll(), 'a');
  EXPECT_EQ(kb.Poll(), key::kEnter);
  EXPECT_EQ(kb.pending(), 0u);
}

TEST(MouseTest, OffGivesNoKeysAndKeepsTheCounts) {
  HeadlessBackend backend;
  Keyboard kb(backend);
  MouseTranslator mouse(kb);
  EXPECT_FALSE(mouse.Press(MouseTranslator::Button::kLeft));  // off until switched on
  mouse.set_enabled(true);
  for (int i = 0; i < 6; ++i) mouse.Move(1, 0);
  mouse.set_enabled(false);
  // The six enabled moves took the horizontal count from 10 to 4. These twenty disabled moves
  // leave it there, so four more moves fire Right.
  for (int i = 0; i < 20; ++i) mouse.Move(1, 0);
  EXPECT_FALSE(mouse.Press(MouseTranslator::Button::kRight));
  EXPECT_EQ(kb.pending(), 0u);
  mouse.set_enabled(true);
  EXPECT_EQ(mouse.horizontal_countdown(), 4);
  for (int i = 0; i < 4; ++i) mouse.Move(1, 0);
  EXPECT_EQ(kb.Poll(), key::kRight);
}

TEST(MouseTest, TerminalReportsBecomeMovesBetweenPositions) {
  HeadlessBackend backend;
  Keyboard kb(backend);
  MouseTranslator mouse(kb);
  mouse.set_enabled(true);
  // The first report only fixes the position (a zero move, horizontal);
  // then the pointer climbs a column: ten vertical moves.
  mouse.Feed({MouseReport::kMove, 5, 20});
  EXPECT_EQ(mouse.horizontal_countdown(), 9);
  // Rows 19 down to 10 are ten one-row climbs, each a vertical move with negative dy, so the tenth
  // pushes Up.
  for (int row = 19; row >= 10; --row) mouse.Feed({MouseReport::kMove, 5, row});
  EXPECT_EQ(kb.pending(), 1u);
  EXPECT_EQ(kb.Poll(), key::kUp);
  // Releases and the wheel type nothing; presses do, wherever they are.
  mouse.Feed({MouseReport::kOther, 0, 0});
  mouse.Feed({MouseReport::kMiddlePress, 70, 2});
  EXPECT_EQ(kb.Poll(), key::kF1);
  EXPECT_EQ(kb.pending(), 0u);
}

}  // namespace
}  // namespace varn::term
