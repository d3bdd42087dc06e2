/*
 * Keeps the application's functions in one map keyed by NormalizeName's form of the name. Register
 * validates a name and inserts it, and Find looks up through the same normalisation; PureOnly
 * copies the pure entries into a separate registry.
 */
#include "platform/expr/functions.h"

#include <stdexcept>

#include "platform/expr/builtins.h"
#include "platform/expr/variables.h"

namespace varn::expr {

namespace {

// Accepts an ASCII letter or underscore first, then letters, digits or underscores: "F_GETPAS"
// passes, "1X" and "A-B" fail.
bool IsIdentifier(std::string_view name) {
  if (name.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(name[0])) return false;
  for (char c : name) {
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

}  // namespace

void FunctionRegistry::Register(std::string_view name, FunctionSpec spec) {
  if (!IsIdentifier(name)) {
    throw std::invalid_argument("not a function name: " + std::string(name));
  }
  // The checks run in this order: identifier, clash with a built-in on the normalised key, missing
  // body, then duplicate. The first failure throws and nothing is added.
  std::string key = NormalizeName(name);
  if (FindBuiltin(key) != nullptr) {
    throw std::invalid_argument("a built-in function has this name: " + key);
  }
  if (!spec.fn) throw std::invalid_argument("function without body: " + key);
  if (!functions_.emplace(key, std::move(spec)).second) {
    throw std::invalid_argument("function registered twice: " + key);
  }
}

const FunctionSpec* FunctionRegistry::Find(std::string_view name) const {
  auto it = functions_.find(NormalizeName(name));
  return it == functions_.end() ? nullptr : &it->second;
}

FunctionRegistry FunctionRegistry::PureOnly() const {
  FunctionRegistry pure;
  for (const auto& [name, spec] : functions_) {
    if (spec.pure) pure.functions_.emplace(name, spec);
  }
  return pure;
}

}  // namespace varn::expr
