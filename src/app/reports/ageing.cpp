/*
 * Prints the ageing report of members' dues. DrawDuesReportScreen paints the screen and reloads
 * the settings. AGEING then asks for the sort order, the group, type and class filters, the dues
 * option, lines per page and the output, and runs the report over the members table. Each member
 * that DuesOptionKeeps keeps gets a past-due amount from FPASTDUE, is laid out in a 128-column
 * DetailLine and adds to a running total. PrintSummary prints that total with the legend of
 * payment methods after the listing. AGEING closes all work areas at the end, whether or not the
 * questions were answered.
 */
#include "app/reports/ageing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/billing/print_blocks.h"
#include "app/data/record_fields.h"
#include "app/reports/report_screen.h"
#include "app/reports/report_values.h"
#include "platform/expr/number_text.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

// Days per period of methods 1-5; 6-8 come from the settings.
constexpr double kFixedPeriods[] = {30, 60, 91, 182, 365};

// Method 0 is on call. Methods 1 to 5 name a fixed interval and show that method's day variable.
// Methods 6 to 8 show their variable as a count of days. kText is indexed by method - 1, so only
// methods 1 to 5 reach it.
std::string Legend(Session& s, int method) {
  static const char* const kText[] = {"Each Month", "Every 2 Months", "Every 3 Months (Quarterly)",
                                      "Every 6 Months (Semi-annually)", "Every Year (Annually)"};
  const std::string lead = "  " + std::to_string(method) + "       ";
  if (method == 0) return lead + "On Call... (Due Dates Not Used!)";
  const std::string days = NumberText(s.vars().Find(var::D_DAYn(method).name()));
  if (method <= 5) return lead + kText[method - 1] + " at a Specified Day (" + days + ")";
  return lead + "Every " + days + " Number of Days";
}

// Printed after the listing and ended with Eject, so it comes on its own page. The total is the
// sum of the rounded amounts on the printed lines, shown with thousands separators.
void PrintSummary(Session& s, ReportJob& job, double total) {
  job.At(10, 5, "ACCOUNTS RECEIVABLE - PAST DUE SUMMARY");
  job.At(0, 65, "Date: " + sys::ToMdy(s.Today()));
  job.At(3, 5,
         "Total Past Due Amount: $" +
             ALLTRIM(expr::Transform(expr::Value::Number(total, 2), "999,999,999.99")));
  job.At(1, 5, "                       ***************");
  job.At(3, 5, "Payment Codes");
  job.At(2, 5, "Pay");
  job.At(1, 5, "Method    Description");
  job.At(1, 5, "------    --------------------------------------------------");
  for (int method = 0; method <= 8; ++method) job.At(1, 5, Legend(s, method));
  job.Eject();
}

// The detail line is put together in one buffer and placed at once: the
// same bytes as placing column after column (the head would move across
// with blanks), without a printer call per column on a long run.
class DetailLine {
 public:
  // Starts each line as 128 blanks so every Put lands inside the buffer and unfilled columns print
  // as blanks.
  void Clear() { text_.assign(kWidth, ' '); }
  /// `value` from column `col` (1 is the first column of the line).
  void Put(int col, std::string_view value) {
    // The value is cut so nothing passes column 128. For example, a 10-character amount put at
    // column 119 fills columns 119 to 128 exactly. `col` must not exceed 129.
    const size_t at = static_cast<size_t>(col - 1);
    text_.replace(at, std::min(value.size(), kWidth - at), value.substr(0, kWidth - at));
  }
  const std::string& text() const { return text_; }

 private:
  static constexpr size_t kWidth = 128;  // columns 1 to 128
  std::string text_;
};

// A character field as stored, cut to `width`.
std::string_view Stored(const table::WorkArea& t, const TextField& field, size_t width) {
  // A field the table lacks gives an empty text, so its columns stay blank.
  return field.found() ? t.Raw(field.index()).substr(0, width) : std::string_view();
}

// The pictures are parsed once and shared by every detail line.
const expr::Picture kMethodPicture = expr::ParsePicture("9");
const expr::Picture kAgePicture = expr::ParsePicture("9999");
const expr::Picture kAmountPicture = expr::ParsePicture("9999999.99");

// TRANSFORM with a numeric picture of digit positions: STR in the
// picture's width and decimals while the number fits; the picture itself
// shows what does not fit.
const std::string& Shown(double number, int decimals, const expr::Picture& picture,
                         std::string* out) {
  // The output buffer is reused across calls, so the returned text is valid only until the next
  // call. Put copies it at once. An age of 12345 overflows the four-digit width, gives stars, and
  // is then formatted by the picture instead.
  expr::FormatStr(number, static_cast<int>(picture.mask.size()), decimals, out);
  if (out->find('*') != std::string::npos) {
    expr::Transform(expr::Value::Number(number, decimals), picture, out);
  }
  return *out;
}

