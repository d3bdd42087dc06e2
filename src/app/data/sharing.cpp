// Opening shared tables with a visible count-down, appending under the file
// lock, and waiting for a record lock.
#include <string>

#include "app/base/message_row.h"
#include "app/data/open.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"

namespace varn::app {

namespace {}  // namespace

bool USE_NET(Session& s, const std::string& table, bool exclusive, int tries) {
  VARN_PROC(s, "USE_NET");
  // A table that is not there is no sharing conflict: fail at once, quietly.
  if (!sys::FileExists(table) && !sys::FileExists(table + ".DBF")) return false;
  term::Console& con = s.con();
  table::OpenOptions options;
  options.exclusive = exclusive;
  const bool unlimited = tries == 0;
  int left = tries;
  while (unlimited || left > 0) {
    if (s.areas().Use(table, options)) return true;
    const std::string old_colour = s.UseColour("RED");
    const term::Rect box{13, 1, 16, 78};
    term::SavedRegion saved = con.Save(box);
    con.ClearRect(box);
    con.Frame(box, term::FrameStyle::kSingle);
    s.UseColour("RBLINK");
    con.Say(14, 12, "Trying to LOCK File: " + table);
    con.Say(15, 12, "Count Down: " + std::to_string(left));
    con.Tone(2033, 1);
    con.Tone(1033, 1);
    con.Tone(4033, 1);
    con.WaitKey(2);
    con.SetColour(old_colour);
    con.Restore(saved);
    // Without a limit the count stays where it is: counting down past zero
    // would end the loop that was asked never to end.
    if (!unlimited) --left;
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
  if (t.LockRecord()) return true;
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  // The request is repeated until granted. Quietly at first (a change
  // elsewhere takes a moment); after a few seconds the operator is told what
  // is awaited and may give up with Esc rather than wait for ever.
  constexpr int kQuietSteps = 30;  // of kQuietStep seconds: three seconds
  constexpr double kQuietStep = 0.1;
  constexpr double kNoticeStep = 0.25;
  for (int step = 0; step < kQuietSteps; ++step) {
    // Keys typed meanwhile belong to what comes next: leave them queued,
    // and tell the operator at once what the program is doing.
    if (kb.pending() > 0) break;
    int key = con.WaitKey(kQuietStep);
    if (key != 0) {
      kb.Push(key);
      break;
    }
    if (t.LockRecord()) return true;
  }
  term::SavedRegion row24 = SaveMessageRow(s);
  SayMessage(s, "Waiting for record " + std::to_string(t.RecNo()) + " of " + t.alias() +
                    ", in use at another station... Esc gives up");
  bool granted = false;
  for (;;) {
    if (t.LockRecord()) {
      granted = true;
      break;
    }
    if (con.WaitKey(kNoticeStep) == term::key::kEsc) break;
  }
  con.Restore(row24);
  return granted;
}

}  // namespace varn::app
