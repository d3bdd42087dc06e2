// Payments of the member on screen: posting (the payment record and the
// member's balance, history and due dates, as one change) and the key
// procedure of the payment browse.
#ifndef VARN_APP_MEMBERS_PAYMENTS_H_
#define VARN_APP_MEMBERS_PAYMENTS_H_

#include <string>

#include "app/base/session.h"

namespace varn::app {

struct PaymentInput {
  double amount = 0;
  std::string check, type, cls, group;
};

/// Posts a payment for the current member (work area 1) into the payments
/// table (work area 3). `settles_due_date`: the amount is the proposed one,
/// so the next due date moves on by the member's payment method.
///
/// The member's record is locked first and held until the end; the payment
/// is numbered one above the highest number while the payments table's file
/// lock is held for its append, so two stations never issue one number;
/// the member changes only once the payment record is written. Returns
/// false, with the reason on row 24, when nothing was written. The new
/// payment stays current in work area 3; work area 1 is selected after.
bool PostPayment(Session& s, const PaymentInput& payment, bool settles_due_date);

/// The amount proposed for the current member: the lesser of dues and
/// balance.
double ProposedPayment(Session& s);

/// Key procedure of the payment browse (browse protocol: 0 close,
/// 1 continue, 2 re-read).
int DBCHOSE1(Session& s, int mode, int column);

}  // namespace varn::app

#endif  // VARN_APP_MEMBERS_PAYMENTS_H_
