/*
 * Tests the sign-on: scrambling and unscrambling of passwords, GETPASS picking a user record by
 * the typed password, masking of the typed text on screen, and the refusal of excluded menu items
 * in a full VARNMEM run. The fixture writes the user table with scrambled passwords in area 2 and
 * then reselects area 1. Prepare readies a session so GETPASS can be called directly, without
 * VARNMEM's start; the password cases call it again after each NewSession.
 */
#include "app/shell/signon.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/helpers.h"
#include "app/base/settings.h"
#include "app/shell/program.h"
#include "platform/term/keys.h"

namespace varn::app {
namespace {

using testing::AppTest;
using Tone = term::HeadlessBackend::ToneRecord;
namespace key = term::key;

// One user record; the four strings go to fields 0 to 3 in this order, and deleted flags the
// record after it is filled.
struct User {
  const char* name;
  const char* password;
  const char* program;
  const char* exclude;
  bool deleted;
};

class SignOnTest : public AppTest {
 protected:
  void WriteUsers(std::initializer_list<User> users) {
    table::WorkArea::Create(kUserTable,
                            {{"NAME", 'C', 20, 0},
                             {"PASSWORD", 'C', 10, 0},
                             {"PROGRAM", 'C', 20, 0},
                             {"EXCLUDE", 'C', 10, 0}},
                            s().Today());
    table::WorkAreas& areas = s().areas();
    // Area 2 is used and closed, then area 1 is selected again, so the code under test starts from
    // area 1.
    areas.Select(2);
    ASSERT_TRUE(areas.Use(kUserTable, table::OpenOptions{}));
    table::WorkArea& t = areas.Current();
    for (const User& u : users) {
      t.AppendBlank();
      t.PutString(0, u.name);
      // Stored scrambled, as a real table holds it; the plain text in each User is what a case
      // types.
      t.PutString(1, ScramblePassword(u.password));
      t.PutString(2, u.program);
      t.PutString(3, u.exclude);
      // Deleted only after every field is written, so the record is complete but flagged.
      if (u.deleted) t.Delete();
      t.Unlock();
    }
    areas.Close();
    areas.Select(1);
  }
  void Prepare() {
    PUBLIC(s());
    SetDefaultSettings(s());
    COLORSET(s(), false);
    RegisterShellFunctions(s());
  }
};

// Each scrambled byte is 128 or above, so no blank or control code can appear, and the length is
// kept; DE_CRYPT undoes the scrambling and ignores blanks around it.
TEST_F(SignOnTest, ScramblingIsUndoneAndAvoidsBlanksAndControlCodes) {
  for (std::string plain : {"a", "secret7", "!~ 09Zz", "pass word"}) {
    std::string scrambled = ScramblePassword(plain);
    ASSERT_EQ(scrambled.size(), plain.size());
    for (unsigned char c : scrambled) EXPECT_GE(c, 128) << plain;
    EXPECT_EQ(DE_CRYPT(scrambled), plain);
    EXPECT_EQ(DE_CRYPT("  " + scrambled + "   "), plain);
  }
  // For "A" (65) the expression is CHR(190), since 65 + 256 - 131 = 190.
  EXPECT_EQ(ScrambledAsExpression("A"), "CHR(" + std::to_string(65 + 256 - 131) + ")");
}

TEST_F(SignOnTest, PasswordPicksTheFirstUsableRecord) {
  // ANN has an empty program and is usable; BOB and FRED share bob2, but neither program counts as
  // this one; CAROL is deleted; DAVE and EVE share "same", and the first of them wins.
  WriteUsers({
      {"ANN", "ann1", "", "24", false},
      {"BOB", "bob2", "OTHERPROG 2.0", "", false},
      {"CAROL", "carol", "", "", true},
      {"DAVE", "same", "VARNMEM 1.1", "1", false},
      {"EVE", "same", "", "", false},
      {"FRED", "bob2", "VARNMEMX", "", false},
  });
  struct Case {
    const char* typed;
    const char* user;  // nullptr: refused
    const char* exclude;
  };
  const Case cases[] = {
      {"ann1", "ANN", "24"},  {"same", "DAVE", "1"},
      {"bob2", nullptr, ""},   // another program's record; VARNMEMX is not this program
      {"carol", nullptr, ""},  // deleted
      {"ann", nullptr, ""},    // a beginning is not enough
  };
  for (const Case& c : cases) {
    // A fresh session for each case, so no THEUSER or P_EXCLUDE is carried over from the previous
    // case.
    NewSession();
    Prepare();
    keys().AddText(c.typed);
    keys().AddKeys({key::kEnter});
    // A refused password leaves the prompt waiting, and Esc gives up; keys_left of 0 shows that no
    // key went unread and none was missing.
    if (c.user == nullptr) keys().AddKeys({key::kEsc});
    bool ok = GETPASS(s());
    EXPECT_EQ(ok, c.user != nullptr) << c.typed;
    EXPECT_EQ(keys().keys_left(), 0u) << c.typed;
    if (c.user != nullptr) {
      EXPECT_EQ(s().Text("THEUSER").substr(0, s().Text("THEUSER").find_last_not_of(" ") + 1),
                c.user);
      EXPECT_EQ(s().Text("P_EXCLUDE"), c.exclude);
    } else {
      // After a refusal P_EXCLUDE holds "#".
      EXPECT_EQ(s().Text("P_EXCLUDE"), "#");
    }
    // The typed password never stays on the screen.
    EXPECT_EQ(Row(14), "") << c.typed;
  }
}

// The password is masked in the screen model itself, so neither the
// terminal nor a capture of it ever holds it, also after a refusal.
TEST_F(SignOnTest, TypedPasswordNeverReachesTheScreen) {
  WriteUsers({{"ANN", "qj9", "", "", false}});
  Prepare();
  constexpr int kPeek = key::kF9;  // bound: copies rows 12 to 16 while the read waits
  std::vector<std::string> shown;
  std::vector<std::vector<uint8_t>> attrs;
  // Copies rows 12 to 16 and the attributes of columns 26 to 32 on row 14, where the typed field
  // lies.
  s().con().keyboard().Bind(kPeek, [&](const term::WaitContext&) {
    std::string rows;
    for (int r = 12; r <= 16; ++r) rows += Row(r) + "\n";
    shown.push_back(rows);
    std::vector<uint8_t> field;
    for (int c = 26; c < 33; ++c) field.push_back(s().con().screen().at(14, c).attr);
    attrs.push_back(field);
  });
  keys().AddText("qj");
  keys().AddKeys({kPeek});
  keys().AddText("j");
  // The refused "qjj" stays in the field; Home and Ctrl-Y clear it before qj9 is typed again.
  keys().AddKeys({key::kEnter, kPeek, key::kHome});  // refused: the field stays
  keys().AddKeys({key::kCtrlY});
  keys().AddText("qj9");
  keys().AddKeys({key::kEnter});
  EXPECT_TRUE(GETPASS(s()));
  ASSERT_EQ(shown.size(), 2u);
  // Two stars after "qj" and three after the refused "qjj".
  const char* masks[] = {"Enter Your Password: **", "Enter Your Password: ***"};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].find_first_of("qj9"), std::string::npos) << shown[i];
    EXPECT_NE(shown[i].find(masks[i]), std::string::npos) << shown[i];
    for (uint8_t a : attrs[i]) EXPECT_EQ(a, 0x77);  // W/W
  }
  EXPECT_EQ(ALLTRIM(s().Text("THEUSER")), "ANN");
}

// A full run: the timeout ends the splash, and 4 asks for a password because nobody is signed on.
// ANN's exclusion "24" then refuses item 4 with the tones, and 5 then Y ends the run.
TEST_F(SignOnTest, ExcludedItemsSoundTheRefusalTones) {
  WriteUsers({{"ANN", "ann1", "", "24", false}});
  SetDefaultSettings(s());
  SaveVars(s(), kStartupSettingsFile, "D_*");
  keys().AddTimeOut();    // splash
  keys().AddKeys({'4'});  // asks for the password
  keys().AddText("ann1");
  keys().AddKeys({key::kEnter});  // signs on; 4 comes back and is refused
  keys().AddKeys({'5', 'Y'});
  EXPECT_EQ(VARNMEM(s(), {}), 0);
  const auto& tones = keys().tones();
  const std::vector<Tone> refusal = {{2323, 1}, {4242, 1}};
  EXPECT_NE(std::search(tones.begin(), tones.end(), refusal.begin(), refusal.end()), tones.end());
  EXPECT_EQ(s().Text("P_EXCLUDE"), "24");
}

}  // namespace
}  // namespace varn::app
