// ERASE, TYPE, SIMPLE EDITOR, RUN and the condition check: what they do to
// files, and what they refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "app/utilities/util_fixture.h"
#include "app/utilities/util_steps.h"
#include "platform/sys/write_point.h"
#include "platform/ui/insert_mode.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
namespace fs = std::filesystem;

// Fixture for the single-file commands. Type enters a line, and CatchRow24 stores row 24 whenever
// key 900 is read.
class FileCommandsTest : public UtilTest {
 protected:
  void Type(const std::string& text) {
    keys().AddText(text);
    keys().AddKey(key::kEnter);
  }
  std::string row24_;
  void CatchRow24() {
    OnKey(900, [this] { row24_ = Row(24); });
  }
};

// 'N' must keep KEEP.TXT, and 'Y' must remove GONE.TXT.
TEST_F(FileCommandsTest, EraseAsksAndErasesOnlyOnY) {
  Spit("KEEP.TXT", "x");
  Spit("GONE.TXT", "y");
  std::string question;
  // The captured question shows the answer echoed after it, "(Y/N) N".
  OnKey(900, [&] { question = Cells(17, 3, 24); });
  Type("KEEP.TXT");
  keys().AddKeys({900, 'N'});
  FERASE(s());
  Type("GONE.TXT");
  keys().AddKey('Y');
  FERASE(s());
  EXPECT_EQ(question, "Erase KEEP.TXT? (Y/N) N ");
  EXPECT_TRUE(fs::exists(Path("KEEP.TXT")));
  EXPECT_FALSE(fs::exists(Path("GONE.TXT")));
}

// Each typed name is refused with its own message. Files() before and after shows nothing was
// removed.
TEST_F(FileCommandsTest, EraseRefusesOwnFilesPathsAndTablesHeldElsewhere) {
  MakeTable("CLUB", {{"NAME", 'C', 10, 0}}, {{{"A"}}}, "NAME");
  fs::create_directory(Path("SUB"));
  bool net = false;
  // A second open of CLUB is held for the whole test, so erasing CLUB.NTX finds the table in use
  // and cannot get it exclusively.
  auto other = table::WorkArea::Open(Path("CLUB"), table::OpenOptions{}, s().Today(), &net);
  ASSERT_NE(other, nullptr);
  struct Case {
    std::string typed;
    std::string message;
  };
  const Case cases[] = {
      {"members.dbf", "members.dbf is one of the program's own files"},
      {"VARNMEM.CFG", "VARNMEM.CFG is one of the program's own files"},
      {"./MEMBNAME.NTX", "Only a file of the current directory can be erased: ./MEMBNAME.NTX"},
      {"..\\x", "Only a file of the current directory can be erased: ..\\x"},
      {"SUB", "SUB is a directory, not a file"},
      {"CLUB.NTX", "Someone using DATABASE: CLUB EXCLUSIVELY!!!"},
  };
  // The directory listing is snapshotted here and must be identical after all six refusals.
  const std::string before = Files();
  for (const Case& c : cases) {
    std::string seen;
    OnKey(900, [&] { seen = Row(24); });
    Type(c.typed);
    // The held table's three attempts each wait before the message does.
    if (c.typed == "CLUB.NTX") {
      // Three timeouts answer the three waits before the in-use message is shown.
      for (int i = 0; i < 3; ++i) keys().AddTimeOut();
    }
    keys().AddKey(900);
    FERASE(s());
    EXPECT_NE(seen.find(c.message), std::string::npos) << c.typed << ": " << seen;
  }
  EXPECT_EQ(Files(), before);
}

// The picker shows names cut to fit, so erasing must use the full name of the entry chosen.
TEST_F(FileCommandsTest, ThePickerErasesTheFileChosenNotItsCutName) {
  Spit("longnameoffile-1.txt", "1");
  Spit("longnameoffile-2.txt", "2");
  keys().AddKeys({key::kEnter});  // empty entry: the file picker
  keys().AddText("l");            // first file beginning with l
  // Down moves from the first l-file to the second, and 'Y' confirms. Only longnameoffile-2.txt
  // may go.
  keys().AddKeys({key::kDown, key::kEnter, 'Y'});
  FERASE(s());
  EXPECT_TRUE(fs::exists(Path("longnameoffile-1.txt")));
  EXPECT_FALSE(fs::exists(Path("longnameoffile-2.txt")));
}

TEST_F(FileCommandsTest, TypeToPrinterSendsTheBytesUnchanged) {
  // The bytes include CR LF, a tab, an escape sequence, a form feed and 0xFF. All must reach the
  // port file unchanged.
  std::string bytes = "line one\r\n\tTAB\x1b(s3B\x0c\xff end";
  Spit("LETTER.TXT", bytes);
  Type("LETTER.TXT");
  keys().AddKey('P');  // PRINTER
  FTYPE(s());
  EXPECT_EQ(Slurp("LPT1.OUT"), bytes);
}

TEST_F(FileCommandsTest, TypeToScreenMovesTheCursorForLineEndsAndShowsOtherBytes) {
  // A tab goes to column 8, so "A" is followed by seven spaces. CR LF moves to the next row, and
  // ESC and BEL are shown as visible symbols. Nothing after the NUL appears before the PRESS ANY
  // KEY line.
  Spit("SHOW.TXT", std::string("A\tB\r\nC\x1b[2J\x07") + std::string(1, '\0') + "hidden");
  std::string rows;
  OnKey(900, [&] { rows = Row(0) + "|" + Row(1) + "|" + Row(2); });
  Type("SHOW.TXT");
  keys().AddKeys({'S', 900});
  FTYPE(s());
  EXPECT_EQ(rows, std::string("A       B|C←[2J•|PRESS ANY KEY TO CONTINUE..."));
}

