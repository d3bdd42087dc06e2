// Placeholders until the data procedures land.
#include "app/data/allhere.h"
#include "app/data/open.h"

namespace varn::app {

// Ignores tries: one Use attempt, with no existence check and no count-down.
bool USE_NET(Session& s, const std::string& table, bool exclusive, int /*tries*/) {
  table::OpenOptions o;
  o.exclusive = exclusive;
  return s.areas().Use(table, o);
}
bool FOPENDB(Session&) { return false; }
// Appends without trying a lock first, then unlocks, and always reports success.
bool F_APPEND(Session& s) {
  s.areas().Current().AppendBlank();
  s.areas().Current().Unlock();
  return true;
}
// The first argument is unused, and success is always reported.
bool CINDEX(Session& s, const std::string&, const std::string& index_file, const std::string& key) {
  s.areas().Index(index_file, key);
  return true;
}
bool LockCurrentRecord(Session& s) { return s.areas().Current().LockRecord(); }
// Both do nothing.
void RegisterIndexHooks(Session&) {}
void ALLHERE(Session&, bool) {}

}  // namespace varn::app
