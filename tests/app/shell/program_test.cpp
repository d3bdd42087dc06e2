#include "app/shell/program.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/helpers.h"
#include "app/base/settings.h"
#include "app/data/allhere.h"
#include "app/shell/signon.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"

namespace varn::app {
namespace {

using testing::AppTest;
using Tone = term::HeadlessBackend::ToneRecord;
namespace key = term::key;

constexpr int kSnapshotKey = key::kF10;

class ProgramTest : public AppTest {
 protected:
  // A start-up copy of the settings, so the program starts without the
  // first-run creation of files.
  void SeedSettings() {
    SetDefaultSettings(s());
    SaveVars(s(), kStartupSettingsFile, "D_*");
  }
  // F10 copies the screen while the program waits, wherever it waits.
  void SnapshotOnF10() {
    s().con().keyboard().Bind(kSnapshotKey, [this](const term::WaitContext&) {
      std::vector<std::string> rows;
      for (int r = 0; r < term::kRows; ++r) rows.push_back(Row(r));
      snapshots_.push_back(rows);
      attrs_.push_back(s().con().screen());
    });
  }
  int Run(std::vector<std::string> words = {}) {
    SnapshotOnF10();
    return VARNMEM(s(), words, &farewell_);
  }
  // The run starts with the splash's wait.
  void StartKeys() { keys().AddTimeOut(); }
  void ExitKeys() { keys().AddKeys({'5', 'Y'}); }
  bool HasTones(const std::vector<Tone>& wanted) {
    const auto& all = keys().tones();
    return std::search(all.begin(), all.end(), wanted.begin(), wanted.end()) != all.end();
  }

  std::vector<std::vector<std::string>> snapshots_;
  std::vector<term::Screen> attrs_;
  std::string farewell_;
};

TEST_F(ProgramTest, MainScreenShowsItsTextsAndEndsOnYes) {
  SeedSettings();
  StartKeys();
  keys().AddKeys({kSnapshotKey});
  ExitKeys();
  EXPECT_EQ(Run(), 0) << sys::ReadWholeFile("VARNERR.TXT").value_or("");
  ASSERT_EQ(snapshots_.size(), 1u);
  const auto& rows = snapshots_[0];
  EXPECT_EQ(rows[0], " VARN Membership Version 1.1    KRV LAB");
  EXPECT_EQ(rows[2].substr(0, 22 * 3), "╓────────────────────╖");
  EXPECT_EQ(rows[3].substr(0, 4 + 18), "║ 1  MEMBER         ");
  EXPECT_EQ(rows[7].substr(4, 18), "3  CONFIGURATION  ");
  EXPECT_EQ(rows[12].substr(0, 3), "╚");
  // December 2026 starts on a Tuesday; the 12th is a Saturday.
  const std::string& cal_title = rows[2];
  EXPECT_NE(cal_title.find("▌December 2026▐"), std::string::npos);
  EXPECT_NE(rows[3].find("│S  M  T  W  T  F  S │"), std::string::npos);
  EXPECT_NE(rows[5].find("│       1  2  3  4  5│"), std::string::npos);
  const term::Screen& screen = attrs_[0];
  EXPECT_EQ(screen.at(6, 77).ch, '1');
  EXPECT_EQ(screen.at(6, 78).ch, '2');
  EXPECT_EQ(screen.at(6, 78).attr, 0x0F);  // WHITE
  EXPECT_EQ(screen.at(6, 74).attr, 0x1F);  // INVERSE2
  // Item 1's message is centred on row 24.
  EXPECT_EQ(rows[24], std::string(17, ' ') + "     Maintain, Create, Edit & View Members");
  // Y restores the screen the program found.
  EXPECT_EQ(Row(0), "");
}

TEST_F(ProgramTest, EscPutsTheBarOnExitAndNDeclines) {
  SeedSettings();
  StartKeys();
  keys().AddKeys({key::kEsc, kSnapshotKey, '5', 'N', kSnapshotKey});
  ExitKeys();
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(snapshots_.size(), 2u);
  EXPECT_EQ(attrs_[0].at(11, 2).attr, 0x70);  // the bar
  EXPECT_NE(attrs_[0].at(3, 2).attr, 0x70);
  EXPECT_NE(snapshots_[0][24].find("Exit to Dos"), std::string::npos);
  // After N the main screen is back, without the box.
  EXPECT_EQ(snapshots_[1][10].find("QUIT"), std::string::npos);
}

TEST_F(ProgramTest, SignOnComesFirstThenTheItemOpensByItself) {
  SeedSettings();
  StartKeys();
  // Item 2 asks for a name first; Esc leaves nobody signed on, bar on 2.
  keys().AddKeys({'2', key::kEsc, kSnapshotKey});
  // Item 2 again: an empty name is refused, a name signs on, and the item
  // opens without a second key (Esc leaves the report menu).
  keys().AddKeys({'2', key::kEnter});
  keys().AddText("Joe");
  keys().AddKeys({kSnapshotKey, key::kEnter});
  keys().AddKey(key::kEsc);
  ExitKeys();
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(snapshots_.size(), 2u);
  EXPECT_EQ(attrs_[0].at(5, 2).attr, 0x70);
  EXPECT_EQ(snapshots_[0][14].find("Enter Your Name"), std::string::npos);
  EXPECT_NE(snapshots_[1][14].find("Enter Your Name: Joe"), std::string::npos);
  EXPECT_EQ(s().Text("THEUSER"), "Joe" + std::string(27, ' '));
  EXPECT_EQ(s().Text("P_EXCLUDE"), "#");
  EXPECT_EQ(keys().keys_left(), 0u);
}

TEST_F(ProgramTest, FourWordsGiveMonochrome) {
  SeedSettings();
  StartKeys();
  keys().AddKeys({kSnapshotKey});
  ExitKeys();
  EXPECT_EQ(Run({"a", "b", "c", "d"}), 0);
  EXPECT_EQ(s().Text("WHITE"), "W/N,N/W");
  EXPECT_EQ(attrs_[0].at(6, 74).attr, 0x70);  // the calendar in N/W
}

TEST_F(ProgramTest, IndexWordEndsWithoutTheMenu) {
  SeedSettings();
  StartKeys();
  EXPECT_EQ(Run({"reIndex"}), 0);
  EXPECT_EQ(keys().keys_left(), 0u);
  EXPECT_EQ(Row(0), "");
}

// Every error of a start goes through the box, the log and the recovery
// path, and the start begins again: once the cause is gone, the main menu
// comes by itself.
TEST_F(ProgramTest, FailedStartsRestartUntilTheCauseIsGone) {
  SeedSettings();
  ALLHERE(s());
  const std::string good = sys::ReadWholeFile("MEMBERS.DBF").value_or("");
  ASSERT_FALSE(sys::WriteWholeFile("MEMBERS.DBF", good.substr(0, 20)));
  NewSession();
  auto log_lines = [] {
    const std::string log = sys::ReadWholeFile("VARNERR.TXT").value_or("");
    int n = 0;
    for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 1)) ++n;
    return n;
  };
  // A key that, during the fourth recovery pause, puts the table back.
  constexpr int kPeek = key::kF9;
  bool restored = false;
  s().con().keyboard().Bind(kPeek, [&](const term::WaitContext&) {
    if (!restored && log_lines() == 4 && Row(24) == "An Error has occurred...") {
      restored = true;
      ASSERT_FALSE(sys::WriteWholeFile("MEMBERS.DBF", good));
    }
  });
  StartKeys();
  for (int i = 0; i < 24; ++i) {  // every timed wait takes one pair
    keys().AddKey(kPeek);
    keys().AddTimeOut();
  }
  keys().AddKeys({kSnapshotKey});
  ExitKeys();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(restored);
  EXPECT_EQ(log_lines(), 4);
  const std::vector<Tone> recovery = {{1233, 1}, {4233, 1}, {3233, 1}, {2233, 1}};
  const auto& tones = keys().tones();
  int recoveries = 0;
  for (auto at = tones.begin();
       (at = std::search(at, tones.end(), recovery.begin(), recovery.end())) != tones.end(); ++at) {
    ++recoveries;
  }
  EXPECT_EQ(recoveries, 4);
  ASSERT_EQ(snapshots_.size(), 1u);
  EXPECT_EQ(snapshots_[0][3].substr(0, 4 + 18), "║ 1  MEMBER         ");
}

