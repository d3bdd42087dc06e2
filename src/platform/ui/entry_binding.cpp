/*
 * Adapts three kinds of storage to the EntryBinding interface, which reads and writes an
 * expr::Value under a name. The factory functions hand each adapter out as a unique_ptr.
 * VariableBinding keeps a reference to the store and normalizes the name once, in its constructor,
 * so Get, Set and name() all use that normalized form. ValueBinding reads and writes through a
 * pointer it does not own. FunctionBinding forwards to the getter and setter it was given.
 */
#include "platform/ui/entry_binding.h"

namespace varn::ui {
namespace {

class VariableBinding : public EntryBinding {
 public:
  VariableBinding(expr::VariableStore& store, std::string_view name)
      : store_(store), name_(expr::NormalizeName(name)) {}
  expr::Value Get() const override { return store_.Get(name_); }
  void Set(const expr::Value& value) override { store_.Set(name_, value); }
  std::string name() const override { return name_; }

 private:
  expr::VariableStore& store_;
  std::string name_;
};

class ValueBinding : public EntryBinding {
 public:
  ValueBinding(std::string_view name, expr::Value* value) : name_(name), value_(value) {}
  // Dereferences the pointer on every call, so later changes made by the caller are seen the next
  // time the field is shown.
  expr::Value Get() const override { return *value_; }
  void Set(const expr::Value& value) override { *value_ = value; }
  std::string name() const override { return name_; }

 private:
  std::string name_;
  expr::Value* value_;
};

class FunctionBinding : public EntryBinding {
 public:
  FunctionBinding(std::string_view name, std::function<expr::Value()> get,
                  std::function<void(const expr::Value&)> set)
      : name_(name), get_(std::move(get)), set_(std::move(set)) {}
  // Each call runs the getter afresh; the binding caches nothing.
  expr::Value Get() const override { return get_(); }
  void Set(const expr::Value& value) override { set_(value); }
  std::string name() const override { return name_; }

 private:
  std::string name_;
  std::function<expr::Value()> get_;
  std::function<void(const expr::Value&)> set_;
};

}  // namespace

std::unique_ptr<EntryBinding> BindVariable(expr::VariableStore& store, std::string_view name) {
  return std::make_unique<VariableBinding>(store, name);
}

std::unique_ptr<EntryBinding> BindValue(std::string_view name, expr::Value* value) {
  return std::make_unique<ValueBinding>(name, value);
}

std::unique_ptr<EntryBinding> BindFunctions(std::string_view name, std::function<expr::Value()> get,
                                            std::function<void(const expr::Value&)> set) {
  return std::make_unique<FunctionBinding>(name, std::move(get), std::move(set));
}

}  // namespace varn::ui
