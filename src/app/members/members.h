// Member maintenance: the member browse and panel with every member key,
// lookups, and the due-date schedule.
#ifndef VARN_APP_MEMBERS_MEMBERS_H_
#define VARN_APP_MEMBERS_MEMBERS_H_

#include <cstdint>
#include <string>

#include "app/shell/session.h"

namespace varn::app {

/// Entry from the main menu; returns when the operator leaves the browse.
void MEMBERS(Session& s);
/// Draws the member panel (the frame too when `frame`).
void F_SHOMEM(Session& s, bool frame = false);
/// Full-screen editor of the current record of the current table.
void FEMPEDIT(Session& s);
/// Search after a function key (order = |last key| - offset); returns 2, or 1.
int FINDER(Session& s, int offset);
/// Type-ahead search in the current order; returns 2, or 1.
int FINDERX(Session& s);
/// The next due date after `date` by the current member's PMETHOD.
int32_t F_NEXT(Session& s, int32_t date);
/// The payment-codes window (Alt-F1).
void F_SHOPC(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_MEMBERS_MEMBERS_H_
