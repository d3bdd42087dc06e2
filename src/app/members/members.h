// Member maintenance: the member browse and panel with every member key,
// lookups, and the due-date schedule.
//
// The member screen works on the tables FOPENDB opens in their fixed work
// areas (1 members, 2 notes, 3 payments, 4 customers, 5 invoices) and
// leaves the member table selected whenever one of its procedures returns.
#ifndef VARN_APP_MEMBERS_MEMBERS_H_
#define VARN_APP_MEMBERS_MEMBERS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/base/session.h"
#include "platform/expr/value.h"

namespace varn::app {

/// Entry from the main menu; returns when the operator leaves the browse.
/// Returns at once when FOPENDB could not open the tables.
void MEMBERS(Session& s);
/// The member browse over tables already open (what MEMBERS runs after
/// FOPENDB): panel, Alt-F1 binding, browse until Esc.
void MemberBrowse(Session& s);
/// The member browse's key procedure: status 0..4, answers 0 (close),
/// 1 (continue) or 2 (re-read the rows).
int FMEMBERS(Session& s, int mode, int column);

/// Draws the member panel (the frame too when `frame`).
void F_SHOMEM(Session& s, bool frame = false);

/// True when no member has this number (a seek in the member table's
/// current order, which is member-number order when it is asked). Moves the
/// member table's record pointer.
bool FOKMEM(Session& s, const std::string& number);
/// Ctrl-N: asks a new member number and adds the member; the new record
/// stays current. Returns the browse answer (2).
int AddMember(Session& s);
/// Enter/F2: the full-screen edit of the current member; returns 2.
int EditMember(Session& s);
/// Ctrl-U: sets or removes the deletion mark of the current member.
void ToggleMemberDeleted(Session& s);
/// Alt-M: copies the current member into the customer table and gives the
/// member the new customer number.
void CopyMemberToCustomer(Session& s);

/// The next due date after `date` by the current member's PMETHOD.
int32_t F_NEXT(Session& s, int32_t date);
/// The payment-codes window (Alt-F1).
void F_SHOPC(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_MEMBERS_MEMBERS_H_
