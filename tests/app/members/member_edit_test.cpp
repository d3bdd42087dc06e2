/*
 * Drives the member browse and the full-screen editor with scripted keys and reads the screen at
 * chosen moments. Each test queues keys on the headless terminal and hooks kPeek or Alt-X with
 * OnKey to copy cells while the screen is up. It then runs MemberBrowse or FEMPEDIT until the
 * queued Esc keys end it, and checks the stored records and settings. The numbering tests depend
 * on D_MEMBER, both in the session and in the data copy of the settings.
 */
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

#include "app/base/settings.h"
#include "app/members/member_fixture.h"
#include "app/members/members.h"
#include "app/records/record_edit.h"
#include "platform/sys/clock.h"
#include "platform/sys/date.h"
#include "platform/term/headless_backend.h"

namespace varn::app {
namespace {

using testing::MemberTest;
namespace key = term::key;

// Queued between real keys so that a hook can read the screen at exactly that point.
constexpr int kPeek = key::kAltZ;

class MemberEditTest : public MemberTest {
 protected:
  // The member-number entry cell at row 13, column 39, 12 characters wide and padded with spaces.
  std::string NumberField() { return Cells(13, 39, 12); }
  // Reloads from the data settings file first, so the result shows what was written to disk, not
  // only the value held in the session.
  std::string StoredLastNumber() {
    NewSettings();
    return s().Text("D_MEMBER");
  }
  // Reads the data copy of the settings the way the next add does.
  void NewSettings() { LoadVars(s(), DataSettingsFile(s())); }
  int Count() { return static_cast<int>(Members().RecCount()); }
};

TEST_F(MemberEditTest, ProposesTheNumberAfterTheStoredOne) {
  struct Case {
    const char* stored;
    std::vector<const char*> present;
    const char* proposal;
  } cases[] = {
      {"1ST-MEMBER", {}, "2"},
      {"120", {"121", "122"}, "121"},
      {"AB-7", {}, "AB-7"},
      {"  41", {}, "42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Each case starts from a fresh fixture: TearDown then SetUp recreate the empty member table
    // and the default settings.
    TearDown();
    SetUp();
    for (const char* m : c.present) AddRow({{"MEMBER", m}});
    s().SetText("D_MEMBER", c.stored);
    std::string shown;
    OnKey(kPeek, [&] { shown = NumberField(); });
    // Ctrl-N opens the new-member prompt and the peek copies the proposal. The first Esc leaves
    // the prompt and the second leaves the browse.
    keys().AddKeys({key::kCtrlN, kPeek, key::kEsc, key::kEsc});
    MemberBrowse(s());
    // Per the cases, a value that starts with digits after any spaces is counted on ("  41" gives
    // "42", "1ST-MEMBER" gives "2"), and "AB-7" comes back as it is. The proposal after 120 is 121
    // even though 121 is taken; taken numbers are refused only on Enter.
    EXPECT_EQ(shown, std::string(c.proposal) + std::string(12 - strlen(c.proposal), ' '));
    EXPECT_EQ(Count(), static_cast<int>(c.present.size()));  // Esc writes nothing
  }
}

TEST_F(MemberEditTest, TakenNumbersAreRefusedUntilAFreeOneIsTyped) {
  // Members 121 to 125 are taken, and SaveVars writes D_MEMBER 120 to the data settings file that
  // the add reads back.
  for (const char* m : {"121", "122", "123", "124", "125"}) AddRow({{"MEMBER", m}});
  s().SetText("D_MEMBER", "120");
  SaveVars(s(), DataSettingsFile(s()), "D_*");
  std::string still_asking;
  OnKey(kPeek, [&] { still_asking = Cells(13, 5, 34); });
  // Enter on 121 is refused; the operator types 126. The editor then opens
  // on the second field, where the name is typed and saved with PgDn.
  keys().AddKeys({key::kCtrlN, key::kEnter, kPeek, key::kHome, key::kCtrlY});
  // The refused 121 was cleared by Home and Ctrl-Y, so 126 goes into an empty field.
  keys().AddText("126");
  keys().AddKeys({key::kEnter});
  keys().AddText("NEWMAN");
  keys().AddKeys({key::kPgDn, key::kEsc});
  MemberBrowse(s());
  EXPECT_EQ(still_asking, "Enter New (Unique) Member Number: ");
  EXPECT_EQ(Count(), 6);
  EXPECT_EQ(Field("MEMBER"), "126");
  EXPECT_EQ(Field("NAME"), "NEWMAN");
  // TYPE, GROUP and CLASS get XXX, YYY and ZZZ, DATE gets today and ACTIVE is true, none of them
  // typed.
  EXPECT_EQ(Field("TYPE"), "XXX");
  EXPECT_EQ(Field("GROUP"), "YYY");
  EXPECT_EQ(Field("CLASS"), "ZZZ");
  EXPECT_EQ(Members().GetDate(Members().FieldIndex("DATE")), s().Today());
  EXPECT_TRUE(Members().GetLogical(Members().FieldIndex("ACTIVE")));
  // After the add the browse is back in order 1.
  EXPECT_EQ(Members().order(), 1);
  // The reload in StoredLastNumber shows that 126 reached the data settings file too.
  EXPECT_EQ(StoredLastNumber(), "126");

  std::string next;
  OnKey(kPeek, [&] { next = NumberField(); });
  keys().AddKeys({key::kCtrlN, kPeek, key::kEsc, key::kEsc});
  MemberBrowse(s());
  // The next proposal counts on from 126, not from the 120 first stored.
  EXPECT_EQ(next, "127         ");
}

TEST_F(MemberEditTest, ANumberTakenAtAnotherStationDuringTheAppendIsRefused) {
  s().SetText("D_MEMBER", "120");
  // The other station is in the middle of its own append of member 121:
  // it holds the file lock and lets go once its record is written.
  auto other = std::make_unique<Session>(std::make_unique<term::HeadlessBackend>(),
                                         std::make_unique<sys::FixedClock>(s().Today(), 0));
  // The second session opens the same table the way ours did; MEMBERS.NTX already exists, so no
  // index is rebuilt.
  OpenMembers(*other);
  ASSERT_TRUE(other->areas().Current().LockFile());
  // The other station's append runs inside this hook, after Enter has accepted 121 and while our
  // session waits between keys.
  OnKey(kPeek, [&] {
    table::WorkArea& t = other->areas().Current();
    t.AppendBlank();
    t.PutString(t.FieldIndex("MEMBER"), "121");
    t.Unlock();
  });
  std::string message;
  OnKey(key::kAltX, [&] { message = Cells(24, 5, 59); });
  // Enter accepts 121, still free; the append waits for the lock, the other
  // station finishes during the first pause, and 121 is then found taken.
  keys().AddKeys({key::kCtrlN, key::kEnter, kPeek});
  keys().AddTimeOut();
  keys().AddKeys({key::kAltX});
  keys().AddTimeOut();
  keys().AddKeys({key::kEsc, key::kEsc});
  MemberBrowse(s());
  EXPECT_EQ(message, "Sorry, Member Number 121 was just added at another station!");
  // Only the other station's record exists, and D_MEMBER stays 120 because the refused add stores
  // no number.
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(s().Text("D_MEMBER"), "120");
}

TEST_F(MemberEditTest, FullScreenEditPlacesFieldsInTwoColumnsAndSavesOnPgDn) {
  AddRow({{"MEMBER", "7"}, {"NAME", "OLD"}, {"DUES", "10"}});
  Members().GoTop();
  std::vector<std::string> seen;
  OnKey(kPeek, [&] {
    // Each tuple is the row, column and width of one cell read from the editor.
    for (auto [r, c, n] : {std::tuple{1, 30, 20},
                           {2, 5, 25},
                           {3, 5, 16},
                           {22, 5, 12},
                           {2, 45, 12},
                           {3, 45, 14},
                           {4, 45, 14},
                           {16, 5, 23}}) {
      seen.push_back(Cells(r, c, n));
    }
  });
  // F2 opens the editor, Down moves to NAME and PgDn saves NEW. The keys after it go through a
  // second edit that uses Ctrl-Y but leaves with Esc, so nothing more is saved.
  keys().AddKeys({key::kF2, kPeek, key::kDown});
  keys().AddText("NEW");
  keys().AddKeys({key::kPgDn, key::kEnter, key::kDown, key::kCtrlY, key::kEsc, key::kEsc});
  MemberBrowse(s());
  // The left column at column 5 runs from MEMBER on row 2 to FAX on row 22, 21 fields, with DUES
  // on row 16. COMMENT starts the right column at column 45, row 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"▌ FULL SCREEN EDIT ▐", "MEMBER:      7           ",
                                            "NAME:        OLD",
                                            "FAX:        ", "COMMENT:    ", "PMETHOD:     0",
                                            "ACTIVE:      T", "DUES:             10.00"}));
  EXPECT_EQ(Field("NAME"), "NEW");  // saved by PgDn, the second edit left with Esc
}

