// Run-time errors shared by every layer.
//
// A run-time error is an exception that carries its kind and arguments. The
// layer that detects the fault throws it; the application's error handler
// decides what happens next (answer with a value, retry, or unwind to the
// main procedure's recovery path). Expected outcomes such as a seek miss or a
// busy lock are never errors: they come back as values.
#ifndef VARN_PLATFORM_SYS_ERROR_H_
#define VARN_PLATFORM_SYS_ERROR_H_

#include <stdexcept>
#include <string>

namespace varn::sys {

/// The kinds the error handler knows.
enum class ErrorKind {
  kExpression,  ///< "type mismatch", "zero divide", "expression error", ...
  kUndefined,   ///< "undefined identifier" (subject = the name)
  kMisc,        ///< "RUN error"
  kOpen,        ///< "open error" (subject = the file name, os_error = errno)
  kDatabase,    ///< "index file corrupted", "lock required", ...
  kPrinter,     ///< printer not ready or failing
  /// The operator gave up waiting for a lock another station holds
  /// (subject = the file). Nothing was written; callers say what was not
  /// done ("... not posted") rather than show the error box.
  kAbandoned,
};

class RunError : public std::runtime_error {
 public:
  /// description: the classic description ("type mismatch", "open error").
  /// operation: the operation model ("%" for remainder, the expression text, ...).
  /// subject: the undefined name or the file name, depending on the kind.
  RunError(ErrorKind kind, std::string description, std::string operation = {},
           std::string subject = {}, int os_error = 0)
      : std::runtime_error(description),
        kind_(kind),
        description_(std::move(description)),
        operation_(std::move(operation)),
        subject_(std::move(subject)),
        os_error_(os_error) {}

  ErrorKind kind() const { return kind_; }
  const std::string& description() const { return description_; }
  const std::string& operation() const { return operation_; }
  const std::string& subject() const { return subject_; }
  int os_error() const { return os_error_; }

 private:
  ErrorKind kind_;
  std::string description_;
  std::string operation_;
  std::string subject_;
  int os_error_;
};

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_ERROR_H_
