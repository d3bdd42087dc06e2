// What an entry field edits: a typed value behind a name.
//
// A form never holds raw pointers to untyped data: each field edits through
// a binding that hands out and takes back an expr::Value, and names the
// variable for help keys. Memory variables, plain values owned by the
// caller (a screen's edit buffers) and anything else reachable through a
// pair of functions (a table field) are provided here.
#ifndef VARN_PLATFORM_UI_ENTRY_BINDING_H_
#define VARN_PLATFORM_UI_ENTRY_BINDING_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/expr/value.h"
#include "platform/expr/variables.h"

namespace varn::ui {

class EntryBinding {
 public:
  virtual ~EntryBinding() = default;
  virtual expr::Value Get() const = 0;
  virtual void Set(const expr::Value& value) = 0;
  /// The variable's name as help keys see it ("XAMOUNT", "NAME").
  virtual std::string name() const = 0;
};

/// A memory variable of the store. The variable must exist when the form
/// reads it (Get throws sys::RunError kUndefined otherwise, as the language
/// does for an undefined name).
std::unique_ptr<EntryBinding> BindVariable(expr::VariableStore& store, std::string_view name);

/// A value owned by the caller, which must outlive the form.
std::unique_ptr<EntryBinding> BindValue(std::string_view name, expr::Value* value);

/// Anything else, through a getter and a setter (a field of the current
/// record, a member of a settings struct).
std::unique_ptr<EntryBinding> BindFunctions(std::string_view name, std::function<expr::Value()> get,
                                            std::function<void(const expr::Value&)> set);

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_ENTRY_BINDING_H_