TEST_F(MemberEditTest, EditorKeepsToTheFirst42Fields) {
  std::vector<table::FieldDef> wide;
  // 45 three-character fields, three more than the editor handles.
  for (int i = 1; i <= 45; ++i) wide.push_back({"F" + std::to_string(i), 'C', 3, 0});
  table::WorkArea::Create("WIDE.DBF", wide, s().Today());
  s().areas().Select(6);
  ASSERT_TRUE(s().areas().Use("WIDE", table::OpenOptions{}));
  table::WorkArea& t = s().areas().Current();
  t.AppendBlank();
  for (int i = 0; i < 45; ++i) t.PutString(i, "old");
  t.Unlock();
  // Ctrl-W from field 1 ends the read after typing into it; every field
  // is a @K field, so typing replaces its text.
  for (int i = 0; i < 41; ++i) keys().AddKey(key::kDown);
  keys().AddText("new");
  keys().AddKey(key::kCtrlW);
  FEMPEDIT(s());
  EXPECT_EQ(Cells(22, 45, 12), "F42:        ");
  // Only F42 changes; F43, past the limit, and F1 keep their old text.
  EXPECT_EQ(t.GetString(41), "new");
  EXPECT_EQ(t.GetString(42), "old");
  EXPECT_EQ(t.GetString(0), "old");
}

