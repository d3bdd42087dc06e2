// Opening shared tables with a visible count-down, appending under the file
// lock, and waiting for a record lock.
#include <string>

#include "app/base/message_row.h"
#include "app/data/open.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"

namespace varn::app {

namespace {

// One failed attempt: the box naming the file and the attempts left, three
// tones and a pause of up to 2 seconds that a key cuts short.
void CountDown(Session& s, const std::string& file, int left) {
  term::Console& con = s.con();
  const std::string old_colour = s.UseColour("RED");
  const term::Rect box{13, 1, 16, 78};
  term::SavedRegion saved = con.Save(box);
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kSingle);
  s.UseColour("RBLINK");
  con.Say(14, 12, "Trying to LOCK File: " + file);
  con.Say(15, 12, "Count Down: " + std::to_string(left));
  con.Tone(2033, 1);
  con.Tone(1033, 1);
  con.Tone(4033, 1);
  con.WaitKey(2);
  con.SetColour(old_colour);
  con.Restore(saved);
}

}  // namespace

bool USE_NET(Session& s, const std::string& table, bool exclusive, int tries) {
  VARN_PROC(s, "USE_NET");
  // A table that is not there is no sharing conflict: fail at once, quietly.
  if (!sys::FileExists(table) && !sys::FileExists(table + ".DBF")) return false;
  table::OpenOptions options;
  options.exclusive = exclusive;
  const bool unlimited = tries == 0;
  int left = tries;
  while (unlimited || left > 0) {
    if (s.areas().Use(table, options)) return true;
    CountDown(s, table, left);
    // Without a limit the count stays where it is: counting down past zero
    // would end the loop that was asked never to end.
    if (!unlimited) --left;
  }
  return false;
}

bool OpenIndexesNet(Session& s, const std::vector<std::string>& files, int tries) {
  for (int left = tries; left > 0; --left) {
    std::string held;
    if (s.areas().TryOpenIndexes(files, &held)) return true;
    // Named as the station's own files are: with their extension.
    if (held.find('.', held.find_last_of("\\/:") + 1) == std::string::npos) held += ".NTX";
    CountDown(s, held, left);
  }
  return false;
}

bool F_APPEND(Session& s) {
  VARN_PROC(s, "F_APPEND");
  table::WorkArea& t = s.areas().Current();
  if (!LockFileWithRetries(s)) return false;
  t.AppendBlank();
  t.Unlock();
  return true;
}

bool LockFileWithRetries(Session& s) {
  table::WorkArea& t = s.areas().Current();
  if (t.LockFile()) return true;
  term::Console& con = s.con();
  const term::SavedRegion row24 = SaveMessageRow(s);
  SayMessage(s, "Trying to Lock the file and add a blank record...");
  con.SetCursor(24, 49);
  // One request above, at most five more here: the last after the fourth pause.
  int attempts = 0;
  bool held = false;
  while (!(held = t.LockFile()) && attempts < 4) {
    ++attempts;
    con.NewLine();
    con.Out(std::to_string(attempts) + "...");
    con.WaitKey(1);
    con.Tone(2323, 1);
  }
  con.Restore(row24);
  return held;
}

bool LockCurrentRecord(Session& s) {
  VARN_PROC(s, "LOCKREC");
  table::WorkArea& t = s.areas().Current();
  // No other station's unlock can make a read-only table writable.
  if (t.read_only()) return false;
  // The request is repeated until granted, paced like every lock wait:
  // quietly at first, then with row 24 naming the record and Esc giving up.
  LockNotice& notice = s.lock_notice();
  const std::string what = "record " + std::to_string(t.RecNo()) + " of " + t.alias();
  bool granted = false;
  for (int attempt = 0; !(granted = t.LockRecord()); ++attempt) {
    if (!notice.PauseFor(what, attempt)) break;
  }
  notice.End();
  return granted;
}

}  // namespace varn::app
