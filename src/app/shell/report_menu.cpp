/*
 * Runs the report menu: a framed pick list of the kEntries labels, where each choice calls that
 * entry's function with the session. REPORTS loads the data settings, draws the frame and saves
 * the menu area, then loops. Each turn restores that area, redraws the status line, snapshots the
 * whole screen and lets the operator pick. After an entry, AfterEntry brings back that snapshot
 * and resets tables, output route and printer. A choice of 0 leaves the loop, and the menu area is
 * put back with the title blanked.
 */
#include "app/shell/report_menu.h"

#include <string>
#include <vector>

#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/labels/labels.h"
#include "app/labels/letters.h"
#include "app/reports/ageing.h"
#include "app/reports/billing_reports.h"
#include "app/reports/config_report.h"
#include "app/reports/member_lists.h"
#include "app/reports/member_notes.h"
#include "app/reports/pdriver.h"
#include "app/reports/receipts_statements.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_viewer.h"
#include "platform/sys/error.h"
#include "platform/term/keys.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

void PrinterSetup(Session& s) {
  var::XPSTRING.Set(s, "");
  PDRIVER(s);
}

// One menu line: the label shown in the pick list and the function its choice runs; its position
// in kEntries is the pick-list number minus one.
struct ReportEntry {
  const char* label;
  void (*run)(Session&);
};

// The menu in its order.
constexpr ReportEntry kEntries[] = {
    {"Printer Setup", PrinterSetup},
    {"Members List #1", MEMLIST1},
    {"Members List #2", MEMLIST2},
    {"Members Expanded #1", MEMEXPD1},
    {"Members Expanded #2", MEMEXPD2},
    {"Members Expanded #3", MEMEXPD3},
    {"Ageing", AGEING},
    {"Notes (Member)", MNOTES},
    {"Dump (Complete Data)", MDUMP},
    {"Receipts Statements", RECSTMTS},
    {"Folder Labels", FLABELS},
    {"Labels (Standard)", LABELS},
    {"Big Labels", BIGLABEL},
    {"Payments", PAYRPT},
    {"Form Letters", FORMLETT},
    {"Browse Invoices", BINVOICE},
    {"Invoices", INVOICES},
    {"Config Status", CFRPT},
    {"View Reports On Screen", VIEWRPT},
};

void DrawMenu(Session& s) {
  term::Console& con = s.con();
  s.UseColour("RED");
  con.Say(0, 43, "REPORTS");
  s.UseColour("BLUE");
  const term::Rect box{1, 0, 23, 24};
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kDouble);
  con.FrameDivider(3, 0, 24);
  con.FrameDivider(21, 0, 24);
  s.UseColour("INVERSE");
  con.Say(2, 1, "VARN MEMBERSHIP REPORTS");
  s.UseColour("INVERSE1");
  con.Say(22, 1, "     SELECT REPORT     ");
}

void StatusLine(Session& s) {
  term::Console& con = s.con();
  s.UseColour("GREEN");
  con.Say(24, 1, "Esc (Exit)   Enter/Return (Select Report Option)");
  s.UseColour("WHITE");
  con.Say(24, 1, "Esc");
  con.Say(24, 14, "Enter/Return");
}

// Whatever an entry did, the menu goes on from a known state: its screen,
// no tables, the default printer, output on the screen.
void AfterEntry(Session& s, const term::SavedRegion& screen) {
  s.con().Restore(screen);
  s.areas().CloseAll();
  s.out().set_route(print::Route::kScreen);
  s.out().set_console(true);
  // Closing the printer can raise a RunError; it is swallowed so the menu always continues.
  try {
    s.out().printer().Close();
  } catch (const sys::RunError&) {
    // The entry's own job has reported its printer fault already.
  }
  // The pick list restarts on the entry just run (list.start) and reads this Down as its first
  // key, so the highlight sits one line further on.
  s.con().keyboard().Push(term::key::kDown);
}

}  // namespace

void REPORTS(Session& s) {
  VARN_PROC(s, "REPORTS");
  term::Console& con = s.con();
  LoadVars(s, DataSettingsFile(s));
  DrawMenu(s);
  var::XSTRING.Set(s, kRefusedEndings);
  var::XPSTRING.Set(s, "");
  // Covers the framed box and the columns beside it (rows 1..23, columns 0..30); restored at the
  // start of every turn and on leaving.
  const term::SavedRegion menu_area = con.Save(term::Rect{1, 0, 23, 30});

  ui::PickListOptions list;
  list.rect = term::Rect{4, 2, 20, 23};
  for (const ReportEntry& e : kEntries) list.entries.push_back(e.label);
  for (;;) {
    con.Restore(menu_area);
    StatusLine(s);
    // Taken after the status line is drawn, so AfterEntry can bring back the menu exactly as the
    // operator left it.
    const term::SavedRegion screen = con.SaveAll();
    con.ShowCursor(false);
    s.UseColour("WHITE");
    const int choice = ui::PickList(con, list);
    // A result of 0 ends the menu; any other result is a 1-based position in kEntries, so entry n
    // runs kEntries[n - 1].
    if (choice == 0) break;
    list.start = choice;
    kEntries[choice - 1].run(s);
    AfterEntry(s, screen);
  }
  s.UseColour("WHITE");
  // Blanks the seven-character "REPORTS" title written by DrawMenu at the same place.
  con.Say(0, 43, "       ");
  con.Restore(menu_area);
  ClearMessageRow(s);
}

}  // namespace varn::app
