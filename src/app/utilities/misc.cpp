/*
 * Runs the table-utilities menu. MISC closes every open table, draws the menu box and shows the 18
 * entries in a pick list, starting on the entry chosen last (kept in XMISCOPT). Each choice goes
 * to BKDOOR, which calls one tool. The screen and colour are saved around the tool, and all tables
 * are closed again after it. The loop ends on Esc or RETURN TO MENU.
 */
#include "app/utilities/misc.h"

#include <string>

#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/help/help.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/tools.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

// An entry's 1-based place in this list is the number BKDOOR switches on, so the order must match
// its cases: INDEX A DATABASE, 8th here, runs FINDEX.
constexpr const char* kEntries[] = {
    "APPEND FROM      ", "BROWSE DATABASES ", "COPY (.DBF) TO   ", "CREATE DATABASE  ",
    "DELETE RECORDS   ", "ERASE FILE       ", "EXIT TO DOS      ", "INDEX A DATABASE ",
    "LIST FIELDS      ", "PACK DATABASE    ", "MODIFY DATABASE  ", "RECALL RECORDS   ",
    "RETURN TO MENU   ", "RUN (DOS COMMAND)", "SIMPLE EDITOR    ", "SORT DATABASE    ",
    "TYPE (PRINT) FILE", "ZAP DATABASE     ",
};
// MISC leaves the menu on this entry before BKDOOR is called; BKDOOR has no case for 13.
constexpr int kReturnToMenu = 13;
/// Where the highlight starts the first time in a program run.
constexpr int kFirstEntry = 2;

void NotAvailable(Session& s) {
  s.UseColour("WHITE");
  SayMessageCentred(s, "This entry is not available in this version");
  s.con().WaitKey(3);
}

void DrawMenu(Session& s) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  const term::Rect box{1, 0, 24, 21};
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kDouble);
  std::string rule;
  for (int i = 0; i < 20; ++i) rule += "─";
  const std::string divider = term::Utf8ToCp437("╟" + rule + "╢");
  con.Say(3, 0, divider);
  con.Say(22, 0, divider);
  s.UseColour("INVERSE2");
  con.Say(2, 1, "   MISC ROUTINES    ");
  s.UseColour("INVERSE1");
  con.Say(23, 1, "   Select Option    ");
}

}  // namespace

// Any number without a case, such as 13 or one outside 1 to 18, gets the not-available message.
// PACK and ZAP share FPACK, told apart by its flag.
void BKDOOR(Session& s, int entry, const term::SavedRegion& first_screen) {
  VARN_PROC(s, "BKDOOR");
  switch (entry) {
    case 1:
      FAPPEND(s);
      break;
    case 2:
      BROWSEIT(s);
      break;
    case 3:
      FCOPY2(s);
      break;
    case 4:
      FMAKEDB(s);
      break;
    case 5:
      FDELETE(s);
      break;
    case 6:
      FERASE(s);
      break;
    case 11:
      FMODYDB(s);
      break;
    case 7:
      FEXIT(s, first_screen);
    case 8:
      FINDEX(s);
      break;
    case 9:
      PROCLIST(s);
      break;
    case 10:
      FPACK(s, false);
      break;
    case 12:
      FRECALL(s);
      break;
    case 14:
      FRUN(s);
      break;
    case 15:
      FEDIT(s);
      break;
    case 16:
      FSORT(s);
      break;
    case 17:
      FTYPE(s);
      break;
    case 18:
      FPACK(s, true);
      break;
    default:
      NotAvailable(s);
      break;
  }
}

void MISC(Session& s, const term::SavedRegion& first_screen) {
  VARN_PROC(s, "MISC");
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  // The main screen keeps the member table open for its count; a tool that
  // needs a table exclusively must not be refused by this station itself.
  s.areas().CloseAll();
  DrawMenu(s);
  ui::PickListOptions list;
  list.rect = term::Rect{4, 3, 21, 19};
  for (const char* e : kEntries) list.entries.push_back(e);
  // A stored choice of 0 or less means nothing was chosen yet in this run, so the highlight starts
  // on kFirstEntry.
  const int last = static_cast<int>(var::XMISCOPT(s));
  list.start = last >= 1 ? last : kFirstEntry;
  for (;;) {
    s.UseColour("WHITE");
    con.ShowCursor(false);
    BindHelpKey(s);
    const int choice = ui::PickList(con, list);
    kb.Unbind(term::key::kF1);
    // The pick list returns 0 on Esc.
    if (choice == 0 || choice == kReturnToMenu) break;
    list.start = choice;
    var::XMISCOPT.Set(s, choice);
    // The tools draw over the menu and change colours. Restoring both brings the menu back without
    // redrawing it.
    const term::SavedRegion screen = con.SaveAll();
    const std::string colour = con.colour();
    BKDOOR(s, choice, first_screen);
    con.Restore(screen);
    con.SetColour(colour);
    con.ShowCursor(false);
    // A tool may leave tables open. Closing them here means the next tool is not refused the
    // exclusive use of a table by this station.
    s.areas().CloseAll();
  }
  // Each pass unbinds F1 after the pick list, so the help key is bound again on the way out.
  BindHelpKey(s);
}

}  // namespace varn::app
