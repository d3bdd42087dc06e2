/*
 * Tests the session helper functions on a fresh headless session in a scratch directory. Each test
 * calls the helpers through s() and checks the screen rows, session variables, files or keyboard
 * bindings they change.
 */
#include "app/base/helpers.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app_fixture.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"

namespace varn::app {
namespace {

using testing::AppTest;
namespace key = term::key;

class HelpersTest : public AppTest {};

TEST_F(HelpersTest, TextHelpers) {
  // The 11-character text is expected to start at column 34 of row 5.
  CENTER1(s(), "eleven char", 5);
  EXPECT_EQ(Row(5), std::string(34, ' ') + "eleven char");
  // PAD cuts to the width or fills it with blanks. ALLTRIM of only blanks is empty.
  EXPECT_EQ(PAD("abcdef", 3), "abc");
  EXPECT_EQ(PAD("", 4), "    ");
  EXPECT_EQ(PAD("ab", 4), "ab  ");
  EXPECT_EQ(ALLTRIM("  a b  "), "a b");
  EXPECT_EQ(ALLTRIM("   "), "");
}

TEST_F(HelpersTest, KeyClassification) {
  struct Case {
    int key;
    bool data;
    int menu_key;
  };
  // Each case pairs a key code with the expected ISDATA result and the expected MENU_KEY result.
  const Case cases[] = {
      {'a', true, 0},       {';', false, 0},      {' ', true, 0},       {248, true, 0},
      {249, false, 8},      {255, false, 2},      {13, false, 0},       {key::kF1, false, 1},
      {key::kF2, false, 2}, {key::kF8, false, 8}, {key::kF9, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ISDATA(c.key), c.data) << c.key;
    // MENU_KEY reads KEYSTROKE from the session, so it is set before each check.
    s().SetNum("KEYSTROKE", c.key);
    EXPECT_EQ(MENU_KEY(s()), c.menu_key) << c.key;
  }
}

TEST_F(HelpersTest, KillFrmIsFalseOnlyForEsc) {
  // Only a waiting Esc gives false; another key, or an empty type-ahead, gives true.
  keys().AddKeys({key::kEsc});
  EXPECT_FALSE(KILL_FRM(s()));
  keys().AddKeys({'x'});
  EXPECT_TRUE(KILL_FRM(s()));
  EXPECT_TRUE(KILL_FRM(s()));  // nothing waiting
}

TEST_F(HelpersTest, LastDayFollowsTheGregorianCalendar) {
  struct Case {
    int y, m, d, days;
  };
  // The cases cover a leap year, a common year, a century divisible by 400 and one that is not,
  // and a 30- and a 31-day month.
  const Case cases[] = {{1992, 2, 15, 29}, {1991, 2, 15, 28}, {2000, 2, 1, 29},
                        {2100, 2, 1, 28},  {2026, 4, 30, 30}, {2026, 12, 12, 31}};
  for (const Case& c : cases) EXPECT_EQ(LASTDAY(sys::DayNumber(c.y, c.m, c.d)), c.days) << c.y;
  // Day number 0 gives -1.
  EXPECT_EQ(LASTDAY(0), -1);
}

TEST_F(HelpersTest, FileTests) {
  EXPECT_EQ(FILESZ("NOPE.TXT"), -1);
  EXPECT_EQ(FIL_DATE("NOPE.TXT"), 0);
  sys::WriteWholeFile("NOTES.TXT", "hello");
  // The file is written as NOTES.TXT and looked up as notes.txt, so FILESZ is expected to match
  // names in any case.
  EXPECT_EQ(FILESZ("notes.txt"), 5);
  EXPECT_GT(FIL_DATE("NOTES.TXT"), 0);
  table::WorkArea::Create("T.DBF", {{"NAME", 'C', 10, 0}}, s().Today());
  sys::WriteWholeFile("FAKE.DBF", "not a table");
  // ISDBF accepts a name without extension and in any case. A .DBF file that is not a table, and a
  // missing one, give false.
  EXPECT_TRUE(ISDBF("t"));
  EXPECT_TRUE(ISDBF("T.dbf"));
  EXPECT_FALSE(ISDBF("FAKE"));
  EXPECT_FALSE(ISDBF("MISSING"));
  // OKFILE reads THEDB from the session. Surrounding blanks are expected to be ignored, and both a
  // table and another existing file pass.
  s().SetText("THEDB", "  t ");
  EXPECT_TRUE(OKFILE(s()));
  s().SetText("THEDB", "notes.txt");
  EXPECT_TRUE(OKFILE(s()));
  s().SetText("THEDB", "none");
  EXPECT_FALSE(OKFILE(s()));
  std::filesystem::create_directory("LETTERS");
  std::string before = std::filesystem::current_path();
  // A padded, backslash-ended name followed by more words is expected to find LETTERS. The last
  // check shows ISDIR leaves the working directory as it was.
  EXPECT_TRUE(ISDIR("  letters\\ and more"));
  EXPECT_FALSE(ISDIR("NOTES.TXT"));
  EXPECT_FALSE(ISDIR("\\NO\\SUCH\\"));
  EXPECT_EQ(std::filesystem::current_path().string(), before);
}

TEST_F(HelpersTest, PrinterSelection) {
  struct Case {
    const char* value;
    std::string selection;
  };
  const Case cases[] = {{"2", "LPT2"}, {"1report.prn", "LPT1"}, {"3", "LPT3"}, {"", "LPT1"}};
  for (const Case& c : cases) {
    // Selecting "2" first puts every case on the same start. A value beginning with 1 or an empty
    // one selects LPT1.
    _SETPRNT(s(), "2");
    _SETPRNT(s(), c.value);
    EXPECT_EQ(s().out().printer().selection(), c.selection) << c.value;
  }
  _SETPRNT(s(), "OUT.PRN");
  // A name that is not a port number is expected to appear in the selection.
  EXPECT_NE(s().out().printer().selection().find("OUT.PRN"), std::string::npos);
}

TEST_F(HelpersTest, StatusLineOfABrowse) {
  table::WorkArea::Create("T.DBF", {{"NAME", 'C', 10, 0}}, s().Today());
  ASSERT_TRUE(s().areas().Use("T", table::OpenOptions{}));
  s().con().Say(24, 28, "KEEP");
  STATLINE2(s());
  // On an empty table the deleted flag's column is left as it was, and the position shows <NONE>.
  EXPECT_EQ(Row(24).substr(28, 4), "KEEP");  // empty table: column 28 untouched
  EXPECT_EQ(Row(24).substr(58), "<NONE>");
  table::WorkArea& t = s().areas().Current();
  for (int i = 0; i < 3; ++i) {
    t.AppendBlank();
    t.Unlock();
  }
  t.Goto(2);
  ASSERT_TRUE(t.LockRecord());
  t.Delete();
  t.Unlock();
  STATLINE2(s());
  // Record 2 of 3 is deleted, so the line shows <DELETED> and "2/3".
  EXPECT_EQ(Row(24).substr(28, 9), "<DELETED>");
  EXPECT_EQ(Row(24).substr(58), "2/3");
  t.Goto(4);
  STATLINE2(s());
  // Going to record 4 of 3 puts the table at its end, and the line shows <EOF> with no deleted
  // flag.
  EXPECT_EQ(Row(24).substr(28), std::string(30, ' ') + "                <EOF>");
}

TEST_F(HelpersTest, FunctionKeysEndAnEntryScreen) {
  XKEY_CLEAR(s());
  // The loop counts down from kF2 to kF8 and checks each code after XKEY_CLEAR; XKEY_NORM is
  // expected to unbind the same codes.
  for (int k = key::kF2; k >= key::kF8; --k) EXPECT_TRUE(s().con().keyboard().IsBound(k));
  EXPECT_FALSE(s().con().keyboard().IsBound(key::kF9));
  XKEY_NORM(s());
  for (int k = key::kF2; k >= key::kF8; --k) EXPECT_FALSE(s().con().keyboard().IsBound(k));
}

}  // namespace
}  // namespace varn::app
