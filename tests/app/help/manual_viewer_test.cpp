/*
 * Tests the manual viewer run by SHOWDOC: the first screen, F5's chapter list and find prompt, the
 * paging keys, and a missing manual. The fixture builds manuals from CR LF lines, with headings
 * converted to code page 437, and queues keys. Captures taken with kSnap are searched by row with
 * SnapRow and SnapRowOf, or across rows with SnapHas. ChapterList is also tested alone for reading
 * titles from a table of contents.
 */
#include <gmock/gmock.h>

#include "app/help/help_fixture.h"
#include "app/help/manual_contents.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"

namespace varn::app {
namespace {

using ::testing::HasSubstr;
using testing::HelpTest;
using ::testing::Not;
namespace key = term::key;

std::string Line(std::string text, size_t width = 0) {
  // Text is padded, never cut, to width, and CR LF is added, so a width of 62 gives a 64-byte
  // line.
  if (text.size() < width) text.resize(width, ' ');
  return text + "\r\n";
}

// A filler line of 70 bytes with its line end.
std::string Filler(int n) {
  // Each filler's text is under 68 characters for any n these loops reach, so the padding always
  // applies.
  return Line("Filler line " + std::to_string(n) + " of the manual, written to take room", 68);
}

class ManualViewerTest : public HelpTest {
 protected:
  /// A small manual: a marker only on its first line, the table of contents,
  /// the REPORTS chapter early (before where the first screen ends), a later
  /// lower-case "reports" and the DUES chapter.
  std::string WriteSmallManual() {
    // Fillers push the document to set byte counts before each insertion: INTRODUCTION at 700 or
    // more, REPORTS at 1000, the lower-case mention at 3000, DUES at 3600 and the last line at
    // 4200.
    std::string doc = Line("CLUB MANUAL - ZEBRA EDITION") + Line("") + Line("TABLE OF CONTENTS") +
                      Line("") + Line("  1 ........ INTRODUCTION") + Line("  2 ........ REPORTS") +
                      Line("  3 ........ DUES") + Line("");
    int n = 0;
    while (doc.size() < 700) doc += Filler(++n);
    // The heading's block character is stored as its code page 437 byte, as in a shipped manual.
    doc += term::Utf8ToCp437(Line("■ INTRODUCTION"));
    while (doc.size() < 1000) doc += Filler(++n);
    doc += term::Utf8ToCp437(Line("■ REPORTS"));
    while (doc.size() < 3000) doc += Filler(++n);
    doc += Line("Printed reports go to the printer port of the settings.");
    while (doc.size() < 3600) doc += Filler(++n);
    doc += term::Utf8ToCp437(Line("■ DUES"));
    while (doc.size() < 4200) doc += Filler(++n);
    doc += Line("THE LAST LINE");
    WriteManual(doc);
    return doc;
  }

  void Keys(const std::vector<int>& ks) {
    for (int k : ks) keys().AddKey(k);
  }
  void Text(const std::string& t) { keys().AddText(t); }

