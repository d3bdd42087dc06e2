// COPY (.DBF) TO: the four kinds, the reference text files byte for byte,
// and the targets it must refuse or leave alone.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "app/utilities/record_tools.h"
#include "app/utilities/util_fixture.h"
#include "platform/sys/write_point.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
namespace fs = std::filesystem;

// The fault fires at write point 8 of the 15 that a full copy of SHOP passes, so it lands inside
// the copy, after the new header.
constexpr uint64_t kFaultAt = 8;  // of the 15 a whole copy of SHOP passes

class CopyTest : public UtilTest {
 protected:
  // Five records, with BOX carrying the true flag that Dbf shows as a leading '*'. A non-empty key
  // makes MakeTable also build an index on that expression.
  void Shop(const std::string& key = "") {
    MakeTable("SHOP", {{"NAME", 'C', 10, 0}, {"COST", 'N', 6, 0}},
              {{{"PEN", "150"}},
               {{"INK", "20"}},
               {{"BOX", "300"}, true},
               {{"CUP", "40"}},
               {{"AXE", "200"}}},
              key);
  }
  /// Source, the kind's place in the bar (0 = Standard), target, condition.
  void Copy(const std::string& source, int kind, const std::string& target,
            const std::string& condition, std::initializer_list<int> then = {}) {
    // The source is entered first, then the kind bar, moved by `kind` Rights from Standard.
    keys().AddText(source);
    keys().AddKey(key::kEnter);
    for (int i = 0; i < kind; ++i) keys().AddKey(key::kRight);
    keys().AddKey(key::kEnter);
    keys().AddText(target);
    keys().AddKey(key::kEnter);
    // The condition is always typed and entered, and an empty text is allowed. Keys in `then`
    // answer whatever follows, such as the count screen.
    keys().AddText(condition);
    keys().AddKey(key::kEnter);
    keys().AddKeys(then);
    FCOPY2(s());
  }
};

// COST > 100 keeps PEN 150, BOX 300 and AXE 200 (three records) and drops INK 20 and CUP 40. A
// NAME index is open on the source.
TEST_F(CopyTest, StandardWithAConditionShowsTheCountInIndexOrder) {
  Shop("NAME");
  std::string shown;
  // These capture the count line, the wait prompt and the title of the box, read while the copy
  // waits for a key.
  OnKey(900, [&] { shown = Cells(20, 22, 28) + "|" + Cells(21, 24, 28) + "|" + Cells(22, 5, 40); });
  Copy("SHOP", 0, "OUT", "COST > 100", {900, key::kEnter});
  EXPECT_EQ(shown,
            "Number of records copied: 3 |Press any key to continue...|"
            "Copy Records From SHOP To OUT.DBF       ");
  // BOX is copied with its deletion mark still set.
  EXPECT_EQ(Dbf("OUT.DBF"), " AXE|200\n PEN|150\n*BOX|300\n");
}

TEST_F(CopyTest, SdfAndDelimitedEqualTheReferenceFiles) {
  // The reference DBF and text files come from the shared fixtures beside the source tree. They
  // are copied into the test directory so that the command works on its own copy.
  const std::string fixtures = std::string(VARN_SOURCE_DIR) + "/../shared/fixtures/xbase/";
  fs::copy_file(fixtures + "PAYMENTS.DBF", Path("PAYREF.DBF"));
  const auto reference = [&](const std::string& name) {
    fs::copy_file(fixtures + name, Path("REF.TXT"), fs::copy_options::overwrite_existing);
    return Slurp("REF.TXT");
  };
  // SDF with the target given without an extension: the output lands in PAYOUT.TXT, which must
  // match PAYSDF.TXT byte for byte.
  Copy("PAYREF", 1, "PAYOUT", "");
  EXPECT_EQ(Slurp("PAYOUT.TXT"), reference("PAYSDF.TXT"));
  // DELIMITED output must equal PAYDELIM.TXT, including its separators and line ends.
  Copy("PAYREF", 2, "PAYDEL.TXT", "");
  EXPECT_EQ(Slurp("PAYDEL.TXT"), reference("PAYDELIM.TXT"));
}

// STRUCTURE copies the field list only: the new table has no records, but the same two fields.
TEST_F(CopyTest, StructureGivesAnEmptyTableWithTheSameFields) {
  Shop();
  keys().AddText("SHOP");
  // End jumps to the last entry of the kind bar, STRUCTURE. Only the target is asked for after it,
  // with no condition.
  keys().AddKeys({key::kEnter, key::kEnd, key::kEnter});
  keys().AddText("EMPTY");
  keys().AddKey(key::kEnter);
  FCOPY2(s());
  EXPECT_EQ(Dbf("EMPTY.DBF"), "");
  // Area 200 is selected to open EMPTY directly and read its field list from the header.
  s().areas().Select(200);
  ASSERT_TRUE(s().areas().Use(Path("EMPTY"), table::OpenOptions{}));
  const auto& f = s().areas().Current().fields();
  ASSERT_EQ(f.size(), 2u);
  // Name, type letter and length joined together: COST, N and 6 give "COSTN6".
  EXPECT_EQ(f[1].name + f[1].type + std::to_string(f[1].len), "COSTN6");
  s().areas().CloseAll();
}