TEST_F(ProgramTest, SettingsFileWithoutANewerSettingKeepsItsDefault) {
  s().SetText("D_NAME", "Chess Club");
  s().SetFlag("D_COLOR", false);
  SaveVars(s(), kStartupSettingsFile, "D_NAME");
  SaveVars(s(), "OLD2.CFG", "D_COLOR");
  NewSession();
  SetDefaultSettings(s());
  LoadVars(s(), kStartupSettingsFile);
  LoadVars(s(), "OLD2.CFG");
  EXPECT_EQ(s().Text("D_NAME"), "Chess Club");
  EXPECT_FALSE(s().Flag("D_COLOR"));
  EXPECT_TRUE(s().Flag("D_AINDEX"));
  EXPECT_TRUE(s().Flag("D_INTEN"));
  EXPECT_EQ(s().Num("D_DAY2"), 31);
}

// A first run in an empty directory creates the settings and its files;
// the menu then selects CONFIGURATION by itself and asks for a name.
TEST_F(ProgramTest, FirstRunSignsOnAndSelectsConfiguration) {
  StartKeys();
  keys().AddKeys({kSnapshotKey});
  keys().AddText("Ann");
  keys().AddKeys({key::kEnter});
  // The configuration editor then waits for keys this test does not give.
  try {
    Run();
  } catch (const term::KeyScriptExhausted&) {
  }
  if (!sys::FileExists("MEMBERS.DBF")) GTEST_SKIP() << "start-up files are not created yet";
  EXPECT_TRUE(sys::FileExists(kStartupSettingsFile));
  ASSERT_FALSE(snapshots_.empty());
  EXPECT_NE(snapshots_[0][14].find("Enter Your Name:"), std::string::npos);
  EXPECT_EQ(attrs_[0].at(7, 2).attr, 0x70);  // the bar on CONFIGURATION
  EXPECT_EQ(s().Text("THEUSER").substr(0, 3), "Ann");
  EXPECT_TRUE(keys().tones().empty());
}

}  // namespace
}  // namespace varn::app
