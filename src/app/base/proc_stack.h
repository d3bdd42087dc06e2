// The stack of running procedures.
//
// Every procedure of the application registers its stored name while it
// runs. The error handler's message ("Proc X line N") and the context help
// key (the procedure that was waiting for input) are read from here.
#ifndef VARN_APP_BASE_PROC_STACK_H_
#define VARN_APP_BASE_PROC_STACK_H_

#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace varn::app {

class ProcStack {
 public:
  struct Frame {
    std::string name;
    int line = 0;
  };

  void Push(std::string name, int line) {
    // A new call means any earlier error has been dealt with.
    error_frame_.reset();
    frames_.push_back(Frame{std::move(name), line});
  }
  void Pop() {
    if (!frames_.empty()) frames_.pop_back();
  }
  /// The innermost running procedure; an empty frame when none runs.
  Frame Top() const { return frames_.empty() ? Frame{} : frames_.back(); }
  /// Records the line the innermost procedure has reached.
  void SetLine(int line) {
    if (!frames_.empty()) frames_.back().line = line;
  }
  size_t depth() const { return frames_.size(); }
  /// Drops frames above `depth` (after an unwinding error).
  void Truncate(size_t depth) {
    if (frames_.size() > depth) frames_.resize(depth);
  }

  /// Called as a frame is left by an exception: the first frame left is
  /// where the error arose, and it is gone from the stack by the time the
  /// error reaches the handler, so it is kept here.
  void NoteUnwinding() {
    if (!error_frame_ && !frames_.empty()) error_frame_ = frames_.back();
  }
  /// Where the error being handled arose: the innermost frame an exception
  /// left since the last call (or Top() when none was left). Clears it.
  Frame TakeErrorFrame() {
    Frame f = error_frame_ ? *error_frame_ : Top();
    error_frame_.reset();
    return f;
  }

 private:
  std::vector<Frame> frames_;
  std::optional<Frame> error_frame_;
};

/// Registers a procedure for as long as the scope lives.
class ProcScope {
 public:
  ProcScope(ProcStack& stack, std::string name, int line = 0)
      : stack_(stack), exceptions_(std::uncaught_exceptions()) {
    stack_.Push(std::move(name), line);
  }
  ~ProcScope() {
    if (std::uncaught_exceptions() > exceptions_) stack_.NoteUnwinding();
    stack_.Pop();
  }
  ProcScope(const ProcScope&) = delete;
  ProcScope& operator=(const ProcScope&) = delete;

 private:
  ProcStack& stack_;
  int exceptions_;
};

}  // namespace varn::app

/// Registers the enclosing function under its stored name, with the line.
#define VARN_PROC(session, name) \
  ::varn::app::ProcScope varn_proc_scope_((session).procs(), name, __LINE__)

#endif  // VARN_APP_BASE_PROC_STACK_H_
