// The stack of running procedures.
//
// Every procedure of the application registers its stored name while it
// runs. The error handler's message ("Proc X line N") and the context help
// key (the procedure that was waiting for input) are read from here.
#ifndef VARN_APP_SHELL_PROC_STACK_H_
#define VARN_APP_SHELL_PROC_STACK_H_

#include <string>
#include <vector>

namespace varn::app {

class ProcStack {
 public:
  struct Frame {
    std::string name;
    int line = 0;
  };

  void Push(std::string name, int line) { frames_.push_back(Frame{std::move(name), line}); }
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

 private:
  std::vector<Frame> frames_;
};

/// Registers a procedure for as long as the scope lives.
class ProcScope {
 public:
  ProcScope(ProcStack& stack, std::string name, int line = 0) : stack_(stack) {
    stack_.Push(std::move(name), line);
  }
  ~ProcScope() { stack_.Pop(); }
  ProcScope(const ProcScope&) = delete;
  ProcScope& operator=(const ProcScope&) = delete;

 private:
  ProcStack& stack_;
};

}  // namespace varn::app

/// Registers the enclosing function under its stored name, with the line.
#define VARN_PROC(session, name) ::varn::app::ProcScope varn_proc_scope_((session).procs(), name, __LINE__)

#endif  // VARN_APP_SHELL_PROC_STACK_H_