TEST_F(FileCommandsTest, EditorEscLeavesTheFileAndItsTime) {
  Spit("NOTE.TXT", "first\r\nsecond\r\n");
  // The file's time is set two days back so that any rewrite would change it.
  const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(48);
  fs::last_write_time(Path("NOTE.TXT"), old_time);
  std::string size;
  OnKey(900, [&] { size = Cells(0, 0, 20); });
  Type("NOTE.TXT");
  keys().AddKeys({900, 'x', key::kEsc});
  FEDIT(s());
  // "first\r\nsecond\r\n" is 5 + 2 + 6 + 2 = 15 bytes.
  EXPECT_EQ(size, "Initial Size: 15    ");
  EXPECT_EQ(Slurp("NOTE.TXT"), "first\r\nsecond\r\n");
  EXPECT_EQ(fs::last_write_time(Path("NOTE.TXT")), old_time);
}

TEST_F(FileCommandsTest, EditorSavesWholeOrNotAtAll) {
  Spit("NOTE.TXT", "old");
  // With insert mode on, "new " goes in before "old". Ctrl+W saves, giving "new old".
  ui::SetInsertMode(true);
  Type("NOTE.TXT");
  keys().AddKeys({'n', 'e', 'w', ' ', key::kCtrlW});
  FEDIT(s());
  EXPECT_EQ(Slurp("NOTE.TXT"), "new old");

  const std::string files = Files();
  CatchRow24();
  Type("NOTE.TXT");
  keys().AddKeys({'x', key::kCtrlW, 900});
  // The fault fires at the first write point, so the save fails at once. The file must keep "new
  // old" and no temporary may be left.
  sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, 1);
  FEDIT(s());
  sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
  EXPECT_NE(row24_.find("Not saved: No space left on device"), std::string::npos) << row24_;
  EXPECT_EQ(Slurp("NOTE.TXT"), "new old");
  EXPECT_EQ(Files(), files) << "no temporary left";
}

TEST_F(FileCommandsTest, EditorRefusesTablesAndControlBytesAndStartsNewFilesBlank) {
  // The literal is split so that the hex escape ends after \x01; written as one piece, "cd" would
  // be read as more hex digits.
  Spit("BIN.TXT",
       "ab\x01"
       "cd");
  // Tables, indexes and text holding control bytes all give the same refusal.
  for (const char* name : {"MEMBERS.DBF", "MEMBERS.NTX", "BIN.TXT"}) {
    CatchRow24();
    Type(name);
    keys().AddKey(900);
    FEDIT(s());
    EXPECT_NE(row24_.find("Not a Text File, or contains control characters..."), std::string::npos)
        << name;
  }
  std::string size;
  OnKey(901, [&] { size = Cells(0, 0, 16); });
  Type("NEW.TXT");
  keys().AddKeys({901, key::kEsc});
  FEDIT(s());
  // A file that does not exist opens with size -1. Esc without saving must not create it.
  EXPECT_EQ(size, "Initial Size: -1");
  EXPECT_FALSE(fs::exists(Path("NEW.TXT")));
}

TEST_F(FileCommandsTest, RunHandsTheCommandToTheShellAndWaitsForAKey) {
  Type("echo ran > RAN.TXT");
  // RUN waits for a key after the shell returns, and 'x' answers it.
  keys().AddKey('x');  // the key the prompt waits for
  FRUN(s());
  EXPECT_EQ(Slurp("RAN.TXT"), "ran\n");
}

TEST_F(FileCommandsTest, ConditionsMustBeLogicalAndPure) {
  MakeTable("CLUB", {{"NAME", 'C', 10, 0}}, {{{"A"}}, {{"B"}}});
  bool acted = false;
  // Registered with false as its last setting, ACTS counts as impure. `acted` records whether any
  // condition ever evaluated it.
  s().functions().Register("ACTS", {[&](const expr::Arguments&, expr::Value& r) {
                                      acted = true;
                                      r = expr::Value::Logical(true);
                                    },
                                    0, 0, 'L', false});
  s().functions().Register(
      "PURELY", {[](const expr::Arguments&, expr::Value& r) { r = expr::Value::Logical(true); }, 0,
                 0, 'L', true});
  ASSERT_TRUE(s().areas().Use(Path("CLUB"), table::OpenOptions{}));
  // These are refused in turn: NAME is not logical, ACTS() is impure, and "NAME = " is incomplete.
  // None of them may call ACTS.
  EXPECT_FALSE(FILT(s(), "NAME"));
  EXPECT_FALSE(FILT(s(), "ACTS()"));
  EXPECT_FALSE(FILT(s(), "NAME = "));
  EXPECT_FALSE(acted);
  // A pure function in a logical condition is accepted, and the filter then moves the top to B,
  // record 2.
  EXPECT_TRUE(FILT(s(), "NAME = 'B' .AND. PURELY()"));
  table::WorkArea& t = s().areas().Current();
  t.GoTop();
  EXPECT_EQ(t.GetString(0), "B         ");
  // An empty condition clears the filter, so the top is A again.
  EXPECT_TRUE(FILT(s(), ""));
  t.GoTop();
  EXPECT_EQ(t.GetString(0), "A         ");
  // One tone sounded for each of the three refused conditions.
  EXPECT_EQ(backend_->tones().size(), 3u);
}

}  // namespace
}  // namespace varn::app::testing
