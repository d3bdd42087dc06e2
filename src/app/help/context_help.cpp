// F1 help: the fixed key pages, the help table and the help text editor.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/proc_stack.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/help/help.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/text_editor.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Both waits are passed to WaitKey, which returns on the first key or when this many seconds pass
// with none.
constexpr int kKeyPageWait = 90;  // seconds
constexpr int kEmptyBoxWait = 10;
// Each part of the help key is padded to this width, so a full key is 30 characters: module "PAY",
// calling name "MAIN" and variable "NAME" give "PAY", "MAIN" and "NAME", each followed by blanks
// up to 10 characters.
constexpr int kKeyWidth = 10;  // module, calling name and variable each
// The index expression joins the three fields in the same order FindOrAddRecord pads them, so a
// Seek on that padded key can find the record.
constexpr const char* kHelpIndexKey = "MODULE+CALLPRG+HELPVAR";

// One text of a key page, in its colour.
struct PageText {
  int row, col;
  const char* colour;
  const char* text;
};

// The texts are drawn in list order, so a later entry at the same position recolours part of an
// earlier line. For example, "Esc" in WHITE at (18,5) overwrites the start of the yellow Esc line.
struct KeyPage {
  const char* wait_name;  // the page belongs to a calling name containing this
  std::vector<PageText> texts;
};

// A function-local static, built on the first call and shared by every later call.
const std::vector<KeyPage>& KeyPages() {
  static const std::vector<KeyPage> pages = {
      {"DBEDIT",
       {{3, 3, "CYAN", "- Special keys for 'moving around' the BROWSE screen are:"},
        {5, 5, "YELLOW", "Left Arrow Key      - Move to next field to your left"},
        {6, 5, "YELLOW", "Right Arrow Key     - Move to next field to your right"},
        {7, 5, "YELLOW", "Ctrl Home           - Go to the leftmost field"},
        {8, 5, "YELLOW",
         "Ctrl End            - Go to the rightmost field (on the end of the record)"},
        {9, 5, "YELLOW", "Up Arrow            - Move highlight to the previous record"},
        {10, 5, "YELLOW", "Down Arrow          - Move highlight to the next record"},
        {11, 5, "YELLOW", "PgUp                - Page up a full screen of records"},
        {12, 5, "YELLOW", "PgDn                - Page down a full screen of records"},
        {13, 5, "YELLOW", "Ctrl PgUp           - Go to the beginning of the file"},
        {14, 5, "YELLOW", "Ctrl PgDn           - Go to the end or last record of the file"},
        {15, 5, "YELLOW", "Ctrl N              - Add a record (where applicable)"},
        {16, 5, "YELLOW", "Ctrl U              - Delete a record (where applicable)"},
        {17, 5, "YELLOW",
         "F5,F6,F7            - To seek/find a record based upon the active index"},
        {18, 5, "YELLOW", "Esc                 - Exit the current operation"},
        {18, 5, "WHITE", "Esc"},
        {20, 5, "MAGENTA", "Remember that there are many more fields to the right of the screen."},
        {21, 5, "MAGENTA", "Press the right arrow key to view them..."}}},
      {"MEMOEDIT",
       {{3, 3, "YELLOW", "- Special keys for 'moving around' the EDITOR screen are:"},
        {5, 5, "YELLOW", "Left Arrow Key      - Move to your left"},
        {6, 5, "YELLOW", "Right Arrow Key     - Move to your right"},
        {7, 5, "YELLOW", "Ctrl Home           - Go to the top, leftmost corner of window"},
        {8, 5, "YELLOW", "Ctrl End            - Go to the bottom, rightmost corner of window"},
        {9, 5, "YELLOW", "Up Arrow            - Move up one line"},
        {10, 5, "YELLOW", "Down Arrow          - Move down one line"},
        {11, 5, "YELLOW", "PgUp                - Page up a full screen"},
        {12, 5, "YELLOW", "PgDn                - Page down a full screen"},
        {13, 5, "YELLOW", "Ctrl PgUp           - Go to the beginning of the file"},
        {14, 5, "YELLOW", "Ctrl PgDn           - Go to the end of the file"},
        {15, 5, "YELLOW", "Ctrl W              - SAVE Changes and Exit"},
        {16, 5, "YELLOW", "Esc                 - ABORT Changes and Exit"},
        {17, 5, "YELLOW", "F2                  - Import another text file into your document"},
        {15, 5, "WBLINK", "Ctrl W"},
        {16, 5, "WHITE", "Esc"},
        {17, 5, "WHITE", "F2"},
        {19, 5, "MAGENTA",
         "The margin may exceed the boundaries on the right side of the screen, but"},
        {20, 5, "MAGENTA", "the text is easily accessed using the special keys above..."}}},
      {"ACHOICE",
       {{6, 3, "YELLOW", "- Special keys for 'moving around' the Option Box are:"},
        {8, 5, "YELLOW", "Up Arrow            - Move up one option"},
        {9, 5, "YELLOW", "Down Arrow          - Move down one option"},
        {10, 5, "YELLOW", "PgUp                - Page up multiple records"},
        {11, 5, "YELLOW", "PgDn                - Page down multiple records"},
        {12, 5, "YELLOW", "Esc                 - ABORT and Exit"},
        {15, 5, "MAGENTA", "After highlighting the option you desire, press Enter..."},
        {15, 53, "WHITE", "Enter"}}},
  };
  return pages;
}