// Three spellings of the source table or its index, then a program file named as an SDF target.
// Each must be refused and leave SHOP.DBF and SHOP.NTX unchanged.
TEST_F(CopyTest, TheSourceItselfOrAProgramFileIsRefusedAndStaysWhole) {
  Shop("NAME");
  const std::string dbf = Slurp("SHOP.DBF"), ntx = Slurp("SHOP.NTX");
  std::string said;
  OnKey(900, [&] { said += Row(24) + "|"; });
  for (const char* target : {"SHOP", "shop.dbf", "SHOP.NTX"}) {
    keys().AddText("SHOP");
    keys().AddKeys({key::kEnter, key::kEnter});
    keys().AddText(target);
    // 900 captures the refusal, Enter dismisses it, and Esc leaves the command so the next attempt
    // starts afresh.
    keys().AddKeys({key::kEnter, 900, key::kEnter, key::kEsc});
    FCOPY2(s());
  }
  keys().AddText("SHOP");
  // One Right selects SDF, so MEMBERS.DBF is refused as a program file even under a text kind.
  keys().AddKeys({key::kEnter, key::kRight, key::kEnter});
  keys().AddText("MEMBERS.DBF");
  keys().AddKeys({key::kEnter, 900, key::kEnter, key::kEsc});
  FCOPY2(s());
  EXPECT_EQ(Slurp("SHOP.DBF"), dbf);
  EXPECT_EQ(Slurp("SHOP.NTX"), ntx);
  EXPECT_NE(said.find("A table cannot be copied onto itself"), std::string::npos) << said;
  EXPECT_NE(said.find("That is one of the program's own files"), std::string::npos) << said;
  // Four '|' marks mean exactly one message was captured per attempt, and every attempt stopped
  // with a refusal.
  EXPECT_EQ(std::count(said.begin(), said.end(), '|'), 4) << said;
}

TEST_F(CopyTest, AnExistingTargetAnsweredNoIsLeftUnchanged) {
  Shop();
  Spit("OLD.TXT", "old text\r\n");
  std::string question;
  OnKey(900, [&] { question = Cells(17, 17, 37); });
  keys().AddText("SHOP");
  // Two Rights select DELIMITED, aimed at a text file that already exists.
  keys().AddKeys({key::kEnter, key::kRight, key::kRight, key::kEnter});
  keys().AddText("OLD.TXT");
  // 900 captures the ERASE? question before 'N' answers it.
  keys().AddKeys({key::kEnter, 900, 'N'});
  FCOPY2(s());
  EXPECT_EQ(question, " FILE ALREADY EXISTS!   ERASE? (Y/N) ");
  EXPECT_EQ(Slurp("OLD.TXT"), "old text\r\n");
}

TEST_F(CopyTest, AnsweredYesTheOldTableIsReplacedWhole) {
  Shop();
  MakeTable("OUT", {{"X", 'C', 3, 0}}, {{{"OLD"}}});
  keys().AddText("SHOP");
  keys().AddKeys({key::kEnter, key::kEnter});
  keys().AddText("OUT");
  keys().AddKeys({key::kEnter, key::kEnter});  // ERASE? starts on Y
  // COST < 100 keeps INK 20 and CUP 40. The old table's single X field is gone, replaced by SHOP's
  // layout.
  keys().AddText("COST < 100");
  keys().AddKeys({key::kEnter, key::kEnter});
  FCOPY2(s());
  EXPECT_EQ(Dbf("OUT.DBF"), " INK|20\n CUP|40\n");
}

// A disk that fills part way through must leave the old OUT table byte for byte, show "Nothing
// copied", and remove its temporary.
TEST_F(CopyTest, AFailureMidCopyLeavesNoOutputAndTheOldTableWhole) {
  Shop();
  MakeTable("OUT", {{"X", 'C', 3, 0}}, {{{"OLD"}}});
  const std::string old = Slurp("OUT.DBF");
  std::string said;
  // Armed at the condition entry, so the count starts with the copy: the
  // new table's header is written, then the disk fills among its records.
  OnKey(900, [] {
    // Syncs are skipped so that only the counted write points are involved. Both settings are
    // reset after the run.
    sys::TEST_SkipSyncs(true);
    sys::TEST_SetWriteFault(sys::WriteFault::kNoSpace, kFaultAt);
  });
  OnKey(901, [&] { said = Row(24); });
  keys().AddText("SHOP");
  keys().AddKeys({key::kEnter, key::kEnter});
  keys().AddText("OUT");
  // SHOP, Enter (Standard), Enter on OUT, Enter on ERASE? (starting on Y), 900 to arm the fault,
  // Enter on the empty condition, then 901 to capture the outcome and Enter to leave.
  keys().AddKeys({key::kEnter, key::kEnter, 900, key::kEnter, 901, key::kEnter});
  FCOPY2(s());
  // The counter is read before the fault is cleared, so it reflects the run itself.
  const uint64_t passed = sys::TEST_WritePoints();
  sys::TEST_SetWriteFault(sys::WriteFault::kNone, 0);
  sys::TEST_SkipSyncs(false);
  // Reaching at least kFaultAt shows the fault really fired and the failure was not caused by
  // something else.
  EXPECT_GE(passed, kFaultAt);
  EXPECT_NE(said.find("Nothing copied"), std::string::npos) << said;
  EXPECT_EQ(Slurp("OUT.DBF"), old);
  // No file may remain whose name is 'V' followed by a digit, the form these tests treat as a
  // temporary.
  for (const auto& e : fs::directory_iterator(dir())) {
    const std::string n = e.path().filename().string();
    EXPECT_FALSE(n[0] == 'V' && std::isdigit(static_cast<unsigned char>(n[1]))) << n;
  }
}

}  // namespace
}  // namespace varn::app::testing
