// The invoice browse of the report menu: every invoice, with edit, add,
// the member's information, lookups and reprint.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/billing/invoice.h"
#include "app/data/record_fields.h"
#include "app/records/finder.h"
#include "app/records/record_edit.h"
#include "app/records/table_rows.h"
#include "app/reports/billing_reports.h"
#include "app/reports/report_screen.h"
#include "platform/sys/error.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"

namespace varn::app {
namespace {

namespace key = term::key;

void PositionLine(Session& s) {
  // The status line is drawn for invoices, so that area is selected first.
  s.areas().Select(WorkAreaNo::kInvoices);
  STATLINE2(s);
}

void ClearRow24(Session& s) {
  // UseColour returns the colour in use, which is set back after the row is cleared.
  const std::string colour = s.UseColour("WHITE");
  ClearMessageRow(s);
  s.con().SetColour(colour);
}

// The member of the current invoice, looked up again: an edit may have
// given the invoice another member since the browse last moved.
void FollowMember(Session& s) {
  table::WorkArea& inv = *s.areas().Area(WorkAreaNo::kInvoices);
  table::WorkArea& members = *s.areas().Area(WorkAreaNo::kMembers);
  const int member = InvoiceFields(inv, Need::kPresent).member.index();
  members.SetOrder(1);
  // With no current invoice or no MEMBER field, MEMBERS moves past its last record. Later calls
  // then find no member rather than a stale one.
  if (inv.Eof() || member < 0) {
    members.Goto(members.RecCount() + 1);
  } else {
    // Order 1 is set before Seek, which looks up the invoice's raw MEMBER bytes.
    members.Seek(inv.Raw(member));
  }
}

// The edit screens of F2 and Ctrl-N around `edit`.
void EditScreen(Session& s, const char* title, const std::function<void()>& edit) {
  term::Console& con = s.con();
  // The whole screen is saved and restored around the edit. The row 24 line and the status line
  // are redrawn afterwards.
  const term::SavedRegion screen = con.SaveAll();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 23, 79});
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kDouble);
  s.UseColour("INVERSE1");
  SayMessage(s, "Esc (ABORT & Exit)  F1 (Help)   PgUp/PgDn (SAVE & Exit)");
  s.UseColour("INVERSE");
  con.Say(24, 32, "PgUp/PgDn");
  s.UseColour("INVERSE2");
  CENTER1(s, term::Utf8ToCp437(title), 1);
  s.UseColour("BLUE");
  s.areas().Select(WorkAreaNo::kInvoices);
  edit();
  con.ShowCursor(false);
  con.Restore(screen);
  ClearRow24(s);
  PositionLine(s);
}

void MemberInfo(Session& s) {
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  con.ShowCursor(false);
  FollowMember(s);
  F_INFO(s);
  const std::string colour = s.UseColour("RBLINK");
  con.ClearRect(kMessageRowRect);
  con.Say(24, 0, "Press any key to continue...");
  con.keyboard().Clear();
  // Waits for a key for a limited time, after discarding keys already typed.
  con.WaitKey(30);
  con.SetColour(colour);
  con.Restore(screen);
}

void Reprint(Session& s) {
  const std::string colour = s.UseColour("RBLINK");
  s.con().ClearRect(kMessageRowRect);
  s.con().Say(24, 0, "Standby while I reprint this " + var::D_ITITLE(s) + "!");
  s.con().SetColour(colour);
  FollowMember(s);
  s.areas().Select(WorkAreaNo::kInvoices);
  // FollowMember runs first, so the reprint has the invoice's member positioned.
  INVOICE(s, true);
  ClearRow24(s);
  PositionLine(s);
}

}  // namespace

