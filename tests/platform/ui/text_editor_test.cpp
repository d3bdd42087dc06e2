/*
 * Checks EditText by queuing keys in a headless backend and then comparing the returned text and
 * saved flag with the screen rows and the cursor. Ctrl-W ends with saved set, while Esc ends
 * without it and returns the text as given. Stored breaks are CR LF, and wraps at the line length
 * are shown on screen but never stored. An optional procedure is called with a mode, a 1-based
 * line and a 0-based column, and it may replace keys or have them ignored.
 */
#include "platform/ui/text_editor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <ostream>

#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"

namespace varn::ui {
namespace {

namespace key = term::key;
using term::HeadlessBackend;

struct Fixture {
  HeadlessBackend* backend = new HeadlessBackend;
  term::Console console{std::unique_ptr<term::ConsoleBackend>(backend)};

  // Rows 2..6, columns 0..19 unless changed.
  TextEditorOptions Options(int line_length = 0) {
    TextEditorOptions o;
    o.rect = term::Rect{2, 0, 6, 19};
    o.line_length = line_length;
    return o;
  }
  void Keys(const std::vector<int>& keys) {
    for (int k : keys) backend->AddKey(k);
  }
  std::string Row(int r) const { return term::RowUtf8(console.screen(), r); }
};

struct EditCase {
  const char* name;
  std::string text;
  std::vector<int> keys;  // Ctrl-W is added
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.name; }

class EditorKeys : public testing::TestWithParam<EditCase> {};

TEST_P(EditorKeys, GiveTheExpectedText) {
  const EditCase& c = GetParam();
  Fixture f;
  f.Keys(c.keys);
  // Ctrl-W is queued after each case's keys, so every case ends by saving; the lines wrap at 10
  // inside a 20-column window.
  f.backend->AddKey(key::kCtrlW);
  EditResult r = EditText(f.console, c.text, f.Options(10));
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.text, c.expected);
  EXPECT_EQ(f.console.last_key(), key::kCtrlW);
}

constexpr int R = key::kRight, L = key::kLeft, U = key::kUp, D = key::kDown;

// At length 10, "the quick brown" shows as "the quick " and "brown". So Down from column 2 lands
// between "br" and "own", End stops before the hanging blank, and Ctrl-Y removes only the second
// display line. In overwrite mode Enter moves to the next line instead of splitting it, and an
// unedited text comes back byte for byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorKeys,
    testing::Values(
        EditCase{"TypeAtStart", "hello", {'H', 'i', ' '}, "Hi hello"},
        EditCase{"UnchangedKeepsTheTextAsGiven", "a\nb\x8D\nc", {R, L}, "a\nb\x8D\nc"},
        EditCase{"EnterSplits", "abcd", {R, R, key::kEnter}, "ab\r\ncd"},
        EditCase{"CrLfTypedIsOneBreak", "", {'a', '\r', '\n', 'b'}, "a\r\nb"},
        EditCase{"LoneLfTypedBreaks", "", {'a', '\n', 'b'}, "a\r\nb"},
        EditCase{"BackspaceJoinsLines", "ab\r\ncd", {D, key::kHome, key::kBackspace}, "abcd"},
        EditCase{"DelJoinsLines", "ab\r\ncd", {key::kEnd, key::kDel}, "abcd"},
        EditCase{"DelInLine", "abcd", {R, key::kDel}, "acd"},
        EditCase{"OverwriteAfterIns", "abcd", {key::kIns, 'X', 'Y'}, "XYcd"},
        EditCase{"OverwriteEnterMovesDown", "ab\r\ncd", {key::kIns, key::kEnter, 'X'}, "ab\r\nXd"},
        EditCase{"CtrlYDeletesTheLine", "one\r\ntwo\r\nthree", {D, key::kCtrlY}, "one\r\nthree"},
        EditCase{"CtrlYDeletesOneWrappedLine", "the quick brown", {D, key::kCtrlY}, "the quick "},
        EditCase{"CtrlTDeletesAWord", "one two three", {key::kCtrlRight, key::kCtrlT}, "one three"},
        EditCase{"UpDownKeepTheColumn",
                 "abcdef\r\nx\r\nabcdef",
                 {R, R, R, R, D, D, 'Z'},
                 "abcdef\r\nx\r\nabcdZef"},
        EditCase{"DownOverWrappedLines", "the quick brown", {R, R, D, 'Z'}, "the quick brZown"},
        EditCase{"EndOfWrappedLine", "the quick brown", {key::kEnd, 'Z'}, "the quickZ brown"},
        EditCase{"CtrlPgDnGoesToTheEnd", "ab\r\ncd", {key::kCtrlPgDn, '!'}, "ab\r\ncd!"},
        EditCase{"CtrlPgUpGoesToTheStart", "ab\r\ncd", {D, key::kCtrlPgUp, '!'}, "!ab\r\ncd"},
        EditCase{"RightWrapsToTheNextLine", "ab\r\ncd", {R, R, R, '!'}, "ab\r\n!cd"},
        EditCase{"TabIsKept", "ab", {key::kTab}, "\tab"},
        EditCase{"FinalBreakIsKept", "ab\r\n", {key::kCtrlPgDn, 'x'}, "ab\r\nx"}));

