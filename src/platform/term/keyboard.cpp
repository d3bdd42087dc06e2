#include "platform/term/keyboard.h"

#include "platform/term/backend.h"

namespace varn::term {

bool Keyboard::Push(int key) {
  if (queue_.size() >= capacity_) return false;
  queue_.push_back(key);
  return true;
}

void Keyboard::PushText(std::string_view text) {
  for (unsigned char c : text) Push(c);
}

int Keyboard::Poll() {
  if (queue_.empty()) {
    int k = backend_.ReadKey(0.0);
    if (k != 0) Push(k);
  }
  if (queue_.empty()) return 0;
  int k = queue_.front();
  queue_.pop_front();
  last_key_ = k;
  return k;
}

int Keyboard::ReadAhead(double seconds) {
  if (before_wait_) before_wait_();
  const int k = backend_.ReadKey(seconds);
  if (k == 0 || RunBinding(k)) return 0;
  return Push(k) ? k : 0;
}

WaitContext Keyboard::CurrentContext() const {
  WaitContext c;
  if (!wait_names_.empty() && !wait_names_.back().empty()) {
    c.procedure = wait_names_.back();
  } else if (procedure_provider_) {
    c.procedure = procedure_provider_();
  }
  c.variable = reading_variable_;
  return c;
}

bool Keyboard::RunBinding(int key) {
  auto it = bindings_.find(key);
  if (it == bindings_.end()) return false;
  // Copy: the procedure may rebind or unbind its own key while it runs.
  KeyBinding binding = it->second;
  WaitContext context = CurrentContext();
  // A binding running inside a wait of another binding keeps its own request
  // to end a wait apart from the outer one's.
  const bool outer_end_wait = end_wait_;
  end_wait_ = false;
  ++binding_depth_;
  try {
    binding(context);
  } catch (...) {
    --binding_depth_;
    end_wait_ = outer_end_wait;
    throw;
  }
  --binding_depth_;
  binding_ended_wait_ = end_wait_;
  end_wait_ = outer_end_wait;
  return true;
}

int Keyboard::Wait(double seconds) {
  const double deadline = seconds > 0 ? backend_.Now() + seconds : 0;
  for (;;) {
    int k = 0;
    if (!queue_.empty()) {
      k = queue_.front();
      queue_.pop_front();
    } else {
      if (before_wait_) before_wait_();
      double left = -1;
      if (seconds > 0) {
        left = deadline - backend_.Now();
        if (left <= 0) {
          last_key_ = 0;
          return 0;
        }
      }
      k = backend_.ReadKey(left);
      if (k == 0) {
        // A backend key of its own (a mouse event) may have filled the queue.
        if (!queue_.empty()) continue;
        if (seconds > 0 && backend_.Now() < deadline) continue;
        last_key_ = 0;
        return 0;
      }
    }
    if (RunBinding(k) && !binding_ended_wait_) continue;
    last_key_ = k;
    return k;
  }
}

}  // namespace varn::term
