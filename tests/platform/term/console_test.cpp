/*
 * Drives Console over a headless backend whose key script and virtual clock make waits
 * deterministic. Keys come first from the keyboard's type-ahead and then from the script. WaitKey
 * runs key bindings and honours scripted time-outs, while Inkey only polls. Also checks coloured
 * output with wrapping and scrolling, tones, and frame dividers.
 */
#include "platform/term/console.h"

#include <gtest/gtest.h>

#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"

namespace varn::term {
namespace {

// backend is declared before console, so it is built first and can be handed over. The console
// then owns it, and the raw pointer stays usable only while the fixture lives.
struct Fixture {
  HeadlessBackend* backend = new HeadlessBackend;
  Console console{std::unique_ptr<ConsoleBackend>(backend)};
};

TEST(ConsoleTest, TypeAheadComesBeforeTheUserAndTimeOutsAreVirtual) {
  Fixture f;
  f.backend->AddKeys({'a', key::kF2});
  f.console.keyboard().Push(key::kDown);
  EXPECT_EQ(f.console.WaitKey(0), key::kDown);
  EXPECT_EQ(f.console.WaitKey(0), 'a');
  EXPECT_EQ(f.console.last_key(), 'a');
  EXPECT_EQ(f.console.WaitKey(0.5), key::kF2);
  double before = f.console.Now();
  // With the script empty, a timed wait returns 0 and advances the virtual clock by exactly its
  // time-out instead of sleeping.
  EXPECT_EQ(f.console.WaitKey(2.5), 0);
  EXPECT_DOUBLE_EQ(f.console.Now() - before, 2.5);
  EXPECT_EQ(f.console.last_key(), 0);
  // An untimed wait with nothing left to read throws instead of returning.
  EXPECT_THROW(f.console.WaitKey(0), KeyScriptExhausted);
}

TEST(ConsoleTest, ScriptedTimeOutAnswersOnlyATimedWait) {
  Fixture f;
  f.backend->AddTimeOut();
  f.backend->AddKey('x');
  EXPECT_EQ(f.console.WaitKey(3), 0);
  EXPECT_EQ(f.console.WaitKey(3), 'x');
  f.backend->AddTimeOut();
  f.backend->AddKey('y');
  // In an untimed wait the scripted time-out is passed over, and the next key, 'y', is returned.
  EXPECT_EQ(f.console.WaitKey(0), 'y');
}

TEST(ConsoleTest, BindingsRunDuringWaitsWithTheirContext) {
  Fixture f;
  std::vector<std::string> seen;
  f.console.keyboard().set_procedure_provider([] { return std::string("MEMBERS"); });
  f.console.keyboard().Bind(
      key::kF1, [&](const WaitContext& c) { seen.push_back(c.procedure + "/" + c.variable); });
  f.backend->AddKeys({key::kF1, 'q', key::kF1, 'r'});
  f.console.keyboard().set_reading_variable("XNAME");
  // The first F1 runs its binding inside the wait and is consumed, so the wait returns the
  // following key, 'q'.
  EXPECT_EQ(f.console.WaitKey(0), 'q');
  {
    // Within this scope, bindings see DBEDIT as the procedure instead of the provider's value.
    WaitName name(f.console.keyboard(), "DBEDIT");
    f.console.keyboard().set_reading_variable("");
    EXPECT_EQ(f.console.WaitKey(0), 'r');
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"MEMBERS/XNAME", "DBEDIT/"}));
  // Polling never runs bindings.
  f.console.keyboard().Push(key::kF1);
  EXPECT_EQ(f.console.Inkey(), key::kF1);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(ConsoleTest, FullTypeAheadDropsKeys) {
  Fixture f;
  Keyboard& kb = f.console.keyboard();
  kb.set_capacity(2);
  EXPECT_TRUE(kb.Push(1));
  EXPECT_TRUE(kb.Push(2));
  EXPECT_FALSE(kb.Push(3));
  kb.Clear();
  EXPECT_EQ(kb.pending(), 0u);
}

TEST(ConsoleTest, ColourAndConsoleOutput) {
  Fixture f;
  EXPECT_EQ(f.console.SetColour("W+/B"), "W/N,N/W,N/N,N/N,N/W");
  f.console.Say(2, 3, "Hello");
  EXPECT_EQ(f.console.screen().at(2, 3).attr, 0x1F);
  EXPECT_EQ(f.console.col(), 8);
  f.console.SetCursor(24, 78);
  // 'a' and 'b' fill columns 78 and 79 of row 24, the last row, and 'c' wraps past it. The screen
  // therefore scrolls up one row: old row 24 lands on row 23, 'c' starts the new row 24, and Hello
  // moves from row 2 to row 1.
  f.console.Out("abc");  // wraps and scrolls
  EXPECT_EQ(f.console.screen().RowTextTrimmed(23), std::string(78, ' ') + "ab");
  EXPECT_EQ(f.console.screen().RowTextTrimmed(24), "c");
  EXPECT_EQ(f.console.screen().RowTextTrimmed(1), "   Hello");
  f.console.Tone(440, 2);
  EXPECT_EQ(f.backend->tones(), (std::vector<HeadlessBackend::ToneRecord>{{440, 2}}));
}

TEST(ConsoleTest, BindingCanEndTheWaitItInterrupted) {
  Fixture f;
  Keyboard& kb = f.console.keyboard();
  std::vector<int> inner;
  // F2 ends its wait; F3 asks for that too, but first runs a wait of its
  // own in which F2 ends only that inner wait.
  kb.Bind(key::kF2, [&](const WaitContext&) { kb.EndWaitAfterBinding(); });
  kb.Bind(key::kF3, [&](const WaitContext&) {
    kb.EndWaitAfterBinding();
    inner.push_back(f.console.WaitKey(0));
  });
  f.backend->AddKeys({key::kF2, key::kF3, key::kF2, key::kF1, 'z'});
  EXPECT_EQ(f.console.WaitKey(0), key::kF2);
  EXPECT_EQ(f.console.last_key(), key::kF2);
  EXPECT_EQ(f.console.WaitKey(0), key::kF3);
  // The inner wait returned F2, so an end request applies to the wait that is running when its
  // binding fires. The outer wait still ends with F3 because F3 asked for that itself.
  EXPECT_EQ(inner, std::vector<int>{key::kF2});
  kb.EndWaitAfterBinding();  // outside a binding: no effect
  EXPECT_EQ(f.console.WaitKey(0), key::kF1);
  EXPECT_EQ(f.console.WaitKey(0), 'z');
}

TEST(ConsoleTest, FrameDividerJoinsBothSidesOfADoubleFrame) {
  Fixture f;
  f.console.Frame(Rect{1, 0, 5, 6}, FrameStyle::kDouble);
  f.console.FrameDivider(3, 0, 6);
  // The divider spans columns 0 to 6 and ends in joints that meet the double side lines. The
  // cursor is left one past its last cell.
  EXPECT_EQ(RowUtf8(f.console.screen(), 3), "╟─────╢");
  EXPECT_EQ(f.console.col(), 7);
}

}  // namespace
}  // namespace varn::term
