// Keys: the type-ahead queue, waits with time-outs, the last key and key
// bindings (a key bound to a procedure that runs during any wait).
#ifndef VARN_PLATFORM_TERM_KEYBOARD_H_
#define VARN_PLATFORM_TERM_KEYBOARD_H_

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varn::term {

class ConsoleBackend;

/// What a bound procedure is told about the wait it interrupted.
struct WaitContext {
  std::string procedure;  ///< the procedure that was waiting ("DBEDIT", "MEMOEDIT", ...)
  int line = 0;
  std::string variable;  ///< the variable being read, empty when none
};

using KeyBinding = std::function<void(const WaitContext&)>;

class Keyboard {
 public:
  /// Type-ahead holds this many keys unless set otherwise: room for a whole
  /// imported text queued as keystrokes.
  static constexpr size_t kDefaultCapacity = 32768;

  explicit Keyboard(ConsoleBackend& backend) : backend_(backend) {}
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  /// Adds a key to the type-ahead. Returns false (and drops it) when full.
  bool Push(int key);
  /// Adds every byte of `text` as a key.
  void PushText(std::string_view text);
  /// Empties the type-ahead.
  void Clear() { queue_.clear(); }
  /// Takes the first `key` out of the type-ahead, leaving the keys around it
  /// in order; false when it is not there.
  bool TakePending(int key) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (*it == key) {
        queue_.erase(it);
        return true;
      }
    }
    return false;
  }
  size_t pending() const { return queue_.size(); }
  void set_capacity(size_t n) { capacity_ = n; }
  size_t capacity() const { return capacity_; }

  /// Waits for a key: from the type-ahead first, then from the user.
  /// `seconds` = 0 waits for ever; otherwise returns 0 after that long.
  /// A key with a binding runs its procedure and the wait goes on. The key
  /// returned becomes the last key.
  int Wait(double seconds);
  /// Takes a waiting key without waiting (0 when none); bindings do not run.
  int Poll();
  /// Waits up to `seconds` for the user to type a key and adds it to the
  /// end of the type-ahead, where what was typed before stays in order; a
  /// bound key runs its procedure instead. Returns the key added (0: none).
  int ReadAhead(double seconds);
  /// The last key a wait returned.
  int last_key() const { return last_key_; }
  void set_last_key(int key) { last_key_ = key; }

  void Bind(int key, KeyBinding binding) { bindings_[key] = std::move(binding); }
  void Unbind(int key) { bindings_.erase(key); }
  bool IsBound(int key) const { return bindings_.count(key) != 0; }
  /// A key's binding (empty when unbound), to set it aside and put it back.
  KeyBinding Binding(int key) const {
    auto it = bindings_.find(key);
    return it == bindings_.end() ? KeyBinding() : it->second;
  }
  /// Runs a key's binding as a wait would. False when the key is unbound.
  bool RunBinding(int key);
  /// Called by a running binding: once it returns, the wait that ran it
  /// returns the bound key (which becomes the last key) instead of waiting
  /// on. A key bound to "end the form now" needs this. No effect outside a
  /// binding.
  void EndWaitAfterBinding() {
    if (binding_depth_ > 0) end_wait_ = true;
  }

  /// The application's current procedure, asked when no widget has named
  /// its own wait.
  void set_procedure_provider(std::function<std::string()> p) {
    procedure_provider_ = std::move(p);
  }
  /// Widgets name their waits ("DBEDIT", "ACHOICE", "MEMOEDIT") while they run.
  /// A blank name gives the wait back to the application's procedure: a
  /// form read inside a widget's key procedure is that procedure's wait.
  void PushWaitName(std::string name) { wait_names_.push_back(std::move(name)); }
  void PopWaitName() {
    if (!wait_names_.empty()) wait_names_.pop_back();
  }
  /// The variable a form is reading, for help keys.
  void set_reading_variable(std::string name) { reading_variable_ = std::move(name); }
  const std::string& reading_variable() const { return reading_variable_; }
  WaitContext CurrentContext() const;

  /// Called before a wait blocks, so the screen is up to date (set by the console).
  void set_before_wait(std::function<void()> f) { before_wait_ = std::move(f); }

 private:
  ConsoleBackend& backend_;
  std::deque<int> queue_;
  size_t capacity_ = kDefaultCapacity;
  int last_key_ = 0;
  std::map<int, KeyBinding> bindings_;
  std::function<std::string()> procedure_provider_;
  std::vector<std::string> wait_names_;
  std::string reading_variable_;
  std::function<void()> before_wait_;
  int binding_depth_ = 0;
  bool end_wait_ = false;            // asked by the binding running now
  bool binding_ended_wait_ = false;  // asked by the binding that just returned
};

/// Names a widget's wait for as long as it lives.
class WaitName {
 public:
  WaitName(Keyboard& kb, std::string name) : kb_(kb) { kb_.PushWaitName(std::move(name)); }
  ~WaitName() { kb_.PopWaitName(); }
  WaitName(const WaitName&) = delete;
  WaitName& operator=(const WaitName&) = delete;

 private:
  Keyboard& kb_;
};

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_KEYBOARD_H_
