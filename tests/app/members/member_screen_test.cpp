/*
 * Checks the member browse screen: the panel of the current member, the help rows, the member
 * list, searches, the deletion mark, an empty table and the payment-code screen. Tests queue keys
 * and run MemberBrowse until an Esc ends it. They read screen cells afterwards, or from a kPeek
 * hook while the browse is still up.
 */
#include "app/base/settings.h"
#include "app/members/member_fixture.h"
#include "app/members/members.h"
#include "platform/sys/date.h"
#include "platform/table/mem_file.h"

namespace varn::app {
namespace {

using testing::MemberTest;
namespace key = term::key;

constexpr int kPeek = key::kAltZ;  // a key the member screen leaves alone

class MemberScreenTest : public MemberTest {
 protected:
  // Three members whose names do not follow member order, so a search or a change of order shows
  // which record ends up current.
  void AddLettered() {
    AddRow({{"MEMBER", "A1"}, {"NAME", "BAKER"}, {"PHONE1", "555-0001"}});
    AddRow({{"MEMBER", "A2"}, {"NAME", "SMITHERS"}, {"PHONE1", "555-1234"}});
    AddRow({{"MEMBER", "A3"}, {"NAME", "ADAMS"}, {"PHONE1", "555-9999"}});
    Members().GoTop();
  }
  // The member number in the panel: row 2, column 10, 12 wide.
  std::string PanelMember() { return Cells(2, 10, 12); }
};

TEST_F(MemberScreenTest, PanelShowsLabelsHelpRowsAndValues) {
  AddRow({{"MEMBER", "TW-5555"},
          {"NAME", "TONY WATCHER"},
          {"FIRSTNAME", "BLOCKHEAD"},
          {"ADDRESS1", "P.O. Box 5555"},
          {"CITY", "Anycity"},
          {"STATE", "FL"},
          {"ZIP", "55555-5555"},
          {"PHONE1", "(800) 555-5555"},
          {"DATE", "20261101"},
          {"NEXTDATE", "20270111"},
          {"BALANCE", "120"},
          {"DUES", "10"},
          {"GROUP", "GROUP A"},
          {"CLASS", "XXX"},
          {"TYPE", "Regular"},
          {"PMETHOD", "3"},
          {"COMMENT", "pays late"}});
  // GoTop makes the only member current, so the panel shows its values.
  Members().GoTop();
  keys().AddKeys({key::kEsc});
  MemberBrowse(s());
  struct Case {
    int row, col;
    std::string text;
  } cases[] = {
      {1, 20, "▌ BROWSE MEMBERS DATABASE: MEMBERS.DBF ▐"},
      {2, 10, "TW-5555     "},
      {2, 30, "TONY WATCHER (BLOCKHEAD)" + std::string(24, ' ')},
      {3, 12, "(800) 555-5555"},
      {3, 30, "P.O. Box 5555" + std::string(17, ' ')},
      {3, 70, "11/01/26"},
      {4, 70, "XXX     "},
      {5, 9, "GROUP A "},
      {5, 27, "3"},
      {5, 30, "Anycity, FL 55555-5555" + std::string(11, ' ')},
      {5, 70, "Regular "},
      {6, 8, "  /  /  "},
      {6, 24, "01/11/27"},
      {6, 46, "     10.00"},
      {6, 67, "    120.00"},
      {7, 11, "pays late"},
      {7, 64, "  <ACTIVE>  "},
      {8, 0, "╠══"},
      {19, 77, "══╣"},
      {20, 2, "Esc(Exit)  F1(Help)  F2(Edit)  F3(Notes)  F4(View Paymemts)  Ctrl F1(Payment)"},
      {21, 2, "Alt L(Lbl)  Alt P(Pmnt)  Alt S(Stmt)  Alt B(Bill)  Alt M(Move)  Alt F1(Codes)"},
      {22, 2, "Find: F5(Member)  F6(Name)  F7(Firstname)  F8(Phone)  F9(Zipcode)  F10(Group)"},
      {9, 1, "MEMBER      "},
      {10, 1, "─────────────╥─"},
      {11, 1, "TW-5555      ║ TONY WATCHER"},
      {24, 58, "1/1                  "},
  };
  for (const Case& c : cases) {
    // The width is counted in CP437 bytes, one per screen cell, because box-drawing characters
    // take several bytes in UTF-8; Cells is still compared with the UTF-8 text.
    const std::string want = term::Utf8ToCp437(c.text);
    EXPECT_EQ(Cells(c.row, c.col, static_cast<int>(want.size())), c.text) << c.row << "," << c.col;
  }
  // Every word of the labels stands where its label puts it.
  const char* labels[] = {
      "Member:               Name:",
      "Phone #1:                                                     Date:",
      "Phone #2:                                                    Class:",
      "Group:           Method:                                      Type:",
      "Last:           Next:                 Dues:             Balance:",
      "Comment:",
  };
  for (int i = 0; i < 6; ++i) {
    const std::string label = labels[i];
    // Splits each label into words at spaces and checks each word on row 2 + i, at column 2 plus
    // its offset in the label, so the values between words do not matter; "#1:" and "#2:" are
    // skipped.
    for (size_t at = label.find_first_not_of(' '); at != std::string::npos;) {
      const size_t end = std::min(label.find(' ', at), label.size());
      const std::string word = label.substr(at, end - at);
      if (word != "#1:" && word != "#2:") {
        EXPECT_EQ(Cells(2 + i, 2 + static_cast<int>(at), static_cast<int>(word.size())), word);
      }
      at = label.find_first_not_of(' ', end);
    }
  }
}

TEST_F(MemberScreenTest, DownPastTheLastMemberWrapsToTheFirst) {
  AddLettered();
  std::vector<std::string> seen;
  OnKey(kPeek, [&] { seen.push_back(PanelMember()); });
  // In member order two Downs reach A3, and the third wraps to A1.
  keys().AddKeys({key::kDown, key::kDown, kPeek, key::kDown, kPeek, key::kEsc});
  MemberBrowse(s());
  EXPECT_EQ(seen, (std::vector<std::string>{"A3          ", "A1          "}));
}

TEST_F(MemberScreenTest, F8FindsByPhoneAndKeepsThePhoneOrder) {
  AddLettered();
  keys().AddKeys({key::kF8});
  keys().AddText("1234");  // typing the field full ends the entry
  keys().AddKeys({key::kEsc});
  MemberBrowse(s());
  EXPECT_EQ(Field("MEMBER"), "A2");
  // Order 4 is the phone order, kept after the search.
  EXPECT_EQ(Members().order(), 4);
  EXPECT_EQ(PanelMember(), "A2          ");
}

TEST_F(MemberScreenTest, TypingInNameOrderStartsTheValueWithTheKey) {
  AddLettered();
  // Order 2 is name order, in which a typed letter opens the search prompt.
  Members().SetOrder(2);
  std::string prompt;
  OnKey(kPeek, [&] { prompt = Cells(15, 12, 14); });
  keys().AddText("S");
  keys().AddKeys({kPeek});
  keys().AddText("MITH");
  keys().AddKeys({key::kEnter, key::kEsc});
  MemberBrowse(s());
  // The prompt already holds the first letter S; MITH and Enter then find SMITHERS.
  EXPECT_EQ(prompt, "Enter NAME: S ");
  EXPECT_EQ(Field("NAME"), "SMITHERS");
}

TEST_F(MemberScreenTest, F6WithAnUnknownNameStaysAndSwitchesToNameOrder) {
  AddLettered();
  Members().Skip(1);  // on A2
  std::string message;
  OnKey(kPeek, [&] { message = Cells(15, 12, 23); });
  keys().AddKeys({key::kF6});
  keys().AddText("JONES");
  keys().AddKeys({key::kEnter, kPeek});
  keys().AddTimeOut();
  keys().AddKeys({key::kEsc});
  MemberBrowse(s());
  // On a miss the record stays on A2, but the order becomes name order and a tone sounds.
  EXPECT_EQ(message, "SORRY, JONES NOT FOUND!");
  EXPECT_EQ(Field("MEMBER"), "A2");
  EXPECT_EQ(Members().order(), 2);
  EXPECT_EQ(keys().tones().back().hz, 3223);
}

TEST_F(MemberScreenTest, CtrlUTogglesTheDeletionMark) {
  AddLettered();
  std::vector<std::string> status;
  OnKey(kPeek, [&] { status.push_back(Cells(24, 28, 9)); });
  // The status cell at row 24, column 28 shows <DELETED> after the first Ctrl-U and blanks after
  // the second, which leaves the record unmarked.
  keys().AddKeys({key::kCtrlU, kPeek, key::kCtrlU, kPeek, key::kEsc});
  MemberBrowse(s());
  EXPECT_EQ(status, (std::vector<std::string>{"<DELETED>", "         "}));
  EXPECT_FALSE(Members().Deleted());
}

TEST_F(MemberScreenTest, AnEmptyTableStillTakesTheFirstMember) {
  // Typing and Ctrl-U do nothing on an empty table; Ctrl-N proposes 2 after
  // the initial "1ST-MEMBER" and Enter takes it.
  std::string status;
  OnKey(kPeek, [&] { status = Cells(24, 58, 21); });
  keys().AddKeys({'S', key::kCtrlU, kPeek, key::kCtrlN, key::kEnter, key::kEsc, key::kEsc});
  MemberBrowse(s());
  // On an empty table the position cell shows <NONE> where a filled one shows a count such as 1/1.
  EXPECT_EQ(status, "<NONE>               ");
  ASSERT_EQ(Members().RecCount(), 1u);
  Members().GoTop();
  EXPECT_EQ(Field("MEMBER"), "2");
  // D_MEMBER follows the number taken.
  EXPECT_EQ(s().Text("D_MEMBER"), "2");
}

TEST_F(MemberScreenTest, AltF1ShowsThePaymentCodes) {
  // The 28 shows up in the text of method 1.
  s().SetNum("D_DAY1", 28);
  std::vector<std::string> rows;
  OnKey(kPeek, [&] {
    // Rows 2, 7, 12 and 15 from column 14, 60 wide: the title, method 1, method 6 and the closing
    // prompt.
    for (int r : {2, 7, 12, 15}) rows.push_back(Cells(r, 14, 60));
  });
  // Enter dismisses the codes screen and Esc leaves the browse.
  keys().AddKeys({key::kAltF1, kPeek, key::kEnter, key::kEsc});
  MemberBrowse(s());
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "       VARN Membership Payment (Dues) Codes                 ");
  EXPECT_EQ(rows[1].substr(0, 43), " 1     Each Month at a Specified Day (28)  ");
  EXPECT_EQ(rows[2].substr(0, 32), " 6     Every 50 Number of Days  ");
  EXPECT_EQ(rows[3].substr(0, 36), "       Press Any Key To Continue... ");
}

}  // namespace
}  // namespace varn::app