// Typing and Enter before Esc leave the returned text unchanged, and no queued key remains, so Esc
// ends without reading a further key.
TEST(TextEditorTest, EscAbandonsWithoutAsking) {
  Fixture f;
  f.Keys({'x', 'y', key::kEnter, key::kEsc});
  EditResult r = EditText(f.console, "keep me", f.Options());
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.text, "keep me");
  EXPECT_EQ(f.console.last_key(), key::kEsc);
  EXPECT_EQ(f.backend->keys_left(), 0u);
}

// The 25 typed characters wrap into three display lines of at most 10, yet the text gains no
// break; the cursor ends after "jumps" at row 4, column 5.
TEST(TextEditorTest, WrapsWordsAtTheLineLengthWithoutStoringBreaks) {
  Fixture f;
  f.backend->AddText("the quick brown fox jumps");
  f.Keys({key::kCtrlW});
  EditResult r = EditText(f.console, "", f.Options(10));
  EXPECT_EQ(r.text, "the quick brown fox jumps");
  EXPECT_EQ(f.Row(2), "the quick");
  EXPECT_EQ(f.Row(3), "brown fox");
  EXPECT_EQ(f.Row(4), "jumps");
  EXPECT_EQ(f.console.row(), 4);
  EXPECT_EQ(f.console.col(), 5);
}

// Fifteen characters overflow the 10-column window, so the view shifts by 6. Row 2 begins with
// 'g', and the cursor at text column 15 sits on screen column 9.
TEST(TextEditorTest, ScrollsSidewaysPastTheWindow) {
  Fixture f;
  TextEditorOptions o = f.Options(30);
  o.rect.right = 9;
  f.backend->AddText("abcdefghijklmno");
  f.Keys({key::kCtrlW});
  EditText(f.console, "", o);
  EXPECT_EQ(f.Row(2), "ghijklmno");
  EXPECT_EQ(f.console.col(), 9);
}

// start_line 5 puts the cursor at the start of l5 and that line on the window's top row, where '>'
// is inserted.
TEST(TextEditorTest, StartsOnTheStartLine) {
  Fixture f;
  TextEditorOptions o = f.Options();
  o.start_line = 5;
  f.Keys({'>', key::kCtrlW});
  EditResult r = EditText(f.console, "l1\r\nl2\r\nl3\r\nl4\r\nl5\r\nl6", o);
  EXPECT_EQ(r.text, "l1\r\nl2\r\nl3\r\nl4\r\n>l5\r\nl6");
  EXPECT_EQ(f.Row(2), ">l5");
  EXPECT_EQ(f.Row(3), "l6");
}

TEST(TextEditorTest, ReadOnlyIgnoresEditingKeys) {
  Fixture f;
  TextEditorOptions o = f.Options();
  o.editable = false;
  f.Keys({'x', key::kDel, key::kEnter, key::kCtrlY, key::kCtrlW});
  EditResult r = EditText(f.console, "view only", o);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.text, "view only");
}

// insert_mode points to a flag the editor reads and writes. False starts in overwrite, so 'X'
// replaces 'a'; Ins then switches to insert, 'Y' goes in before 'b', and the flag is left true.
TEST(TextEditorTest, UsesAndTogglesTheSharedInsertMode) {
  Fixture f;
  bool insert = false;
  TextEditorOptions o = f.Options();
  o.insert_mode = &insert;
  f.Keys({'X', key::kIns, 'Y', key::kCtrlW});
  EXPECT_EQ(EditText(f.console, "abc", o).text, "XYbc");
  EXPECT_TRUE(insert);
}

