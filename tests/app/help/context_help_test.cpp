/*
 * Tests context help opened by F1 during a key wait: the key page chosen by the waiting widget,
 * the help-text editor backed by the VARNHELP table, the manual reached from the editor, and the
 * restoring of screen, cursor, colour and work areas afterwards. F1In sets the wait name and the
 * variable being read, then runs WaitKey, so the bound F1 handler sees that context. Records and
 * AddRecord open VARNHELP in work area 20 to read or seed rows, then close it again.
 */
#include <gmock/gmock.h>

#include "app/base/proc_stack.h"
#include "app/help/help_fixture.h"
#include "platform/sys/files.h"

namespace varn::app {
namespace {

using ::testing::HasSubstr;
using testing::HelpTest;
using ::testing::Not;
namespace key = term::key;

class ContextHelpTest : public HelpTest {
 protected:
  /// Waits as `wait_name` reading `variable` would, on the keys queued (F1
  /// first); returns the key the wait ends with.
  int F1In(const std::string& wait_name, const std::string& variable) {
    term::Keyboard& kb = s().con().keyboard();
    // WaitName lasts until the function returns, so the name applies only to this WaitKey; the
    // result is the first queued key that help does not consume.
    term::WaitName wait(kb, wait_name);
    kb.set_reading_variable(variable);
    return s().con().WaitKey(0);
  }

  // The fields follow the order Records fills them, not the table's: date is column 3, user 4 and
  // note 5.
  struct HelpRecord {
    std::string module, callprg, helpvar, note, user;
    int32_t date = 0;
  };
  std::vector<HelpRecord> Records() {
    std::vector<HelpRecord> out;
    // The selected area is saved and restored around the use of area 20, so reading records leaves
    // the session's selection as it was.
    const int area = s().areas().selected();
    s().areas().Select(20);
    EXPECT_TRUE(s().areas().Use("VARNHELP", {}));
    table::WorkArea& t = s().areas().Current();
    for (t.GoTop(); !t.Eof(); t.Skip()) {
      out.push_back({t.GetString(0), t.GetString(1), t.GetString(2), t.GetMemo(5), t.GetString(4),
                     t.GetDate(3)});
    }
    s().areas().Close();
    s().areas().Select(area);
    return out;
  }
  // This leaves area 1 selected rather than the earlier one, and it never sets LASTDATE, so a
  // seeded row's date reads 0.
  void AddRecord(const std::string& callprg, const std::string& var, const std::string& note) {
    s().areas().Select(20);
    ASSERT_TRUE(s().areas().Use("VARNHELP", {}));
    table::WorkArea& t = s().areas().Current();
    t.AppendBlank();
    t.PutString(0, "VARNMEM");
    t.PutString(1, callprg);
    t.PutString(2, var);
    t.PutMemo(5, note);
    t.Unlock();
    s().areas().Close();
    s().areas().Select(1);
  }
};

// Ctrl-W saves the typed text as one row keyed by module, calling wait and variable, each padded
// to its 10-character field, with today's date and THEUSER padded to 30. A second F1 then shows
// the stored text instead of the empty-text box.
TEST_F(ContextHelpTest, BrowseKeyPageThenNewTextSavedAndShownNextTime) {
  MakeHelpTable();
  s().UseColour("GR+/B");
  s().con().Say(5, 0, "MEMBER BROWSE");
  s().con().SetCursor(5, 10);

  keys().AddKeys({key::kF1, kSnap, key::kEnter, kSnap, key::kEnter});  // key page, empty-text box
  keys().AddText("Use F5 to find.");
  keys().AddKeys({kSnap, key::kCtrlW, 'x'});
  EXPECT_EQ(F1In("DBEDIT", "NAME"), 'x');

  ASSERT_EQ(snaps_.size(), 3u);
  EXPECT_THAT(SnapRow(0, 1), HasSubstr("VARN VARNMEM HELP     Program:DBEDIT   Variable: NAME"));
  EXPECT_THAT(SnapRow(0, 3),
              HasSubstr("- Special keys for 'moving around' the BROWSE screen are:"));
  EXPECT_THAT(SnapRow(0, 24), HasSubstr("Press any key to continue..."));
  EXPECT_THAT(SnapRow(1, 1),
              HasSubstr("▌ VARN HELP    Called by Program: DBEDIT   Variable: NAME ▐"));
  EXPECT_THAT(SnapRow(1, 11), HasSubstr("No Online Help Messages Exist for this prompt..."));
  EXPECT_THAT(SnapRow(1, 14), HasSubstr("press  F1  to view the document for VARNMEM."));
  EXPECT_THAT(SnapRow(2, 2), HasSubstr("Use F5 to find."));
  EXPECT_THAT(SnapRow(2, 22), HasSubstr("Ctrl W (Save Changes)"));
  EXPECT_THAT(SnapRow(2, 22), HasSubstr("1/15"));

  auto recs = Records();
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].module, "VARNMEM   ");
  EXPECT_EQ(recs[0].callprg, "DBEDIT    ");
  EXPECT_EQ(recs[0].helpvar, "NAME      ");
  EXPECT_EQ(recs[0].note, "Use F5 to find.");
  EXPECT_EQ(recs[0].date, s().Today());
  EXPECT_EQ(recs[0].user, "ANNA MILLER                   ");
  // Saving also creates the VARNHELP index file.
  EXPECT_TRUE(sys::FileExists("VARNHELP.NTX"));

  // Everything is as before F1, and F1 is help again.
  EXPECT_EQ(Row(5), "MEMBER BROWSE");
  EXPECT_EQ(s().con().row(), 5);
  EXPECT_EQ(s().con().col(), 10);
  EXPECT_EQ(s().con().colour(), "GR+/B");
  EXPECT_EQ(s().areas().Area(9), nullptr);
  EXPECT_EQ(s().areas().selected(), 1);

