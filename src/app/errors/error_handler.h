// The run-time error handler: shows, logs and explains an error, answers a
// zero divide quietly, offers the printer-error choices, and tells the
// caller to unwind to the recovery path.
#ifndef VARN_APP_ERRORS_ERROR_HANDLER_H_
#define VARN_APP_ERRORS_ERROR_HANDLER_H_

#include "app/shell/session.h"
#include "platform/sys/error.h"

namespace varn::app {

/// Thrown to unwind every running procedure to the main procedure's
/// recovery path, after the error has been shown and logged.
struct UnwindToRecovery {};

/// Shows, logs and explains `error` raised in the innermost procedure of
/// the session's stack, then throws UnwindToRecovery.
[[noreturn]] void HandleRunError(Session& s, const sys::RunError& error);

/// Installs the zero-divide answer and the printer-fault handler.
void InstallErrorHandlers(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_ERRORS_ERROR_HANDLER_H_
