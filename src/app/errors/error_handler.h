// The run-time error handler: shows, logs and explains an error, answers a
// zero divide quietly, offers the printer-error choices, and tells the
// caller to unwind to the recovery path.
//
// The error log VARNERR.TXT (current directory) gets one line per error:
//   "Date: MM/DD/YY Time: HH:MM:SS ** Error: <message>" CR LF
// and is started anew when it has grown beyond kErrorLogLimit bytes.
#ifndef VARN_APP_ERRORS_ERROR_HANDLER_H_
#define VARN_APP_ERRORS_ERROR_HANDLER_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/base/end_program.h"
#include "app/base/proc_stack.h"
#include "app/base/session.h"
#include "platform/print/printer.h"
#include "platform/sys/error.h"

namespace varn::app {

/// Thrown to unwind every running procedure to the main procedure's
/// recovery path, after the error has been shown and logged.
struct UnwindToRecovery {};

inline constexpr const char* kErrorLog = "VARNERR.TXT";
/// A log larger than this is erased before the next line is added.
inline constexpr int64_t kErrorLogLimit = 32000;

/// Shows, logs and explains `error` raised in the innermost procedure of
/// the session's stack, then throws UnwindToRecovery. An error raised while
/// this runs ends the program ("multiple errors", EndProgram).
[[noreturn]] void HandleRunError(Session& s, const sys::RunError& error);

/// "Proc X line N, description" with the undefined name, or the file name
/// and the system's error number, as the kind asks.
std::string ErrorMessage(const ProcStack::Frame& where, const sys::RunError& error);

/// The box, the tones, the log line, the explanation page; then unwinds.
[[noreturn]] void SHOW_ERR(Session& s, const std::string& message);

/// The explanation page chosen by the first matching text in the message
/// (lower case): rows and lines; empty when none applies.
std::vector<std::pair<int, std::string>> ExplanationPage(std::string_view message);

/// The printer-error line: I, R, B, F or Q (B unwinds, Q ends the program).
print::PrinterAnswer PRINT_ERRO(Session& s, const print::PrinterFault& fault);

/// Writes "out of memory" on the screen and gives the EndProgram to throw.
EndProgram OutOfMemory(Session& s);

/// Installs the zero-divide answer (0 for a quotient, the dividend for a
/// remainder) and PRINT_ERRO as the printer's fault handler.
void InstallErrorHandlers(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_ERRORS_ERROR_HANDLER_H_
