// The ageing report: who owes dues, and how much is past due, by payment
// method and next due date. Its dues option and screen are shared with the
// receipts statements for all members.
#ifndef VARN_APP_REPORTS_AGEING_H_
#define VARN_APP_REPORTS_AGEING_H_

#include <cstdint>
#include <string>
#include <vector>

#include "app/base/session.h"
#include "app/reports/report_kit.h"

namespace varn::app {

/// The periods of payment methods 6-8 in days (D_DAY6..D_DAY8).
struct CustomPeriods {
  double day6 = 0, day7 = 0, day8 = 0;
};
CustomPeriods ReadCustomPeriods(Session& s);

/// The amount past due of a member paying `dues` by `method` whose next due
/// date is `next_due`, on `today`: one period's dues from the due date on,
/// one more for each further full period. Nothing is due on call (method
/// 0), for an unknown method, before the due date or without a due date.
/// A stored period below 1 day counts as 1.
double FPASTDUE(int method, double dues, int32_t next_due, int32_t today,
                const CustomPeriods& periods);

/// The dues option: 1 past due only, 2 due within 30 days or past due, 3 all.
enum class DuesOption { kPastdue = 1, kDue = 2, kAll = 3 };

/// Whether the dues option keeps a member. Options 1 and 2 leave out members
/// without dues and members without a due date.
bool DuesOptionKeeps(DuesOption option, double dues, int32_t next_due, int32_t today);
/// "Pastdue Only", "Due and Pastdue Only" or "".
std::string DuesOptionText(DuesOption option);

/// "Select Dues Option ->" at (row, 3), the list from column 25 with the
/// highlight on "All Members"; the choice then stands alone. False on Esc or
/// "Exit".
bool AskDuesOption(Session& s, int row, DuesOption* option);

/// The screen of the ageing report and the statements: rows 1-24 in BLUE,
/// a double frame over rows 1-23 with a separator across `separator_row`,
/// the help line, the banner at `banner_col` and the description in CYAN.
void DrawDuesReportScreen(Session& s, int separator_row, const std::string& banner, int banner_col,
                          const std::vector<std::string>& description);
/// "Esc (Abort)" on row 24, once the tables are open.
void ShowAbortLine(Session& s);
/// `text` on row 24 in RBLINK, the cursor hidden.
void ShowStandby(Session& s, const std::string& text);

void AGEING(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_AGEING_H_