TEST_F(MemberEditTest, EntryPicturesFollowTheFieldType) {
  table::WorkArea::Create("P.DBF",
                          {{"CODE", 'C', 12, 0},
                           {"LONG", 'C', 21, 0},
                           {"SHORT", 'C', 20, 0},
                           {"DEBIT", 'C', 12, 0},
                           {"AMOUNT", 'N', 10, 2},
                           {"PAYMENT", 'N', 6, 0},
                           {"ONE", 'N', 1, 0},
                           {"WHEN", 'D', 8, 0},
                           {"OK", 'L', 1, 0}},
                          s().Today());
  s().areas().Select(6);
  ASSERT_TRUE(s().areas().Use("P", table::OpenOptions{}));
  // Character fields up to 20 wide get @KS with their width, and wider ones get @S20 without K.
  // DEBIT has its own mask. Numeric fields get one 9 per digit plus a point, so width 10 with 2
  // decimals gives seven 9s, a point and two 9s. Dates, logicals and unknown names get an empty
  // picture.
  const std::pair<const char*, const char*> cases[] = {
      {"CODE", "@KS12"},
      {"LONG", "@S20"},
      {"SHORT", "@KS20"},
      {"DEBIT", "XXXXX-XXXXXX"},
      {"AMOUNT", "9999999.99"},
      {"PAYMENT", "999999"},
      {"ONE", "9"},
      {"WHEN", ""},
      {"OK", ""},
      {"NOSUCH", ""},
      {"right 4 digits Phone", ""},
  };
  for (const auto& [name, want] : cases) EXPECT_EQ(GET_PIC1(s(), name), want) << name;
}