// The movement keys of the widget the operator was in, if any, until a key
// or 90 seconds.
void ShowKeyPage(Session& s, const std::string& callprg) {
  // Only the first page whose wait_name occurs in callprg is shown. When none matches, nothing is
  // drawn and there is no wait.
  for (const KeyPage& page : KeyPages()) {
    if (callprg.find(page.wait_name) == std::string::npos) continue;
    for (const PageText& t : page.texts) {
      s.UseColour(t.colour);
      s.con().Say(t.row, t.col, t.text);
    }
    s.UseColour("RBLINK");
    s.con().Say(24, 0, "   Press any key to continue...   ");
    // The page stays until a key is pressed or 90 seconds pass; the key itself is discarded.
    s.con().WaitKey(kKeyPageWait);
    return;
  }
}

// Opens the help table with its index in the selected area: the shared
// directory's copy first, then the current directory's. False when neither
// opens.
bool OpenHelpTable(Session& s) {
  // The shared directory is tried before the current one. A failure at any step moves on to the
  // next directory rather than ending the search.
  for (const std::string dir : {"\\VARN\\", ""}) {
    const std::string table = dir + "VARNHELP";
    const std::string index = dir + "VARNHELP.NTX";
    if (!sys::FileExists(table + ".DBF")) continue;
    // When the index file is missing, the table is opened so CINDEX can build the index, and then
    // opened again below with the new index attached.
    if (!sys::FileExists(index)) {
      if (!USE_NET(s, table, false, 5)) continue;
      if (!CINDEX(s, table, index, kHelpIndexKey)) continue;
    }
    if (!USE_NET(s, table, false, 5)) continue;
    s.areas().OpenIndexes({index});
    return true;
  }
  return false;
}

// Positions on the help record of the key, adding an empty one for a key
// seen for the first time. False when no record could be had.
bool FindOrAddRecord(Session& s, const std::string& callprg, const std::string& variable) {
  // The work area is the help area HelpText selected, with the help index active from
  // OpenHelpTable.
  table::WorkArea& t = s.areas().Current();
  const std::string module = var::D_MODULE(s);
  const std::string key =
      PAD(module, kKeyWidth) + PAD(callprg, kKeyWidth) + PAD(variable, kKeyWidth);
  // An existing record for this key is used as it is, with its stored text untouched.
  if (t.Seek(key)) return true;
  const HelpFields f(t);
  // A new record gets only its three key fields; its text, date and user stay as F_APPEND leaves
  // them.
  if (!F_APPEND(s)) return false;
  if (!LockCurrentRecord(s)) return false;
  f.module.Put(t, module);
  f.callprg.Put(t, callprg);
  f.helpvar.Put(t, variable);
  // The record is unlocked after its key is written, because EditHelpText takes its own lock
  // before it saves.
  t.Unlock();
  return true;
}

