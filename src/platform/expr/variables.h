// The store of memory variables.
//
// Settings (D_*), the report period (DA_*), printer codes (PD_*), label
// layouts (LAB_*), colours and the scratch variables of screens all live here
// as typed values, because they are saved to and restored from
// memory-variable files by name pattern and read by expressions.
//
// Names are case-insensitive and significant to 10 characters, as in the
// classic language: "D_DBLOCATION" and "d_dblocati" name the same variable.
// The store remembers the order in which variables were created; iteration
// and pattern listings follow it (a released and re-created variable moves to
// the end).
#ifndef VARN_PLATFORM_EXPR_VARIABLES_H_
#define VARN_PLATFORM_EXPR_VARIABLES_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/expr/value.h"

namespace varn::expr {

/// Significant length of a variable or field name.
inline constexpr size_t kNameSignificance = 10;

/// Upper-cases `name` (ASCII letters only) and cuts it to 10 characters.
std::string NormalizeName(std::string_view name);

/// True when `name` matches `pattern` case-insensitively. '*' matches any
/// run of characters, '?' any one character; anything else matches itself
/// ("D_*", "DA_*", "LAB_*", or one exact name). Both are compared after
/// NormalizeName() of the name.
bool NameMatches(std::string_view name, std::string_view pattern);

class VariableStore {
 public:
  VariableStore();
  ~VariableStore();
  VariableStore(const VariableStore&) = delete;
  VariableStore& operator=(const VariableStore&) = delete;

  bool Has(std::string_view name) const;
  /// The variable's value, or nullptr when it does not exist. The pointer
  /// stays valid until that variable is released (changing its value
  /// through Set keeps the pointer).
  const Value* Find(std::string_view name) const;
  Value* FindMutable(std::string_view name);
  /// The variable's value. Throws sys::RunError kUndefined ("undefined
  /// identifier", subject = the name) when it does not exist.
  const Value& Get(std::string_view name) const;

  /// Creates the variable (at the end of the creation order) or replaces
  /// its value (keeping its place).
  void Set(std::string_view name, const Value& value);
  void Set(std::string_view name, Value&& value);

  /// Typed reads with a fallback for a missing variable or another type,
  /// for the application's typed accessors.
  std::string GetText(std::string_view name, std::string_view fallback = {}) const;
  double GetNumber(std::string_view name, double fallback = 0) const;
  int32_t GetDate(std::string_view name, int32_t fallback = 0) const;
  bool GetLogical(std::string_view name, bool fallback = false) const;

  /// Removes one variable; false when it did not exist.
  bool Release(std::string_view name);
  /// Removes every variable whose name matches (or, with `except`, does not
  /// match) the pattern; returns how many were removed.
  int ReleaseMatching(std::string_view pattern, bool except = false);
  void ReleaseAll();

  /// Names (normalised) matching the pattern (or not matching, with
  /// `except`), in creation order.
  std::vector<std::string> NamesMatching(std::string_view pattern, bool except = false) const;
  /// Calls `visit(name, value)` for every matching variable in creation
  /// order. `visit` must not create or release variables.
  void ForEachMatching(
      std::string_view pattern,
      const std::function<void(const std::string& name, const Value& value)>& visit,
      bool except = false) const;

  size_t size() const { return order_.size(); }
  /// Changes whenever a variable is created or released (not when a value
  /// changes), so a compiled expression can keep a pointer to a variable's
  /// value and look it up again only when the set of variables changed.
  uint64_t generation() const { return generation_; }

 private:
  struct Entry {
    std::string name;
    Value value;
  };
  Entry* FindEntry(std::string_view name) const;

  std::vector<std::unique_ptr<Entry>> order_;  // creation order
  std::unordered_map<std::string, Entry*> by_name_;
  uint64_t generation_ = 0;
};

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_VARIABLES_H_
