/*
 * Checks MenuTo and AskYesNo by queuing keys in a headless backend owned by a Console, running the
 * menu, then comparing the returned choice, the screen's text and attributes, and the help context
 * seen during the wait. Choices are 1-based, and 0 means the menu was left with Esc. Each case
 * builds its own Fixture, so no queued key, colour or screen state carries over between cases.
 */
#include "platform/ui/menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"

namespace varn::ui {
namespace {

namespace key = term::key;

// backend is declared first, so it is set before console takes ownership of the same object; the
// pointer stays usable for queuing keys while console lives.
struct Fixture {
  term::HeadlessBackend* backend = new term::HeadlessBackend;
  term::Console console{std::unique_ptr<term::ConsoleBackend>(backend)};
};

// Each prompt gives row, column, text and message. Every text is 18 characters, so a bar at column
// 2 covers columns 2 to 19, as the attribute checks below expect.
const std::vector<MenuPrompt> kMain = {
    {3, 2, "1  MEMBER         ", "Members"},       {5, 2, "2  REPORTS        ", "Reports"},
    {7, 2, "3  CONFIGURATION  ", "Configuration"}, {9, 2, "4  MISC ROUTINES  ", "Misc"},
    {11, 2, "5  EXIT           ", "Exit to Dos"},
};

MenuOptions StartOn(int start) {
  MenuOptions o;
  o.start = start;
  return o;
}

MenuSettings Wrapping() {
  MenuSettings s;
  s.wrap = true;
  return s;
}

// Right and Left step like Down and Up, and PgDn chooses the current item as Enter does: from 1,
// Right, Right, Left leaves the bar on 2. Starts of 0 and 7 clamp to 1 and 5.
TEST(MenuTest, KeysChooseAsTheClassicBarMenuDoes) {
  struct Case {
    const char* name;
    bool wrap;
    int start;
    std::vector<int> keys;
    int chosen;
  };
  const std::vector<Case> cases = {
      {"enter on start", true, 2, {key::kEnter}, 2},
      {"start 0 is first", true, 0, {key::kEnter}, 1},
      {"start beyond last is last", true, 7, {key::kEnter}, 5},
      {"first digit chooses at once", true, 1, {'3'}, 3},
      {"down then enter", true, 1, {key::kDown, key::kDown, key::kEnter}, 3},
      {"right and left move too", true, 1, {key::kRight, key::kRight, key::kLeft, key::kPgDn}, 2},
      {"up wraps to last", true, 1, {key::kUp, key::kEnter}, 5},
      {"down wraps to first", true, 5, {key::kDown, key::kEnter}, 1},
      {"up stops without wrap", false, 1, {key::kUp, key::kEnter}, 1},
      {"down stops without wrap", false, 5, {key::kDown, key::kEnter}, 5},
      {"home and end", false, 3, {key::kEnd, key::kHome, key::kDown, key::kEnter}, 2},
      {"esc gives 0", true, 4, {key::kDown, key::kEsc}, 0},
      {"unknown keys are ignored", true, 1, {'x', key::kF3, key::kEnter}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    for (int k : c.keys) f.backend->AddKey(k);
    MenuSettings settings;
    settings.wrap = c.wrap;
    EXPECT_EQ(MenuTo(f.console, kMain, settings, StartOn(c.start)), c.chosen);
    EXPECT_EQ(f.backend->keys_left(), 0u);
  }
}

// 'd' matches " DELIMITED" because the leading blank is skipped and case is ignored; " SDF" holds
// a D only after its first letter.
TEST(MenuTest, FirstLetterIgnoresCaseAndLeadingBlanks) {
  Fixture f;
  const std::vector<MenuPrompt> prompts = {
      {1, 0, " Standard", ""}, {1, 20, " SDF", ""}, {1, 30, " DELIMITED", ""}};
  f.backend->AddKey('d');
  EXPECT_EQ(MenuTo(f.console, prompts, MenuSettings{}), 3);
}

// A key pushed on the console's keyboard before MenuTo is read ahead of the backend's keys: Down
// moves the bar from 1 to 2, and the backend's Enter then chooses 2.
TEST(MenuTest, TypeAheadPreselectsBeforeTheOperatorTypes) {
  Fixture f;
  f.console.keyboard().Push(key::kDown);  // queued by the caller
  f.backend->AddKey(key::kEnter);
  EXPECT_EQ(MenuTo(f.console, kMain, Wrapping(), StartOn(1)), 2);
  f.console.keyboard().Push('3');
  EXPECT_EQ(MenuTo(f.console, kMain, Wrapping()), 3);
}

// Messages are centred on row 24 of 80 columns: "Reports" is 7 long, so (80 - 7) / 2 leaves 36
// blanks, and "Exit to Dos" at 11 leaves 34.
TEST(MenuTest, BarColoursMessagesAndHelpContext) {
  Fixture f;
  f.console.SetColour("W/N,N/W");
  MenuSettings settings = Wrapping();
  settings.center_messages = true;
  // F1 looks at the screen while the bar stands on item 2.
  std::string seen_message, seen_attrs, seen_context;
  f.console.keyboard().Bind(key::kF1, [&](const term::WaitContext& c) {
    seen_message = term::RowUtf8(f.console.screen(), 24);
    seen_attrs = term::DumpAttrs(f.console.screen(), 5);
    seen_context = c.procedure + "/" + c.variable;
  });
  f.backend->AddKeys({key::kDown, key::kF1, '5'});
  MenuOptions options;
  options.variable = "OPT";
  options.wait_name = "MENUTO";
  EXPECT_EQ(MenuTo(f.console, kMain, settings, options), 5);
  EXPECT_EQ(seen_message, std::string(36, ' ') + "Reports");
  EXPECT_EQ(seen_attrs, "0-1 W/N|2-19 N/W|20-79 W/N");
  EXPECT_EQ(seen_context, "MENUTO/OPT");
  // The chosen prompt stays highlighted with its message; item 2 went back.
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 11), "0-1 W/N|2-19 N/W|20-79 W/N");
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 5), "0-79 W/N");
  EXPECT_EQ(term::RowUtf8(f.console.screen(), 24), std::string(34, ' ') + "Exit to Dos");
  // The variable named for the wait is cleared again once MenuTo returns.
  EXPECT_EQ(f.console.keyboard().reading_variable(), "");
}

// Enter takes the preset answer, a letter in either case answers at once, Left moves the bar from
// No to Yes, and Esc gives kEscape.
TEST(MenuTest, YesNoAnswersByLetterOrBar) {
  struct Case {
    bool start_yes;
    std::vector<int> keys;
    YesNo answer;
  };
  const std::vector<Case> cases = {
      {false, {key::kEnter}, YesNo::kNo},
      {true, {key::kEnter}, YesNo::kYes},
      {false, {'y'}, YesNo::kYes},
      {true, {'N'}, YesNo::kNo},
      {false, {key::kLeft, key::kEnter}, YesNo::kYes},
      {true, {key::kEsc}, YesNo::kEscape},
  };
  for (const Case& c : cases) {
    Fixture f;
    for (int k : c.keys) f.backend->AddKey(k);
    EXPECT_EQ(AskYesNo(f.console, 10, 42, 44, c.start_yes, MenuSettings{}), c.answer);
  }
}

}  // namespace
}  // namespace varn::ui