  /// Whether snapshot i shows `text`, also when it wraps from one row to the
  /// next (the snapshot's rows are padded to 80 columns).
  bool SnapHas(size_t i, const std::string& text) {
    std::string stream = snaps_.at(i);
    // Dropping the newlines joins the padded rows into one stream, so text split at a row end is
    // still found.
    std::erase(stream, '\n');
    return stream.find(text) != std::string::npos;
  }
  // Returns the first of the 25 rows containing text, or -1 when none does.
  int SnapRowOf(size_t i, const std::string& text) {
    for (int r = 0; r < 25; ++r) {
      if (SnapRow(i, r).find(text) != std::string::npos) return r;
    }
    return -1;
  }
};

TEST_F(ManualViewerTest, ThousandByteManualEndsAtOnce) {
  std::string doc;
  // Eight 64-byte lines, seven 64-byte lines and one 40-byte line make 512 + 448 + 40 = 1000. The
  // view opens at byte 512, where the second block begins, and shows the end notice.
  for (int i = 1; i <= 8; ++i) doc += Line("FIRST BLOCK LINE " + std::to_string(i), 62);
  for (int i = 1; i <= 7; ++i) doc += Line("SECOND BLOCK LINE " + std::to_string(i), 62);
  doc += Line("LAST WORDS", 38);
  ASSERT_EQ(doc.size(), 1000u);
  WriteManual(doc);
  s().con().Say(10, 0, "UNDERNEATH");

  Keys({kSnap, key::kEsc});
  SHOWDOC(s());

  ASSERT_EQ(snaps_.size(), 1u);
  EXPECT_EQ(SnapRow(0, 0), " Esc (Exit)   F1 (Help)   F5 (Find)   PgUp/PgDn");
  EXPECT_EQ(SnapRow(0, 1), "SECOND BLOCK LINE 1");
  EXPECT_EQ(SnapRow(0, 8), "LAST WORDS");
  EXPECT_EQ(SnapRow(0, 9), " End or Beginning of File!");
  EXPECT_FALSE(SnapHas(0, "FIRST BLOCK"));
  // Leaving restores the screen and asks the help editor to redraw.
  EXPECT_EQ(Row(10), "UNDERNEATH");
  EXPECT_EQ(s().con().keyboard().pending(), 2u);
}

TEST_F(ManualViewerTest, FindStringIgnoresCaseAndRemembersTheText) {
  WriteSmallManual();
  // Enter on the list's first entry opens "Find String: " already filled; Ctrl-Y clears it for new
  // text. The search ignores case and starts after the current position, and the next prompt
  // offers the last text in upper case.
  Keys({key::kF5, key::kEnter, kSnap, key::kCtrlY});
  Text("reports");
  Keys({key::kEnter, kSnap, key::kF5, key::kEnter, key::kCtrlY});
  Text("dues");
  Keys({key::kEnter, key::kF5, key::kEnter, kSnap, key::kEsc, key::kEsc});
  SHOWDOC(s());

  ASSERT_EQ(snaps_.size(), 3u);
  EXPECT_THAT(SnapRow(0, 4), HasSubstr("Find String: TABLE OF CONTENTS"));
  // Found after the current position: the later line, not the chapter heading.
  EXPECT_GE(SnapRowOf(1, "Printed reports go to the printer"), 1);
  EXPECT_THAT(SnapRow(2, 4), HasSubstr("Find String: DUES"));
}

// The list reads Find Any String, INTRODUCTION, REPORTS, DUES, so two Downs choose REPORTS and the
// heading is shown, not its contents line. "zebra" appears only on the first line, before the
// current position, so it is found by searching again from the start.
TEST_F(ManualViewerTest, ChapterSearchSkipsTheContentsAndTextBeforeIsFoundFromTheStart) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string text;  // typed into "Find String: " when not empty
    std::string expect;
    std::string absent;
  };
  const Case cases[] = {
      {"chapter",
       {key::kF5, key::kDown, key::kDown, key::kEnter},
       "",
       "■ REPORTS",
       "........ REPORTS"},
      {"second pass",
       {key::kF5, key::kEnter, key::kCtrlY},
       "zebra",
       "CLUB MANUAL - ZEBRA EDITION",
       "THE LAST LINE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSmallManual();
    snaps_.clear();
    s().con().keyboard().Clear();
    Keys(c.keys);
    if (!c.text.empty()) {
      Text(c.text);
      Keys({key::kEnter});
    }
    Keys({kSnap, key::kEsc});
    SHOWDOC(s());
    ASSERT_EQ(snaps_.size(), 1u);
    EXPECT_TRUE(SnapHas(0, c.expect)) << snaps_[0];
    EXPECT_FALSE(SnapHas(0, c.absent)) << snaps_[0];
  }
}

TEST_F(ManualViewerTest, MovingKeys) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string expect;  // on `row`, or anywhere when row is -1
    int row;
    int64_t at;  // >= 0: row 1 starts with the manual's line from this byte on
  };
  // Four pages forward and one back leave row 1 at byte 1536 of the file, which need not start a
  // line, so the check takes the text from that byte to the next CR.
  const Case cases[] = {
      {"home after paging", {' ', ' ', ' ', key::kHome}, "", -1, 0},
      {"page back", {' ', ' ', ' ', ' ', key::kPgUp}, "", -1, 1536},
      {"end", {key::kEnd}, "THE LAST LINE", -1, -1},
      {"end notice", {key::kEnd}, " End or Beginning of File!", -1, -1},
      {"page back before the start", {key::kPgUp}, " End or Beginning of File!", -1, -1},
      {"key help",
       {key::kF1, kSnap},
       "While viewing the document for VARNMEM the keyboard is configured",
       7,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string doc = WriteSmallManual();
    snaps_.clear();
    Keys(c.keys);
    Keys({kSnap, key::kEsc});
    SHOWDOC(s());
    ASSERT_FALSE(snaps_.empty());
    if (c.at >= 0) {
      std::string line = doc.substr(c.at, doc.find('\r', c.at) - c.at);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      EXPECT_EQ(SnapRow(0, 1), line);
    } else if (c.row >= 0) {
      EXPECT_THAT(SnapRow(0, c.row), HasSubstr(c.expect));
    } else {
      EXPECT_TRUE(SnapHas(0, c.expect)) << snaps_[0];
    }
    // Every queued key must be read; Clear then drops the viewer's leftover redraw request, so the
    // next case starts with an empty keyboard.
    EXPECT_EQ(keys().keys_left(), 0u);
    s().con().keyboard().Clear();
  }
}

