/*
 * Keeps typed values under normalised names, so every lookup, Set and Release first passes the
 * name through NormalizeName and any case or length of the same first 10 characters reaches one
 * entry. Each Entry is heap-owned by order_, in creation order, while by_name_ maps the normalised
 * name to the same raw pointer, so a value's address holds while other variables come and go.
 * generation_ moves only when a variable is created or released. Pattern listings, releases and
 * visits walk order_, so they follow creation order.
 */
#include "platform/expr/variables.h"

#include <algorithm>

#include "platform/sys/directory.h"
#include "platform/sys/error.h"

namespace varn::expr {

namespace {

// ASCII only and independent of locale: subtracting 32 turns 'a'..'z' into 'A'..'Z', and every
// other byte passes unchanged.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

std::string NormalizeName(std::string_view name) {
  // Cuts before upper-casing, so "d_dblocation" becomes "D_DBLOCATI"; a name shorter than 10 is
  // kept whole.
  std::string out(name.substr(0, kNameSignificance));
  for (char& c : out) c = Upper(c);
  return out;
}

bool NameMatches(std::string_view name, std::string_view pattern) {
  // Only the name is normalised; the pattern goes to sys::MatchesWildcard as given, first
  // argument.
  return sys::MatchesWildcard(pattern, NormalizeName(name));
}

VariableStore::VariableStore() = default;
VariableStore::~VariableStore() = default;

// The map holds plain pointers, so a const lookup can still hand out a mutable Entry, which
// FindMutable relies on.
VariableStore::Entry* VariableStore::FindEntry(std::string_view name) const {
  auto it = by_name_.find(NormalizeName(name));
  return it == by_name_.end() ? nullptr : it->second;
}

bool VariableStore::Has(std::string_view name) const { return FindEntry(name) != nullptr; }

const Value* VariableStore::Find(std::string_view name) const {
  Entry* e = FindEntry(name);
  return e ? &e->value : nullptr;
}

Value* VariableStore::FindMutable(std::string_view name) {
  Entry* e = FindEntry(name);
  return e ? &e->value : nullptr;
}

const Value& VariableStore::Get(std::string_view name) const {
  const Value* v = Find(name);
  if (!v) {
    // The error carries the normalised name, so "d_dblocation" is reported as "D_DBLOCATI".
    throw sys::RunError(sys::ErrorKind::kUndefined, "undefined identifier", {},
                        NormalizeName(name));
  }
  return *v;
}

void VariableStore::Set(std::string_view name, const Value& value) {
  // Copies once, then shares the move overload's single path.
  Value copy = value;
  Set(name, std::move(copy));
}

void VariableStore::Set(std::string_view name, Value&& value) {
  std::string key = NormalizeName(name);
  auto it = by_name_.find(key);
  if (it != by_name_.end()) {
    // Replacing keeps the Entry, its place in order_ and generation_, so pointers cached from Find
    // stay valid.
    it->second->value = std::move(value);
    return;
  }
  auto entry = std::make_unique<Entry>();
  entry->name = key;
  entry->value = std::move(value);
  // The map gets a non-owning pointer; the Entry's heap address survives order_ regrowing.
  by_name_.emplace(std::move(key), entry.get());
  order_.push_back(std::move(entry));
  ++generation_;
}

std::string VariableStore::GetText(std::string_view name, std::string_view fallback) const {
  const Value* v = Find(name);
  // A variable of another type yields the fallback just like a missing one, with no error.
  return v && v->IsCharacter() ? v->text() : std::string(fallback);
}

double VariableStore::GetNumber(std::string_view name, double fallback) const {
  const Value* v = Find(name);
  return v && v->IsNumeric() ? v->number() : fallback;
}

int32_t VariableStore::GetDate(std::string_view name, int32_t fallback) const {
  const Value* v = Find(name);
  return v && v->IsDate() ? v->date() : fallback;
}

bool VariableStore::GetLogical(std::string_view name, bool fallback) const {
  const Value* v = Find(name);
  return v && v->IsLogical() ? v->logical() : fallback;
}

bool VariableStore::Release(std::string_view name) {
  auto it = by_name_.find(NormalizeName(name));
  if (it == by_name_.end()) return false;
  Entry* e = it->second;
  by_name_.erase(it);
  // Every by_name_ entry has its owner in order_, so the search finds it; the erase destroys the
  // Entry and with it any pointer from Find.
  order_.erase(std::find_if(order_.begin(), order_.end(),
                            [e](const std::unique_ptr<Entry>& p) { return p.get() == e; }));
  ++generation_;
  return true;
}

int VariableStore::ReleaseMatching(std::string_view pattern, bool except) {
  int removed = 0;
  // Names are gathered first so order_ is not changed while walked; each bool from Release adds 0
  // or 1.
  for (const std::string& name : NamesMatching(pattern, except)) removed += Release(name);
  return removed;
}

void VariableStore::ReleaseAll() {
  by_name_.clear();
  order_.clear();
  ++generation_;
}

std::vector<std::string> VariableStore::NamesMatching(std::string_view pattern, bool except) const {
  std::vector<std::string> names;
  for (const auto& e : order_) {
    // Comparing with except flips the test: false keeps matches, true keeps the rest.
    if (NameMatches(e->name, pattern) != except) names.push_back(e->name);
  }
  return names;
}

void VariableStore::ForEachMatching(
    std::string_view pattern, const std::function<void(const std::string&, const Value&)>& visit,
    bool except) const {
  for (const auto& e : order_) {
    // visit runs inside the walk of order_, so creating or releasing there would invalidate the
    // loop's iterators.
    if (NameMatches(e->name, pattern) != except) visit(e->name, e->value);
  }
}

}  // namespace varn::expr
