// Placeholder until the error handler lands.
#include "app/errors/error_handler.h"

namespace varn::app {

void HandleRunError(Session&, const sys::RunError&) { throw UnwindToRecovery{}; }
void InstallErrorHandlers(Session&) {}

}  // namespace varn::app
