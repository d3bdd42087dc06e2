// F4: the payments table in member order from this member's first payment,
// with the member panel following the highlighted payment.
#include <string>

#include "app/base/area_names.h"
#include "app/base/helpers.h"
#include "app/data/record_fields.h"
#include "app/members/member_actions.h"
#include "app/members/members.h"
#include "app/members/payments.h"
#include "app/records/finder.h"
#include "app/records/table_rows.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"

namespace varn::app {

// Outside a key event it unbinds the arrows and redraws the panel. F5 and F6 search by payments
// order 1 or 2: with F5 as -4 and offset 3, F5 gives order 1. A typed data key starts a search
// seeded with that key.
int DBCHOSE1(Session& s, int mode, int /*column*/) {
  VARN_PROC(s, "DBCHOSE1");
  term::Keyboard& kb = s.con().keyboard();
  // F_SHOMEM may change the selected area, so the browse's own area is selected again before the
  // status line is drawn.
  auto redraw = [&s] {
    const int selected = s.areas().selected();
    F_SHOMEM(s);
    s.areas().Select(selected);
    STATLINE2(s);
  };
  if (mode != ui::kBrowseKey) {
    kb.Unbind(term::key::kUp);
    kb.Unbind(term::key::kDown);
    redraw();
    return ui::kBrowseContinue;
  }
  const int key = s.con().last_key();
  if (key == term::key::kF5 || key == term::key::kF6) {
    FINDER(s, 3);
    redraw();
    return ui::kBrowseReread;
  }
  table::WorkArea& pay = s.areas().Current();
  // Typing only searches when there is a current payment; on an empty table the key falls through
  // and the browse continues.
  if (ISDATA(key) && pay.RecCount() > 0 && !pay.Eof()) {
    FINDERX(s);
    redraw();
    return ui::kBrowseReread;
  }
  // Enter closes the browse just like Esc, because nothing is chosen from it.
  if (key == term::key::kEsc || key == term::key::kEnter) return ui::kBrowseClose;
  return ui::kBrowseContinue;
}

void PaymentBrowse(Session& s) {
  VARN_PROC(s, "PAYBROWS");
  term::Console& con = s.con();
  table::WorkAreas& areas = s.areas();
  const term::SavedRegion saved = con.SaveAll();
  const std::string colour = s.UseColour("BLUE");
  con.ClearRect(term::Rect{9, 1, 18, 78});
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ VIEW/BROWSE PAYMENTS ▐"), 8);
  s.UseColour("INVERSE1");
  con.ClearRect(term::Rect{20, 1, 22, 78});
  con.Say(20, 2, "Esc (Exit)   F1 (Help)   Alt F1 (Show Payment Codes)");
  con.Say(22, 2, "Find:   F5 (Payment)   F6 (Member)");

  table::WorkArea& member = *areas.Area(WorkAreaNo::kMembers);
  // The member order is switched to 1 for the browse and restored at the end. This is so the
  // MEMBER relation below seeks the member table in that order.
  const int member_order = member.order();
  member.SetOrder(1);
  const std::string number = member.Eof() ? std::string() : MemberFields(member).member(member);
  areas.Select(WorkAreaNo::kPayments);
  table::WorkArea& pay = areas.Current();
  pay.SetOrder(2);
  // With order 2 the seek lands on this member's first payment. A member table at end of file
  // gives an empty number, which is not sought.
  if (number.empty() || !pay.Seek(number)) {
    s.UseColour("WBLINK");
    con.Say(12, 10, "No Payment Records Found For This Member!");
    TTONE(s, 123, 1);
    con.keyboard().Clear();
    con.WaitKey(3);
  } else {
    // The relation moves the member table with each highlighted payment, so the redraw in DBCHOSE1
    // shows that payment's member.
    areas.SetRelation(1, "MEMBER");
    s.UseColour("WHITE");
    ui::BrowseOptions options;
    options.rect = term::Rect{9, 1, 18, 78};
    options.columns = FieldColumns(areas, WorkAreaNo::kPayments);
    options.heading_separator = term::Utf8ToCp437("─╥─");
    options.column_separator = term::Utf8ToCp437(" ║ ");
    TableRows rows(areas, WorkAreaNo::kPayments);
    ui::Browse browse(con, rows, std::move(options));
    browse.Run([&s](int mode, int column) { return DBCHOSE1(s, mode, column); });
    // The payments area is selected again so its relation is the one cleared.
    areas.Select(WorkAreaNo::kPayments);
    areas.ClearRelations();
  }

  con.Restore(saved);
  con.SetColour(colour);
  areas.Select(WorkAreaNo::kMembers);
  member.SetOrder(member_order);
  // The member table is not moved back: the panel now shows the member of the last highlighted
  // payment.
  F_SHOMEM(s);
}

}  // namespace varn::app