void DrawHelpScreen(Session& s, const std::string& callprg, const std::string& variable) {
  term::Console& con = s.con();
  con.ShowCursor(false);
  s.UseColour("BLUE");
  // The frame covers rows 1 to 23 and leaves row 0 and row 24 outside it.
  con.ClearRect({1, 0, 23, 79});
  con.Frame({1, 0, 23, 79}, term::FrameStyle::kSingle);
  // Row 21 becomes a divider of 78 horizontal line characters between two tees, 80 columns in all.
  // It is converted to code page 437 so each character takes one screen column.
  con.Say(21, 0, term::Utf8ToCp437("├" + [] {
            std::string line;
            for (int i = 0; i < 78; ++i) line += "─";
            return line;
          }() + "┤"));
  s.UseColour("INVERSE");
  CENTER1(s,
          term::Utf8ToCp437("▌ VARN HELP    Called by Program: ") + callprg +
              "   Variable: " + variable + term::Utf8ToCp437(" ▐"),
          1);
  // Row 22 holds the key reminder. HELP_UDF writes the editor position into columns 68 to 77 of
  // the same row.
  s.UseColour("INVERSE2");
  con.ClearRect({22, 1, 22, 78});
  con.Say(22, 5, "Esc  (Exit)   Ctrl W (Save Changes)   F1 (Read Manual)");
}

// Invites a text for a place that has none. F1 here is queued so that the
// manual opens as soon as the editor starts.
void ShowNoTextBox(Session& s) {
  term::Console& con = s.con();
  s.UseColour("INVERSE1");
  con.ClearRect({10, 12, 18, 69});
  con.Frame({10, 12, 18, 69}, term::FrameStyle::kDouble);
  con.Say(11, 17, "No Online Help Messages Exist for this prompt...");
  con.Say(13, 17, "You can type in any help message you wish, or");
  con.Say(14, 17, "press  F1  to view the document for " + var::D_MODULE(s) + ".");
  s.UseColour("BINVERSE");
  con.Say(17, 17, "          Press any key to continue...");
  // Only an F1 pressed within 10 seconds is put back on the keyboard, where the editor's F1
  // binding picks it up. Any other key, or no key, just closes the box.
  if (con.WaitKey(kEmptyBoxWait) == key::kF1) con.keyboard().Push(key::kF1);
}

// Shows the stored text in the editor (F1 reads the manual meanwhile) and
// stores what Ctrl-W saves, with today's date and the signed-on user.
void EditHelpText(Session& s, const std::string& stored) {
  term::Console& con = s.con();
  s.UseColour("WHITE");
  con.ShowCursor(true);
  // While the editor runs, F1 opens the manual instead of help. The binding is removed after the
  // editor returns.
  con.keyboard().Bind(key::kF1, [&s](const term::WaitContext&) { SHOWDOC(s); });
  // Clearing CC_HELP makes the manual viewer rebuild its chapter list the first time F5 is used
  // from this editor.
  var::CC_HELP.Set(s, false);
  ui::TextEditorOptions options;
  options.rect = {2, 1, 20, 78};
  options.editable = true;
  const ui::EditResult result =
      ui::EditText(con, stored, options,
                   [&s](int mode, int line, int col) { return HELP_UDF(s, mode, line, col); });
  con.keyboard().Unbind(key::kF1);
  // When the text is not saved, nothing in the record changes, including the date and the user.
  if (!result.saved) return;
  table::WorkArea& t = s.areas().Current();
  const HelpFields f(t);
  // When the record cannot be locked, the edited text is dropped.
  if (!LockCurrentRecord(s)) return;
  f.help_note.Put(t, result.text);
  f.lastdate.Put(t, s.Today());
  f.lastuser.Put(t, var::THEUSER(s));
  t.Unlock();
}