TEST(TextEditorTest, ProcedureSeesModesAndCanReplaceKeys) {
  Fixture f;
  std::string log;
  auto procedure = [&](int mode, int line, int column) {
    log += std::to_string(mode) + ":" + std::to_string(line) + "/" + std::to_string(column) + " ";
    if (mode == kEditIdle || mode == kEditInit) return int{kEditDefault};
    switch (f.console.last_key()) {
      case key::kEsc:
        return int{kEditIgnore};
      case key::kF3:
        return int{key::kCtrlW};  // F3 saves
      case key::kF4:
        return int{kEditData};  // typed as the character it is (no effect: not a character)
      default:
        return int{kEditDefault};
    }
  };
  f.Keys({key::kF4, key::kEsc, key::kDown, 'x', key::kF3});
  EditResult r = EditText(f.console, "ab\r\ncd", f.Options(), procedure);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(r.text, "ab\r\nxcd");
  // Mode 3 comes before any key, and mode 0 before each wait. Keys not handled by the editor reach
  // the procedure in mode 1 while the text is unchanged and in mode 2 once 'x' has changed it. Esc
  // is ignored, F4's kEditData inserts nothing, and F3 returning kCtrlW saves.
  EXPECT_EQ(log, "3:1/0 0:1/0 1:1/0 0:1/0 1:1/0 0:1/0 0:2/0 0:2/1 2:2/1 ");
}

// F1 goes to the keyboard binding, which sees the wait named "MEMOEDIT"; the following Esc then
// ends the editor.
TEST(TextEditorTest, NamesItsWaitForHelp) {
  Fixture f;
  std::string seen;
  f.console.keyboard().Bind(key::kF1, [&](const term::WaitContext& c) { seen = c.procedure; });
  f.Keys({key::kF1, key::kEsc});
  EditText(f.console, "", f.Options());
  EXPECT_EQ(seen, "MEMOEDIT");
}

// An import queues a whole file as keystrokes from a key binding: lines of
// a DOS text, or one long paragraph that wraps all the way.
class EditorImport : public testing::TestWithParam<bool> {};

// Five Rights put the cursor after "HEAD ", and F2 pushes all the characters onto the keyboard
// queue at once. The whole text must then land before "TAIL", with the queue emptied, at most
// eight idle calls and under a second spent.
TEST_P(EditorImport, InsertsAQueuedTextOf32000CharactersAtTheCursor) {
  const bool with_breaks = GetParam();
  std::string imported;
  for (int line = 0; imported.size() < 32000; ++line) {
    std::string text = "line " + std::to_string(line) +
                       " the quick brown fox jumps over the lazy dog and on" +
                       (with_breaks ? "\r\n" : " ");
    // The last piece is cut, so the total comes to exactly 32000 characters.
    imported += text.substr(0, std::min(text.size(), 32000 - imported.size()));
  }
  ASSERT_EQ(imported.size(), 32000u);
  Fixture f;
  f.console.keyboard().Bind(
      key::kF2, [&](const term::WaitContext&) { f.console.keyboard().PushText(imported); });
  int idle_calls = 0;
  auto procedure = [&](int mode, int, int) {
    idle_calls += mode == kEditIdle;
    return int{kEditDefault};
  };
  f.Keys({R, R, R, R, R, key::kF2, key::kCtrlW});
  TextEditorOptions o = f.Options();
  o.rect = term::Rect{9, 1, 18, 78};
  o.line_length = 78;
  const auto start = std::chrono::steady_clock::now();
  EditResult r = EditText(f.console, "HEAD TAIL", o, procedure);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::cout << "[ measured ] 32,000 queued characters " << (with_breaks ? "in lines" : "unbroken")
            << " inserted in " << ms << " ms\n";
  EXPECT_EQ(r.text, "HEAD " + imported + "TAIL");
  EXPECT_EQ(f.console.keyboard().pending(), 0u);
  // The queued keys were taken without redrawing or asking after each one.
  EXPECT_LE(idle_calls, 8);
  // Linear work takes milliseconds; rewrapping per key took seconds.
  EXPECT_LT(ms, 1000.0);
}

// Runs the import once with CR LF line breaks and once as one unbroken paragraph.
INSTANTIATE_TEST_SUITE_P(Texts, EditorImport, testing::Bool());

}  // namespace
}  // namespace varn::ui