  // This time Enter passes the key page straight to the stored text, and Esc leaves without
  // saving, so there is still only one row.
  snaps_.clear();
  keys().AddKeys({key::kF1, key::kEnter, kSnap, key::kEsc, 'y'});
  EXPECT_EQ(F1In("DBEDIT", "NAME"), 'y');
  ASSERT_EQ(snaps_.size(), 1u);
  EXPECT_THAT(SnapRow(0, 2), HasSubstr("Use F5 to find."));
  EXPECT_THAT(SnapRow(0, 11), Not(HasSubstr("No Online Help")));
  EXPECT_EQ(Records().size(), 1u);
}

// Esc never writes: stored text stays as it was. For a variable with no text, the row created on
// F1 stays empty, and its date is 0 because nothing was saved. With no text, Enter must pass the
// empty-text box before typing starts.
TEST_F(ContextHelpTest, EscKeepsWhatIsStored) {
  struct Case {
    const char* stored;
    std::vector<int> keys;
  };
  const Case cases[] = {{"Old text", {key::kF1, 'n', 'e', 'w', key::kEsc, 'x'}},
                        {"", {key::kF1, key::kEnter, 'n', 'e', 'w', key::kEsc, 'x'}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    MakeHelpTable();
    if (*c.stored) AddRecord("MEMBERS", "XNAME", c.stored);
    {
      // VARN_PROC names MEMBERS as the calling program for the block, so help looks up MEMBERS and
      // XNAME; no wait name is set, so the keys go to the help box directly.
      VARN_PROC(s(), "MEMBERS");
      s().con().keyboard().set_reading_variable("XNAME");
      for (int k : c.keys) keys().AddKey(k);
      EXPECT_EQ(s().con().WaitKey(0), 'x');
    }
    auto recs = Records();
    ASSERT_EQ(recs.size(), 1u);  // a first-time key keeps its empty record
    EXPECT_EQ(recs[0].callprg, "MEMBERS   ");
    EXPECT_EQ(recs[0].helpvar, "XNAME     ");
    EXPECT_EQ(recs[0].note, c.stored);
    EXPECT_EQ(recs[0].date, 0);
  }
}

// F1 inside help opens the manual viewer, and the first capture is always its first screen. With
// stored text, Esc from the manual returns to the editor for a second capture. No keys left and
// nothing pending show the viewer's redraw request was consumed.
TEST_F(ContextHelpTest, ManualFromTheHelpEditor) {
  WriteManual("THE CLUB MANUAL\r\nFirst page of the manual.\r\n");
  struct Case {
    const char* stored;
    std::vector<int> keys;
    int snaps;
  };
  const Case cases[] = {
      // No text: F1 in the box opens the manual at once; leaving it ends help.
      {"", {key::kF1, key::kF1, kSnap, key::kEsc, 'x'}, 1},
      // A text: the manual opens from the editor and Esc returns to it.
      {"Stored help.", {key::kF1, key::kF1, kSnap, key::kEsc, kSnap, key::kEsc, 'x'}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    MakeHelpTable();
    if (*c.stored) AddRecord("MEMBERS", "XNAME", c.stored);
    snaps_.clear();
    {
      VARN_PROC(s(), "MEMBERS");
      s().con().keyboard().set_reading_variable("XNAME");
      for (int k : c.keys) keys().AddKey(k);
      EXPECT_EQ(s().con().WaitKey(0), 'x');
    }
    EXPECT_EQ(keys().keys_left(), 0u);
    ASSERT_EQ(snaps_.size(), static_cast<size_t>(c.snaps));
    EXPECT_THAT(SnapRow(0, 1), HasSubstr("THE CLUB MANUAL"));
    EXPECT_THAT(SnapRow(0, 0), HasSubstr("Esc (Exit)   F1 (Help)   F5 (Find)"));
    if (c.snaps == 2) {
      EXPECT_THAT(SnapRow(1, 2), HasSubstr("Stored help."));
    }
    EXPECT_EQ(Records()[0].note, c.stored);
    EXPECT_EQ(s().con().keyboard().pending(), 0u);
  }
}

// Without a VARNHELP table, DBEDIT, MEMOEDIT and ACHOICE waits still show a key page, and Enter
// ends help. A GETPASS wait shows nothing, so 'x' ends it directly. The table is never created,
// and row 3 is restored blank.
TEST_F(ContextHelpTest, KeyPageByWaitingWidgetWithoutHelpTable) {
  struct Case {
    const char* wait;
    int row;
    const char* text;  // nullptr: no key page
  };
  const Case cases[] = {
      {"DBEDIT", 3, "- Special keys for 'moving around' the BROWSE screen are:"},
      {"MEMOEDIT", 3, "- Special keys for 'moving around' the EDITOR screen are:"},
      {"ACHOICE", 6, "- Special keys for 'moving around' the Option Box are:"},
      {"ACHOICE", 15, "After highlighting the option you desire, press Enter..."},
      {"GETPASS", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    snaps_.clear();
    if (c.text) {
      keys().AddKeys({key::kF1, kSnap, key::kEnter, 'x'});
      EXPECT_EQ(F1In(c.wait, "X"), 'x');
      ASSERT_EQ(snaps_.size(), 1u);
      EXPECT_THAT(SnapRow(0, c.row), HasSubstr(c.text));
    } else {
      keys().AddKeys({key::kF1, 'x'});
      EXPECT_EQ(F1In(c.wait, "X"), 'x');
    }
    EXPECT_FALSE(sys::FileExists("VARNHELP.DBF"));
    EXPECT_EQ(Row(3), "");
  }
}

}  // namespace
}  // namespace varn::app
