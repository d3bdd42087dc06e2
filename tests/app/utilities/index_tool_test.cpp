// INDEX A DATABASE: the index file another reader sees, its use in the
// browse, the question before an existing file goes, and the keys and
// names it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "app/utilities/record_tools.h"
#include "app/utilities/util_fixture.h"
#include "other_station.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

// Fixture for INDEX A DATABASE. Index drives FINDEX through table, file name and key.
class IndexToolTest : public UtilTest {
 protected:
  // Character, numeric with one decimal, and date keys. BOX is deleted, and AXE has a blank date.
  void Shop() {
    MakeTable("SHOP", {{"NAME", 'C', 8, 0}, {"COST", 'N', 6, 1}, {"BOUGHT", 'D', 8, 0}},
              {{{"PEN", "15", "20260301"}},
               {{"INK", "-2.5", "20251231"}},
               {{"BOX", "300", "20260115"}, true},
               {{"AXE", "0", "        "}}});
  }
  /// Table name, index name (the starting text cleared first when given),
  /// key, then the keys in `then`.
  void Index(const std::string& table, const std::string& file, const std::string& key_text,
             std::initializer_list<int> then = {}) {
    keys().AddText(table);
    keys().AddKey(key::kEnter);
    if (!file.empty()) {
      keys().AddKey(key::kCtrlY);
      keys().AddText(file);
    }
    keys().AddKey(key::kEnter);
    keys().AddText(key_text);
    keys().AddKey(key::kEnter);
    keys().AddKeys(then);
    FINDEX(s());
  }
};

TEST_F(IndexToolTest, CharacterNumericAndDateKeysListEveryRecordInKeyOrder) {
  Shop();
  std::string box, entry;
  OnKey(900, [&] { box = Cells(16, 10, 65); });
  OnKey(901, [&] { entry = Cells(17, 12, 36); });
  // The first run captures the box and leaves with Esc. The second types "shop" in lower case, and
  // the suggested name comes back as SHOP.NTX.
  keys().AddKeys({900, key::kEsc});
  FINDEX(s());
  keys().AddText("shop");
  keys().AddKeys({key::kEnter, 901, key::kEsc});
  FINDEX(s());
  EXPECT_EQ(box, "┌───────────────────▌ INDEX A DATABASE ▐────────────────────────┐");
  EXPECT_EQ(entry, "Enter Name of Index File: SHOP.NTX  ");

  struct Case {
    const char* file;
    const char* typed;
    const char* listed;
  };
  // Deleted BOX is still listed. The blank date sorts before every real date, and the typed key is
  // stored upper-cased in the EXPR line.
  const Case cases[] = {
      {"BYNAME", "name", "EXPR NAME\nAXE     \t4\nBOX     \t3\nINK     \t2\nPEN     \t1\n"},
      {"BYDATE", "bought", "EXPR BOUGHT\n        \t4\n20251231\t2\n20260115\t3\n20260301\t1\n"},
      {"BYEXPR", "upper(name)+str(cost,6,1)",
       "EXPR UPPER(NAME)+STR(COST,6,1)\nAXE        0.0\t4\nBOX      300.0\t3\n"
       "INK       -2.5\t2\nPEN       15.0\t1\n"},
  };
  for (const Case& c : cases) {
    Index("SHOP", c.file, c.typed);
    EXPECT_EQ(NtxKeys(std::string(c.file) + ".NTX"), c.listed) << c.typed;
  }
  // A numeric key is stored in the form that orders numbers as bytes.
  Index("SHOP", "BYCOST", "COST");
  const std::string cost = NtxKeys("BYCOST.NTX");
  EXPECT_EQ(cost.substr(0, 10), "EXPR COST\n");
  std::string order;
  // The loop takes the character after each tab, which is the record number because there are only
  // four records.
  for (size_t at = cost.find('\t'); at != std::string::npos; at = cost.find('\t', at + 1)) {
    order += cost[at + 1];
  }
  EXPECT_EQ(order, "2413");
  // No name starting with 'V' and a digit may remain, as a temporary would.
  EXPECT_FALSE(std::regex_search(Files(), std::regex("(^| )V[0-9]")))
      << "a temporary left: " << Files();
}

// Once SHOP.NTX exists, the browse offers F5. Finding INK through the index must land on record 2.
TEST_F(IndexToolTest, TheBrowseThenOffersF5AndFindsThroughIt) {
  Shop();
  Index("SHOP", "", "NAME");
  std::string bar;
  uint32_t found = 0;
  OnKey(900, [&] { bar = Cells(22, 1, 70); });
  OnKey(901, [&] { found = s().areas().Current().RecNo(); });
  keys().AddText("SHOP");
  keys().AddKeys({key::kEnter, 900, key::kF5});
  keys().AddText("INK");
  keys().AddKeys({key::kEnter, 901, key::kEsc});
  BROWSEIT(s());
  EXPECT_EQ(bar, " Esc(EXIT)   Ctrl N(ADD)   Ctrl U(DELETE)   F2(EDIT)   F5(FIND)       ");
  EXPECT_EQ(found, 2u);
}

