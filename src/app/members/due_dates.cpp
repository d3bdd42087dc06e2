// Due dates: the next due date by a member's payment method, and the window
// that lists the methods with the days set for them.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/data/record_fields.h"
#include "app/members/members.h"
#include "app/records/screen_bits.h"
#include "platform/sys/date.h"

namespace varn::app {

namespace ms = member_screen;

namespace {

// Months each monthly method steps; method 5 keeps the month and steps the year.
constexpr int kMonthStep[] = {0, 1, 2, 3, 6, 0};

int DaySetting(Session& s, int method) { return static_cast<int>(var::D_DAYn(method)(s)); }

std::string Digits(double n) { return std::to_string(static_cast<long long>(std::llround(n))); }

}  // namespace

int32_t F_NEXT(Session& s, int32_t date) {
  VARN_PROC(s, "F_NEXT");
  int method = 0;
  if (table::WorkArea* a = s.areas().Area(WorkAreaNo::kMembers)) {
    method = static_cast<int>(MemberFields(*a, Need::kPresent).pmethod(*a));
  }
  if (method < 1) return s.Today();
  // An empty date has no month to count from; count from today instead of
  // producing a date in year zero.
  if (date == 0) date = s.Today();
  if (method >= 6) {
    const int days = DaySetting(s, std::min(method, 8));
    return date + days;
  }
  const sys::Ymd from = sys::FromDayNumber(date);
  int month = from.month + kMonthStep[method];
  int year = from.year + (method == 5 ? 1 : 0);
  if (month > 12) {
    month -= 12;
    ++year;
  }
  const int last = sys::DaysInMonth(year, month);
  const int day = std::clamp(DaySetting(s, method), 1, last);
  return sys::DayNumber(year, month, day);
}

void F_SHOPC(Session& s) {
  VARN_PROC(s, "F_SHOPC");
  term::Console& con = s.con();
  const term::Rect box{1, 13, 16, 77};
  // Opened from inside a form: the field's cursor must come back with it.
  const int cursor_row = con.row(), cursor_col = con.col();
  const bool cursor_shown = con.cursor_visible();
  const term::SavedRegion saved = con.Save(box);
  const std::string old_colour = s.UseColour("BLUE");
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kDouble);
  ms::SayIn(s, "INVERSE2", 2, 14,
            "       VARN Membership Payment (Dues) Codes                    ");
  ms::SayIn(s, "GREEN", 3, 14, "Pay");
  ms::SayIn(s, "GREEN", 4, 14, "Code   Description");
  s.UseColour("YELLOW");
  con.Say(5, 14, std::string(4, '\xC4') + "   " + std::string(56, '\xC4'));
  const std::string lines[] = {
      " 0     On Call... (Due Dates Not Used!)",
      " 1     Each Month at a Specified Day (" + Digits(var::D_DAY1(s)) + ")",
      " 2     Every 2 Months at a Specified Day (" + Digits(var::D_DAY2(s)) + ")",
      " 3     Every 3 Months (Quarterly) at a Specified Day (" + Digits(var::D_DAY3(s)) + ")",
      " 4     Every 6 Months (Semi-annually) at a Specified Day (" + Digits(var::D_DAY4(s)) + ")",
      " 5     Every Year (Annually) at a Specified Day (" + Digits(var::D_DAY5(s)) + ")",
      " 6     Every " + Digits(var::D_DAY6(s)) + " Number of Days",
      " 7     Every " + Digits(var::D_DAY7(s)) + " Number of Days",
      " 8     Every " + Digits(var::D_DAY8(s)) + " Number of Days",
  };
  for (int i = 0; i < 9; ++i) {
    s.UseColour("CYAN");
    con.Say(6 + i, 14, lines[i]);
    s.UseColour("WHITE");
    con.Say(6 + i, 14, lines[i].substr(0, 2));
  }
  ms::SayIn(s, "RBLINK", 15, 14, "       Press Any Key To Continue...");
  con.WaitKey(15);
  con.Restore(saved);
  s.UseColour(old_colour);
  con.SetCursor(cursor_row, cursor_col);
  con.ShowCursor(cursor_shown);
}

}  // namespace varn::app