// Heading columns line up with the Put positions in AGEING: Member at 1, Name at 14, Group at 45,
// and so on up to Pastdue at 119.
constexpr char kColumns[] =
    "Member       Name                           Group    Type     Class    #  Age LastDate "
    "NextDate       Dues    Balance    Pastdue";
constexpr char kDashes[] =
    "------------ ------------------------------ -------- -------- -------- - ---- -------- "
    "-------- ---------- ---------- ----------";

}  // namespace

// Day counts for methods 6, 7 and 8, read from the settings variables.
CustomPeriods ReadCustomPeriods(Session& s) {
  return CustomPeriods{var::D_DAY6(s), var::D_DAY7(s), var::D_DAY8(s)};
}

// Charges the dues once for the due date itself and once more for each full period elapsed since
// then. For example, method 1 (30 days) with dues 50 and a due date 40 days ago gives floor(40/30)
// = 1, so 50 × 2 = 100. A due date of today gives 50. A period below one day, or not a number, is
// taken as 1, which keeps the division finite.
double FPASTDUE(int method, double dues, int32_t next_due, int32_t today,
                const CustomPeriods& periods) {
  // An empty due date is not a date long past: nothing is scheduled.
  if (next_due == 0 || next_due > today || method < 1 || method > 8) return 0;
  double period = method <= 5   ? kFixedPeriods[method - 1]
                  : method == 6 ? periods.day6
                  : method == 7 ? periods.day7
                                : periods.day8;
  // The periods come from a settings file other tools write too.
  if (!(period >= 1)) period = 1;
  return dues * (1 + std::floor(static_cast<double>(today - next_due) / period));
}

// kAll keeps every member. The other options drop members with no dues or no due date. kPastdue
// keeps due dates up to today, and kDue also those up to 30 days ahead: today + 30 is kept and
// today + 31 is not.
bool DuesOptionKeeps(DuesOption option, double dues, int32_t next_due, int32_t today) {
  if (option == DuesOption::kAll) return true;
  if (dues == 0 || next_due == 0) return false;
  return next_due <= today + (option == DuesOption::kDue ? 30 : 0);
}

// kAll gives an empty text, so the options line shows no dues part.
std::string DuesOptionText(DuesOption option) {
  switch (option) {
    case DuesOption::kPastdue:
      return "Pastdue Only";
    case DuesOption::kDue:
      return "Due and Pastdue Only";
    case DuesOption::kAll:
      break;
  }
  return {};
}

// Choices 1 to 3 map straight onto DuesOption, which needs kPastdue, kDue and kAll to hold 1, 2
// and 3 in list order. A choice of 0 or 4 (Exit) answers false and leaves *option unchanged. The
// list opens on All Members.
bool AskDuesOption(Session& s, int row, DuesOption* option) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.Say(row, 3, "Select Dues Option ->");
  ui::PickListOptions list;
  list.rect = term::Rect{row, 25, row + 4, 60};
  list.entries = {"Pastdue", "Due (Includes Pastdue)", "All Members", "Exit"};
  list.start = 3;
  const int choice = ui::PickList(con, list);
  if (choice == 0 || choice == 4) return false;
  // The list is replaced by the chosen entry's text, so the answer stays visible while the next
  // question is asked.
  con.ClearRect(list.rect);
  con.Say(row, 25, list.entries[choice - 1]);
  *option = static_cast<DuesOption>(choice);
  return true;
}

void DrawDuesReportScreen(Session& s, int separator_row, const std::string& banner, int banner_col,
                          const std::vector<std::string>& description) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kDouble);
  std::string rule;
  // 78 rule characters plus the two junctions fill columns 0 to 79 across the double frame.
  for (int i = 0; i < 78; ++i) rule += "─";
  con.Say(separator_row, 0, term::Utf8ToCp437("╟" + rule + "╢"));
  s.UseColour("INVERSE1");
  con.Say(24, 0, "Esc (Exit/Abort)   F1 (Help)");
  // Another station may have changed the settings since the menu read them;
  // a settings file that cannot be read leaves them as they are.
  const std::string settings = DataSettingsFile(s);
  if (sys::FileExists(settings)) {
    try {
      LoadVars(s, settings);
    } catch (const sys::RunError&) {
    }
  }
  // BLUE is left set at the end for the questions that follow.
  s.UseColour("MAGENTA");
  DrawBanner(s, 2, banner_col, banner);
  s.UseColour("CYAN");
  for (size_t i = 0; i < description.size(); ++i) {
    con.Say(7 + static_cast<int>(i), 3, description[i]);
  }
  s.UseColour("BLUE");
}

// Replaces the key line with Abort only, for the question phase, and leaves BLUE set.
void ShowAbortLine(Session& s) {
  s.UseColour("BLUE");
  ClearMessageRow(s);
  s.UseColour("INVERSE1");
  s.con().Say(24, 0, "Esc (Abort)");
  s.UseColour("BLUE");
}