TEST_F(MemberEditTest, AltMMakesTheMemberACustomer) {
  table::WorkArea::Create("CUSTOMER.DBF",
                          {{"CUSTOMER", 'N', 6, 0},
                           {"NAME", 'C', 30, 0},
                           {"ADDR1", 'C', 30, 0},
                           {"PHONE", 'C', 14, 0},
                           {"DATE", 'D', 8, 0},
                           {"ATTN", 'C', 20, 0}},
                          s().Today());
  s().areas().Select(4);
  ASSERT_TRUE(s().areas().Use("CUSTOMER", table::OpenOptions{}));
  s().areas().Index("CUSTOMER", "CUSTOMER");
  table::WorkArea& customers = s().areas().Current();
  customers.AppendBlank();
  customers.PutNumber(0, 77);
  customers.Unlock();
  // D_CUSTOMER is on, and customer 77 already sits in CUSTOMER.DBF, indexed on CUSTOMER in area 4.
  s().SetFlag("D_CUSTOMER", true);
  AddRow({{"MEMBER", "1"},
          {"NAME", "FIRST"},
          {"FIRSTNAME", "ANN"},
          {"PHONE1", "555-1"},
          {"DATE", "20200102"}});
  AddRow({{"MEMBER", "2"}, {"NAME", "SECOND"}, {"CUSTOMER", "5"}});
  Members().GoTop();

  struct Case {
    bool counter;
    int want;
  } cases[] = {{true, 42}, {false, 78}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    if (c.counter) {
      table::WorkArea::Create("VARNCUST.CFG", {{"CUSTOMER", 'N', 6, 0}}, s().Today());
      s().areas().Select(8);
      ASSERT_TRUE(s().areas().Use("VARNCUST.CFG", table::OpenOptions{}));
      s().areas().Current().AppendBlank();
      s().areas().Current().PutNumber(0, 41);
      // Closing area 8 leaves the counter file on disk for the browse to read.
      s().areas().Close();
    } else {
      std::filesystem::remove("VARNCUST.CFG");
    }
    // Use moved the current area to 8, so area 1 is selected again before the member is reset.
    s().areas().Select(1);
    Members().GoTop();
    Members().LockRecord();
    // Member 1 becomes a non-customer again, so both cases make a customer from the same member.
    Members().PutNumber(Members().FieldIndex("CUSTOMER"), 0);
    Members().Unlock();
    std::string message;
    OnKey(kPeek, [&] { message = Cells(24, 0, 44); });
    keys().AddKeys({key::kAltM, kPeek});
    keys().AddTimeOut();
    keys().AddKeys({key::kEsc});
    MemberBrowse(s());
    EXPECT_EQ(message, "Customer Number: " + std::to_string(c.want) + " assigned to this member!");
    EXPECT_EQ(Members().GetNumber(Members().FieldIndex("CUSTOMER")), c.want);
    // Order 1 is the CUSTOMER index, which SeekNumber needs.
    customers.SetOrder(1);
    ASSERT_TRUE(customers.SeekNumber(c.want));
    // The new customer gets the member's NAME, PHONE1, DATE and FIRSTNAME, the last in ATTN.
    EXPECT_EQ(customers.GetString(1).substr(0, 5), "FIRST");
    EXPECT_EQ(customers.GetString(3).substr(0, 5), "555-1");
    EXPECT_EQ(customers.GetString(5).substr(0, 3), "ANN");
    EXPECT_EQ(sys::ToMdy(customers.GetDate(4)), "01/02/20");
  }
  // A member that is a customer already only gets a tone.
  keys().clear_tones();
  const uint32_t before = customers.RecCount();
  // Down moves to member 2, whose CUSTOMER is already 5.
  keys().AddKeys({key::kDown, key::kAltM, key::kEsc});
  MemberBrowse(s());
  EXPECT_EQ(customers.RecCount(), before);
  ASSERT_FALSE(keys().tones().empty());
  EXPECT_EQ(keys().tones().back().hz, 232);
}

}  // namespace
}  // namespace varn::app
