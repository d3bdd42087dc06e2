// LIST FIELDS: the columns and their widths, the three outputs, the file's
// name rule and place, the screen's pages, and a run that stops half way.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "app/utilities/record_tools.h"
#include "app/utilities/util_fixture.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
namespace fs = std::filesystem;

// The wait line on row 24 that ends every screen page and file run.
constexpr const char* kPressKey = "                     ......PRESS ANY KEY TO CONTINUE......";

class ListTest : public UtilTest {
 protected:
  /// Files a list left behind besides OLD.TXT, SHOP.* and the program's own.
  std::string Strays() {
    std::string out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string n = e.path().filename().string();
      if (n.ends_with(".TXT") && n != "OLD.TXT" && n != "SHOP.TXT") out += n + " ";
      if (n[0] == 'V' && n.size() > 1 && std::isdigit(static_cast<unsigned char>(n[1])))
        out += n + " ";
    }
    return out;
  }
  // NAME 10 wide and CITY 12. BOX is deleted but still listed.
  void Shop() {
    MakeTable("SHOP", {{"NAME", 'C', 10, 0}, {"CITY", 'C', 12, 0}, {"COST", 'N', 6, 0}},
              {{{"PEN", "OSLO", "150"}},
               {{"INK", "BERGEN", "20"}},
               {{"BOX", "TROMSO", "300"}, true},
               {{"AXE", "OSLO", "200"}}});
  }
  /// Table, condition, the pick-list keys, then the output and what follows.
  void List(const std::string& table, const std::string& condition,
            std::initializer_list<int> picks, std::initializer_list<int> then) {
    keys().AddText(table);
    keys().AddKey(key::kEnter);
    keys().AddText(condition);
    keys().AddKey(key::kEnter);
    keys().AddKeys(picks);
    keys().AddKeys(then);
    PROCLIST(s());
  }
  /// FILE with `name` typed and Enter.
  std::vector<int> ToFile(const std::string& name) {
    // 'F' chooses FILE. Each character of the name becomes a key, and Enter ends the entry.
    std::vector<int> k = {'F'};
    for (char c : name) k.push_back(static_cast<unsigned char>(c));
    k.push_back(key::kEnter);
    return k;
  }
  // The same as List, but sends FILE and the name before `then`.
  void ListToFile(const std::string& table, const std::string& condition,
                  std::initializer_list<int> picks, const std::string& name,
                  std::initializer_list<int> then = {}) {
    keys().AddText(table);
    keys().AddKey(key::kEnter);
    keys().AddText(condition);
    keys().AddKey(key::kEnter);
    keys().AddKeys(picks);
    for (int k : ToFile(name)) keys().AddKey(k);
    keys().AddKeys(then);
    PROCLIST(s());
  }
};

// Pick-list keys: entry 1 is ALL, 2 RECNO(), then the fields.
constexpr int kDown = key::kDown, kEnter = key::kEnter, kEsc = key::kEsc;

TEST_F(ListTest, NameThenCityHeadingOneLinePerRecordToAFileWithTxtAdded) {
  Shop();
  std::string chosen;
  OnKey(900, [&] {
    chosen = Cells(3, 29, 22) + "|" + Cells(4, 29, 22) + "|" + Cells(5, 29, 22) + "|" +
             Cells(6, 29, 22) + "|" + Cells(2, 4, 17) + "|" + Cells(3, 4, 17) + "|" +
             Cells(11, 4, 17) + "|" + Cells(13, 25, 15);
  });
  // Down Down reaches NAME (entry 3), and Enter picks it. Down then reaches CITY, which Enter
  // picks. 900 captures the chosen box and the prompt before Esc ends the picking.
  ListToFile("SHOP", "COST > 100", {kDown, kDown, kEnter, kDown, kEnter, 900, kEsc}, "OUT");
  EXPECT_EQ(chosen,
            "┌────────────────────┐|│NAME                │|│CITY                │|"
            "└────────────────────┘| PICK THE FIELDS | YOU WANT LISTED |PRESS Esc TO EXIT|"
            " Enter Filter: ");
  // COST > 100 keeps PEN, BOX and AXE in record order. The heading and each field take their width
  // plus two spaces, and "OUT" gets .TXT added.
  EXPECT_EQ(Slurp("OUT.TXT"),
            "NAME        CITY        \r\n"
            "PEN         OSLO          \r\n"
            "BOX         TROMSO        \r\n"
            "AXE         OSLO          \r\n");
  EXPECT_EQ(Row(24), kPressKey);
}

TEST_F(ListTest, AllGivesTheRecordNumberAndEveryColumnAtItsWidth) {
  MakeTable("KINDS",
            {{"NAME", 'C', 5, 0},
             {"COST", 'N', 7, 2},
             {"WHEN", 'D', 8, 0},
             {"OK", 'L', 1, 0},
             {"NOTE", 'M', 10, 0},
             {"LONGNAME_X", 'C', 3, 0}},
            {{{"PEN", "1.5", "20261224", "T", "first line\r\nsecond", "AB"}},
             {{"INK", "-20", "", "F", "", ""}}});
  // Enter on the first entry picks ALL: RECNO() and every field, written to ALL.LST with the name
  // kept as typed.
  ListToFile("KINDS", "", {kEnter}, "ALL.LST");
  // RECNO() is right-aligned in 10 columns. COST 7,2 shows 1.50, and dates read MM/DD/YY, blank as
  // "  /  /  ". Logicals show .T. or .F., the memo shows only its first line up to 10 characters,
  // and LONGNAME_X's heading is cut to its width of 3.
  EXPECT_EQ(Slurp("ALL.LST"),
            "RECNO()     NAME   COST     WHEN      OK   NOTE        LON\r\n"
            "         1  PEN       1.50  12/24/26  .T.  first line  AB   \r\n"
            "         2  INK     -20.00    /  /    .F.              "
            "     \r\n");
}

