// The small screen pieces of the report menu's dialogs: block-letter
// banners, the progress glass, the group and member valid-checks and the
// member information panel.
#ifndef VARN_APP_REPORTS_REPORT_SCREEN_H_
#define VARN_APP_REPORTS_REPORT_SCREEN_H_

#include <string_view>

#include "app/base/session.h"

namespace varn::app {

/// `text` in block letters five rows high from (row, col), in the current
/// colour. Letters, digits, '#', '.', '-' and blanks; others show blank.
void DrawBanner(Session& s, int row, int col, std::string_view text);
/// The width DrawBanner gives `text`.
int BannerWidth(std::string_view text);

/// Draws the empty glass: columns 56-74, rows 1-20, upper bulb full.
void FHGLASS3(Session& s);
/// The glass after `count` of `total` records: H = count / total * 5.1,
/// clamped to 0..5 (0 for an empty table).
void FHGLASS3(Session& s, double count, double total);
/// The glass level FHGLASS3 shows for count of total.
int GlassLevel(double count, double total);

/// Seeks `code` in the selected table's order; tones 66 Hz found, 2222 Hz not.
bool OKGROUP(Session& s, std::string_view code);
/// Seeks `member` in the selected table's order, leaving the pointer on it;
/// tones 66 Hz (half a tick) found, 2323 Hz (2 ticks) not.
bool FOKMEM1(Session& s, std::string_view member);
/// Registers OKGROUP and FOKMEM1 with the expression language, for validity
/// texts.
void RegisterReportFunctions(Session& s);

/// The member information panel, rows 1-8, for the member under alias A.
void F_INFO(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_REPORT_SCREEN_H_
