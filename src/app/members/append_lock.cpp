#include "app/members/append_lock.h"

#include <string>

namespace varn::app {

namespace {

// The append's own retry pattern: one request, then up to five more, each
// after a pause of up to a second, with the attempt shown as console lines.
bool LockFileWithRetries(Session& s, table::WorkArea& t) {
  if (t.LockFile()) return true;
  term::Console& con = s.con();
  const term::SavedRegion row24 = con.Save(term::Rect{24, 0, 24, 79});
  con.ClearRect(term::Rect{24, 0, 24, 79});
  con.Say(24, 0, "Trying to Lock the file and add a blank record...");
  con.SetCursor(24, 49);
  bool locked = false;
  int counter = 0;
  while (!(locked = t.LockFile()) && counter < 4) {
    ++counter;
    con.NewLine();
    con.Out(std::to_string(counter) + "...");
    con.WaitKey(1);
    con.Tone(2323, 1);
  }
  con.Restore(row24);
  return locked;
}

}  // namespace

LockedAppend AppendUnderFileLock(Session& s, const std::function<bool()>& still_free) {
  table::WorkArea& t = s.areas().Current();
  if (!LockFileWithRetries(s, t)) return LockedAppend::kNoLock;
  if (!still_free()) {
    t.Unlock();
    return LockedAppend::kRefused;
  }
  t.AppendBlank();
  return LockedAppend::kAppended;
}

}  // namespace varn::app
