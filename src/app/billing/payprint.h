// The receipt of a payment.
#ifndef VARN_APP_BILLING_PAYPRINT_H_
#define VARN_APP_BILLING_PAYPRINT_H_

#include "app/base/session.h"

namespace varn::app {

/// Prints the receipt of the payments table's current record.
void PAYPRINT(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_BILLING_PAYPRINT_H_