// Hides the cursor and leaves RBLINK set, so callers set their own colour before writing more.
void ShowStandby(Session& s, const std::string& text) {
  s.con().ShowCursor(false);
  s.UseColour("BLUE");
  ClearMessageRow(s);
  s.UseColour("RBLINK");
  s.con().Say(24, 2, text);
}

void AGEING(Session& s) {
  VARN_PROC(s, "AGEING");
  DrawDuesReportScreen(s, 9, "AGEING", 12,
                       {"This reports dues/donation status based on the DUES, BALANCE, and",
                        "payment schedule for each member."});
  ShowStandby(s, "Standby while I open the members database & set the indexes...");
  ReportOptions o;
  DuesOption dues = DuesOption::kAll;
  // The && chain stops at the first question declined, or at once if the members table cannot be
  // opened. Nothing is printed in either case.
  auto ask = [&] {
    if (!OpenMembersForReport(s)) return false;
    ShowAbortLine(s);
    return AskSortOrder(s, 11, &o) &&
           AskCodeFilter(s, 13, 27, "Group", var::D_GROUP.name(), &o.group) &&
           AskCodeFilter(s, 14, 26, "Type", var::D_TYPE.name(), &o.type) &&
           AskCodeFilter(s, 15, 27, "Class", var::D_CLASS.name(), &o.cls) &&
           AskDuesOption(s, 17, &dues) && AskLinesPerPage(s, 19) &&
           AskOutput(s, 21, 28, 22, "AGEING.TXT", 70, 35, &o);
  };
  if (ask()) {
    ShowStandby(s, "Standby, While I Print This Ageing Report...       Esc (Exit)");
    ReportLayout l;
    l.printed_title = "AGEING REPORT";
    l.width = 129;
    l.right_col = 116;
    l.heading_lines = 10;
    l.start_lines = 99999;
    const int32_t today = s.Today();
    const CustomPeriods periods = ReadCustomPeriods(s);
    // Field positions are resolved once before the listing and reused for every record.
    const MemberFields f(*s.areas().Area(WorkAreaNo::kMembers), Need::kPresent);
    const std::string options_line = OptionsLine(o) + "   " + DuesOptionText(dues) + "   " +
                                     GroupText(o) + "   " + TypeText(o) + "   " + ClassText(o);
    // The summary adds up what the listing shows, so the two agree.
    double total = 0;
    ReportBody b;
    b.heading = [&options_line](ReportJob& job) {
      job.At(1, 1, options_line);
      job.At(2, 1, kColumns);
      job.At(1, 1, kDashes);
    };
    DetailLine line;
    std::string scratch;
    // Captures total, line, scratch, f and the options by reference, so all must stay alive
    // through RunReport. Returns 0 for a member the dues option drops and 1 after printing one
    // line.
    b.record = [&](ReportJob& job, const table::WorkArea& t) {
      const double member_dues = f.dues(t);
      const int32_t next = f.nextdate(t);
      if (!DuesOptionKeeps(dues, member_dues, next, today)) return 0;
      const double method = f.pmethod(t);
      // Rounded to cents before it is added, so the summary total equals the sum of the printed
      // amounts.
      const double past = expr::RoundHalfAway(
          FPASTDUE(static_cast<int>(method), member_dues, next, today, periods), 2);
      total += past;
      line.Clear();
      line.Put(1, Stored(t, f.member, 12));
      line.Put(14, Stored(t, f.name, 30));
      line.Put(45, Stored(t, f.group, 8));
      line.Put(54, Stored(t, f.type, 8));
      line.Put(63, Stored(t, f.cls, 8));
      line.Put(72, Shown(method, 0, kMethodPicture, &scratch));
      // The age is printed only when there is a due date. A due date ahead of today, which kDue
      // and kAll can keep, prints a negative age.
      if (next != 0) {
        line.Put(74, Shown(today - next, 0, kAgePicture, &scratch));
      }
      line.Put(79, sys::ToMdy(f.lastdate(t)));
      line.Put(88, sys::ToMdy(next));
      line.Put(97, Shown(member_dues, 2, kAmountPicture, &scratch));
      line.Put(108, Shown(f.balance(t), 2, kAmountPicture, &scratch));
      line.Put(119, Shown(past, 2, kAmountPicture, &scratch));
      job.At(1, 1, line.text());
      return 1;
    };
    // The job is created only after every answer, and the summary goes to the same job after the
    // listing, before Finish.
    ReportJob job(s, o, l.width);
    RunReport(s, job, l, o, b);
    PrintSummary(s, job, total);
    job.Finish();
  }
  // Runs on both paths, so the members table opened for the questions is closed even when the
  // report was abandoned.
  s.areas().CloseAll();
  s.UseColour("WHITE");
}

}  // namespace varn::app
