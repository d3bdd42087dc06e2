// Invoices for one member: the counter in invoice.cfg and the printed page.
#ifndef VARN_APP_BILLING_INVOICE_H_
#define VARN_APP_BILLING_INVOICE_H_

#include <cstdint>
#include <string>

#include "app/base/session.h"

namespace varn::app {

/// Seconds a station waits for another station's use of the invoice
/// counter before giving up.
inline constexpr double kCounterWaitSeconds = 10;

/// Prints the invoice page D_ICOPIES times on LPT + D_IPORT for the member
/// under alias A.
void PrintInvoice(Session& s, int64_t number, double amount, const std::string& desc);

/// Appends the invoice record in work area 5 under the next number of
/// invoice.cfg. The counter is read, raised and written while this station
/// holds the counter lock, and only once the blank record is in, so two
/// stations never issue one number and a refused append consumes none.
/// Returns the number, or 0 (with the reason on row 24) when nothing was
/// stored.
int64_t StoreInvoice(Session& s, double amount, const std::string& desc,
                     double wait_seconds = kCounterWaitSeconds);

/// Alt-B/Alt-I: enters and prints an invoice for the current member (the
/// tables FOPENDB opened); `reprint` prints the current invoice record again.
void INVOICE(Session& s, bool reprint = false);

}  // namespace varn::app

#endif  // VARN_APP_BILLING_INVOICE_H_