// Opens the help table in its own area, shows and edits the text kept for
// the key, and closes the table again.
void HelpText(Session& s, const std::string& callprg, const std::string& variable) {
  // When neither table file exists, help ends before any work area is selected or opened.
  if (!sys::FileExists("\\VARN\\VARNHELP.DBF") && !sys::FileExists("VARNHELP.DBF")) return;
  s.areas().Select(WorkAreaNo::kHelp);
  if (!OpenHelpTable(s)) return;
  if (FindOrAddRecord(s, callprg, variable)) {
    table::WorkArea& t = s.areas().Current();
    const std::string stored = HelpFields(t).help_note(t);
    DrawHelpScreen(s, callprg, variable);
    // The box appears only for an empty text, and the editor still opens afterwards so a first
    // text can be typed.
    if (stored.empty()) ShowNoTextBox(s);
    EditHelpText(s, stored);
  }
  // The help area is closed whether or not a record was found or edited.
  s.areas().Close(WorkAreaNo::kHelp);
}

}  // namespace

void VARNHELP(Session& s, const std::string& callprg, int /*line*/, const std::string& variable) {
  VARN_PROC(s, "VARNHELP");
  term::Console& con = s.con();
  // F1 is unbound for the whole of help, so pressing it here cannot start VARNHELP again.
  // BindHelpKey restores the binding at the end.
  con.keyboard().Unbind(key::kF1);
  const int cursor_row = con.row(), cursor_col = con.col();
  const bool cursor_shown = con.cursor_visible();
  // The saved region is rows 1 to 24; row 0 is neither cleared nor restored.
  const term::SavedRegion saved = con.Save({1, 0, 24, 79});
  const std::string colour = con.colour();

  s.UseColour("BLUE");
  con.ClearRect({24, 0, 24, 79});
  con.ClearRect({1, 0, 23, 79});
  con.Frame({1, 0, 23, 79}, term::FrameStyle::kSingle);
  s.UseColour("INVERSE");
  CENTER1(s,
          term::Utf8ToCp437("▌ VARN ") + ALLTRIM(var::D_MODULE(s)) +
              " HELP     Program:" + callprg + "   Variable: " + variable + term::Utf8ToCp437(" ▐"),
          1);
  s.UseColour("CYAN");
  ShowKeyPage(s, callprg);

  // HelpText selects the help area, so the caller's area is remembered here and selected again
  // after the help area is closed.
  const int area = s.areas().selected();
  HelpText(s, callprg, variable);

  s.areas().Select(area);
  con.Restore(saved);
  BindHelpKey(s);
  // Colour and cursor are restored last, because the calls just before them draw in help colours
  // and move the cursor.
  con.SetColour(colour);
  con.SetCursor(cursor_row, cursor_col);
  con.ShowCursor(cursor_shown);
}

// The text "line/column" is padded to 10 characters, for example "12/5" followed by six blanks, so
// a shorter value clears what a longer one left.
int HELP_UDF(Session& s, int /*mode*/, int line, int column) {
  s.UseColour("INVERSE2");
  s.con().Say(22, 68, PAD(std::to_string(line) + "/" + std::to_string(column), 10));
  s.UseColour("WHITE");
  return ui::kEditDefault;
}

// The binding holds a reference to the session, so the session must outlive it. The procedure,
// line and variable come from the keyboard's wait context at the moment F1 is pressed.
void BindHelpKey(Session& s) {
  s.con().keyboard().Bind(
      key::kF1, [&s](const term::WaitContext& c) { VARNHELP(s, c.procedure, c.line, c.variable); });
}

}  // namespace varn::app