TEST_F(IndexToolTest, AnExistingIndexIsReplacedOnlyWhenAnsweredYes) {
  Shop();
  Index("SHOP", "", "NAME");
  const std::string before = Slurp("SHOP.NTX");
  std::string question;
  OnKey(900, [&] { question = Cells(17, 17, 37); });
  keys().AddText("SHOP");
  // Table, suggested name, then 900 captures the question and 'N' keeps the old bytes.
  keys().AddKeys({key::kEnter, key::kEnter, 900, 'N'});
  FINDEX(s());
  EXPECT_EQ(question, " FILE ALREADY EXISTS!   ERASE? (Y/N) ");
  EXPECT_EQ(Slurp("SHOP.NTX"), before);

  keys().AddText("SHOP");
  // 'Y' replaces the index, now with key BOUGHT.
  keys().AddKeys({key::kEnter, key::kEnter, 'Y'});
  keys().AddText("BOUGHT");
  keys().AddKey(key::kEnter);
  FINDEX(s());
  EXPECT_EQ(NtxKeys("SHOP.NTX").substr(0, 12), "EXPR BOUGHT\n");
}

// A record lock held elsewhere blocks a new index, because the table cannot be held still while it
// is read. Replacing the old index is blocked too, waiting on the table's exclusive use.
TEST_F(IndexToolTest, ATableInUseElsewhereGetsNoIndexAndKeepsItsOld) {
  Shop();
  Index("SHOP", "", "NAME");
  const std::string before = Slurp("SHOP.NTX");
  // Another station has the table open and holds record 1 locked.
  varn::testing::OtherStation other([&]() -> std::shared_ptr<void> {
    bool net = false;
    std::shared_ptr<table::WorkArea> held =
        table::WorkArea::Open(Path("SHOP"), table::OpenOptions{}, 0, &net);
    if (held == nullptr) return nullptr;
    held->Goto(1);
    return held->LockRecord() ? held : nullptr;
  });
  ASSERT_TRUE(other.held());
  std::string said;
  OnKey(900, [&] { said += Row(24) + "|"; });
  // A new index: the table cannot be held still while it is read.
  Index("SHOP", "BYDATE", "BOUGHT", {900, key::kEnter});
  // The existing one, answered Y: not replaced while the table is open there.
  keys().AddText("SHOP");
  keys().AddKeys({key::kEnter, key::kEnter, 'Y'});
  keys().AddText("BOUGHT");
  keys().AddKey(key::kEnter);
  for (int i = 0; i < 3; ++i) keys().AddTimeOut();  // the count-down's three attempts
  keys().AddKey(900);
  FINDEX(s());
  other.Release();
  EXPECT_EQ(said,
            "     The table or the index is in use at another station: no index built|"
            "Someone using DATABASE: SHOP EXCLUSIVELY!!!|");
  EXPECT_FALSE(std::filesystem::exists(Path("BYDATE.NTX")));
  EXPECT_EQ(Slurp("SHOP.NTX"), before);
}

// Every refused entry keeps the prompt open, and OK.NTX is never created.
TEST_F(IndexToolTest, ImpureInvalidAndOverLongKeysAndForeignNamesAreRefused) {
  Shop();
  bool acted = false;
  s().functions().Register("ACTS", {[&](const expr::Arguments&, expr::Value& r) {
                                      acted = true;
                                      r = expr::Value::Character("X");
                                    },
                                    0, 0, 'C', false});
  std::string said;
  OnKey(900, [&] { said += Row(24) + "|"; });
  keys().AddText("SHOP");
  keys().AddKeys({key::kEnter, key::kCtrlY});
  // An extension other than .NTX is refused. Ctrl+Y then clears the entry for the next name.
  keys().AddText("SHOP.IDX");  // not an index file's name
  keys().AddKeys({key::kEnter, key::kCtrlY});
  // The program's own, there or missing for a while.
  std::filesystem::remove(Path("MEMB1ST.NTX"));
  for (const char* own : {"MEMBNAME", "MEMB1ST.NTX"}) {
    keys().AddText(own);
    keys().AddKeys({key::kEnter, 900, key::kEnter, key::kCtrlY});
  }
  keys().AddText("OK");
  keys().AddKey(key::kEnter);
  // These three keys are refused without a row-24 wait: impure, incomplete, and NAME joined with
  // numeric COST.
  for (const char* bad : {"ACTS()", "NAME +", "NAME + COST"}) {
    keys().AddText(bad);
    keys().AddKey(key::kEnter);
  }
  // These two say why on row 24 and wait for a key.
  for (const char* bad : {"NAME+SPACE(250)", "TRIM(NAME)"}) {
    keys().AddText(bad);
    keys().AddKeys({key::kEnter, 900, key::kEnter});
  }
  keys().AddKey(key::kEsc);
  FINDEX(s());
  EXPECT_FALSE(acted);
  EXPECT_FALSE(std::filesystem::exists(Path("OK.NTX")));
  EXPECT_NE(said.find("That is one of the program's own files: MEMBNAME.NTX"), std::string::npos)
      << said;
  EXPECT_NE(said.find("That is one of the program's own files: MEMB1ST.NTX"), std::string::npos)
      << said;
  EXPECT_FALSE(std::filesystem::exists(Path("MEMB1ST.NTX")));
  EXPECT_NE(said.find("The key is 258 characters long: an index key holds at most 256"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("The key is empty on a blank record"), std::string::npos) << said;
}

}  // namespace
}  // namespace varn::app::testing