TEST_F(ManualViewerTest, TextNotFoundGoesOnFromWhereItWas) {
  WriteSmallManual();
  // The second SHOWDOC pages nowhere, so equal captures show it reopens where the first call left
  // it and that a failed search does not move it.
  Keys({' ', kSnap, key::kEsc});
  SHOWDOC(s());
  s().con().keyboard().Clear();
  Keys({key::kF5, key::kEnter, key::kCtrlY});
  Text("NOWHERE");
  Keys({key::kEnter, kSnap, key::kEsc});
  SHOWDOC(s());
  ASSERT_EQ(snaps_.size(), 2u);
  EXPECT_EQ(snaps_[0], snaps_[1]);
}

// With no VARNMEM.DOC, SHOWDOC draws nothing and F1 stays bound.
TEST_F(ManualViewerTest, NoManualLeavesTheScreenAlone) {
  s().con().Say(3, 0, "SCREEN");
  SHOWDOC(s());
  EXPECT_EQ(Row(3), "SCREEN");
  EXPECT_TRUE(s().con().keyboard().IsBound(key::kF1));
}

TEST(ChapterListTest, TakesTitlesAfterTheDots) {
  const std::string toc =
      "TABLE OF CONTENTS\r\n  1 ............ GETTING STARTED   \r\n  2 .... SIGNING ON\r\nPAGE 3 "
      "...."
      " PAGE NUMBER FIRST\r\n  4 ... TOO FEW DOTS\r\n  5 .... THE COMPUTER LAB\r\n  6 .... AFTER "
      "THE END\r\n";
  // The list starts with "Find Any String: ", then takes the trimmed text after a run of at least
  // four dots, even with words before the dots. Three dots are not enough, and AFTER THE END is
  // not listed.
  EXPECT_THAT(help::ChapterList(toc),
              ::testing::ElementsAre("Find Any String: ", "GETTING STARTED", "SIGNING ON",
                                     "PAGE NUMBER FIRST", "THE COMPUTER LAB"));
  std::string many = "TABLE OF CONTENTS\r\n";
  for (int i = 0; i < 200; ++i) many += ".... T" + std::to_string(i) + "\r\n";
  // 200 dotted lines are capped at 160 entries, the first entry included.
  EXPECT_EQ(help::ChapterList(many).size(), 160u);
}

}  // namespace
}  // namespace varn::app