int DBCHOSE2(Session& s, int mode, int /*column*/) {
  VARN_PROC(s, "DBCHOSE2");
  term::Console& con = s.con();
  // Whatever ran in between (a hot key's screen) the keys act on invoices.
  s.areas().Select(WorkAreaNo::kInvoices);
  // Calls other than a key press unbind Up and Down, redraw the status line and continue.
  if (mode != ui::kBrowseKey) {
    con.keyboard().Unbind(key::kUp);
    con.keyboard().Unbind(key::kDown);
    STATLINE2(s);
    return ui::kBrowseContinue;
  }
  table::WorkArea& inv = s.areas().Current();
  const int k = con.last_key();
  switch (k) {
    case key::kF5:
    case key::kF6:
      // F5 and F6 both run FINDER with 3.
      FINDER(s, 3);
      ClearRow24(s);
      PositionLine(s);
      return ui::kBrowseReread;
    case key::kF7:
    case key::kF8:
    case key::kF9:
      // The invoice table has two orders only.
      con.Tone(4333, 0.1);
      return ui::kBrowseContinue;
    case key::kF2:
      // Reread makes the browse show the edited rows.
      EditScreen(s, "▌ FULL SCREEN EDIT ▐", [&s] { FEMPEDIT(s); });
      return ui::kBrowseReread;
    case key::kCtrlN:
      EditScreen(s, "▌ ADD NEW RECORD - FULL SCREEN EDIT ▐", [&s] {
        // Dated today; the codes stay blank, as no member is named yet.
        FEMPNEW(s, {{"DATE", expr::Value::Date(s.Today())}});
      });
      return ui::kBrowseReread;
    case key::kF3:
      MemberInfo(s);
      // The member information may leave another area selected.
      s.areas().Select(WorkAreaNo::kInvoices);
      return ui::kBrowseContinue;
    case key::kAltB:
    case key::kAltI:
      Reprint(s);
      return ui::kBrowseReread;
    case key::kEsc:
    case key::kEnter:
      // Esc and Enter both close the browse.
      return ui::kBrowseClose;
    default:
      break;
  }
  // Other keys start FINDERX only when ISDATA accepts them and there is a current invoice.
  if (ISDATA(k) && inv.RecCount() > 0 && !inv.Eof()) {
    FINDERX(s);
    PositionLine(s);
    return ui::kBrowseReread;
  }
  return ui::kBrowseContinue;
}

void BINVOICE(Session& s) {
  VARN_PROC(s, "BINVOICE");
  term::Console& con = s.con();
  table::WorkAreas& areas = s.areas();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  con.Frame(term::Rect{1, 0, 21, 79}, term::FrameStyle::kDouble);
  s.UseColour("MAGENTA");
  DrawBanner(s, 10, 13, "INVOICES");
  s.UseColour("INVERSE2");
  CENTER1(s, term::Utf8ToCp437("▌ BROWSE INVOICES ▐"), 1);
  s.UseColour("RBLINK");
  con.Say(24, 0, "Standby while I open the databases...");
  // Every area is closed first, so the opens start from empty areas.
  areas.CloseAll();
  if (OpenBillingTables(s, static_cast<int>(WorkAreaNo::kInvoices), "MINVOICE", "MINVOICE",
                        "MINVMEMB")) {
    areas.Select(WorkAreaNo::kInvoices);
    // The relation on MEMBER links each invoice to its member record.
    areas.SetRelation(WorkAreaNo::kMembers, "MEMBER");
    s.UseColour("INVERSE1");
    con.ClearRect(term::Rect{22, 1, 23, 78});
    con.Say(22, 1, "Esc (Exit)   F1 (Help)   F2 (Edit)   F3 (Member Info)   Alt B (Reprint)");
    con.Say(23, 1, "Find:   F5 (Invoice Number)   F6 (Member Number)");
    s.UseColour("BLUE");
    con.ClearRect(term::Rect{10, 1, 14, 78});
    ClearRow24(s);
    PositionLine(s);
    s.UseColour("WHITE");
    ui::BrowseOptions options;
    options.rect = term::Rect{2, 1, 20, 78};
    options.columns = FieldColumns(areas, WorkAreaNo::kInvoices);
    options.heading_separator = term::Utf8ToCp437("─╥─");
    options.column_separator = term::Utf8ToCp437(" ║ ");
    TableRows rows(areas, WorkAreaNo::kInvoices);
    ui::Browse browse(con, rows, std::move(options));
    browse.Run([&s](int mode, int column) { return DBCHOSE2(s, mode, column); });
  }
  areas.CloseAll();
  try {
    // Reprints print through the session printer, which is closed once the browse ends.
    s.out().printer().Close();
  } catch (const sys::RunError&) {
    // A reprint's printer fault has been reported already.
  }
  s.UseColour("WHITE");
}

}  // namespace varn::app