TEST_F(ListTest, ADigitFirstNameIsAFileAndPaperGoesToThePort) {
  Shop();
  // A name starting with a digit is still a file, 1.TXT, listing only RECNO() for all four
  // records.
  ListToFile("SHOP", "", {kDown, kEnter, kEsc}, "1");
  EXPECT_EQ(Slurp("1.TXT"),
            "RECNO()   \r\n         1  \r\n         2  \r\n         3  \r\n         4  \r\n");
  EXPECT_FALSE(fs::exists(Path("LPT1.OUT")));
  // With D_PORT set to "1", PRINTER output goes to LPT1.OUT. COST < 100 leaves only INK, whose
  // CITY is BERGEN.
  s().SetText("D_PORT", "1");
  // Three Downs from ALL reach CITY, the fourth entry.
  List("SHOP", "COST < 100", {kDown, kDown, kDown, kEnter, kEsc}, {'P'});
  EXPECT_EQ(Slurp("LPT1.OUT"), "CITY        \r\nBERGEN        \r\n");
}

// Each refused name keeps the entry open. Home and Ctrl+Y clear it for the next name, and OLD
// answered 'N' keeps its text.
TEST_F(ListTest, RefusedNamesKeepTheEntryOpenAndTheFilesWhole) {
  Shop();
  // SHOP.TXT holds a table's bytes, so the list may not overwrite it, even though its extension is
  // .TXT.
  fs::copy_file(Path("SHOP.DBF"), Path("SHOP.TXT"));  // a table under another name
  Spit("OLD.TXT", "old\r\n");
  const std::string dbf = Slurp("SHOP.DBF");
  std::string said;
  OnKey(900, [&] { said += Row(24) + "|"; });
  keys().AddText("SHOP");
  keys().AddKeys({kEnter, kEnter, kDown, kDown, kEnter, kEsc, 'F'});
  for (const char* name : {"SHOP.DBF", "X.NTX", "COLORSET.DAT", "SHOP.TXT"}) {
    keys().AddText(name);
    keys().AddKeys({kEnter, 900, key::kHome, key::kCtrlY});
  }
  keys().AddText("OLD");
  keys().AddKeys({kEnter, 900, 'N', kEsc});
  PROCLIST(s());
  EXPECT_EQ(said,
            " A report may not be written to SHOP.DBF: choose another name|"
            " A report may not be written to X.NTX: choose another name|"
            " A report may not be written to COLORSET.DAT: choose another name|"
            "     The list may not be written over SHOP.TXT|"
            " File OLD.TXT already exists.  Overwrite it? (Y/N)|");
  EXPECT_EQ(Slurp("SHOP.DBF"), dbf);
  EXPECT_EQ(Slurp("SHOP.TXT"), dbf);
  EXPECT_EQ(Slurp("OLD.TXT"), "old\r\n");
  EXPECT_EQ(Strays(), "");
}

// Thirty records fill 22 lines under the heading. The second page starts at N23 and ends at N30,
// leaving row 23 empty.
TEST_F(ListTest, TheScreenPausesAfterTwentyTwoLines) {
  std::vector<TestRow> rows;
  for (int i = 1; i <= 30; ++i) rows.push_back({{"N" + std::to_string(i)}});
  MakeTable("MANY", {{"NAME", 'C', 4, 0}}, rows);
  std::vector<std::string> pages;
  OnKey(900, [&] { pages.push_back(Row(1) + "|" + Row(2) + "|" + Row(23) + "|" + Row(24)); });
  // 'S' chooses SCREEN. 900 captures each page, and Enter answers each pause.
  List("MANY", "", {kDown, kDown, kEnter, kEsc}, {'S', 900, kEnter, 900, kEnter});
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0], std::string("NAME|N1|N22|") + kPressKey);
  EXPECT_EQ(pages[1], std::string("N23|N24||") + kPressKey);
}

TEST_F(ListTest, ChoosingAnEntryTwiceSoundsAndEscBeforeAnyChoiceEnds) {
  Shop();
  // Enter twice on RECNO() sounds for the repeated choice. All three tones are checked through
  // their summed frequencies.
  List("SHOP", "", {kDown, kEnter, kEnter, kEsc}, {kEsc});
  const auto& tones = backend_->tones();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].hz + tones[1].hz + tones[2].hz, 212 + 722 + 1212);
  // Esc before any choice ends the command with no output and no prompt.
  List("SHOP", "", {kEsc}, {});
  EXPECT_FALSE(fs::exists(Path("LPT1.OUT")));
}

TEST_F(ListTest, AConditionFailingOnARecordStopsAndLeavesTheOldFile) {
  Shop();
  Spit("OLD.TXT", "old\r\n");
  // IIF gives NAME for COST above 100 and the number COST otherwise. Record 1 compares "PEN" with
  // "PEN", but record 2 compares 20 with "PEN" and stops the run. 'Y' had allowed OLD.TXT to be
  // overwritten.
  ListToFile("SHOP", "IIF(COST > 100, NAME, COST) = \"PEN\"", {kEnter}, "OLD", {'Y'});
  EXPECT_EQ(Row(24).substr(0, 20), "Stopped at record 2:") << Row(24);
  EXPECT_NE(Row(24).find("nothing was written to OLD.TXT"), std::string::npos) << Row(24);
  EXPECT_EQ(Slurp("OLD.TXT"), "old\r\n");
  EXPECT_EQ(Strays(), "");
}

}  // namespace
}  // namespace varn::app::testing
