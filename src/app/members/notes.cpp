// The member's notes in the text editor, and importing a text file into
// whatever editor binds F2.
#include <cstdio>
#include <string>

#include "app/base/area_names.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/members/member_actions.h"
#include "app/members/members.h"
#include "app/records/append_lock.h"
#include "app/records/screen_bits.h"
#include "app/records/text_import.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/insert_mode.h"
#include "platform/ui/text_editor.h"

namespace varn::app {

// Takes the notes record current in work area 2 as this member's. When that area is at end of
// file, it appends one for the member and then opens its text in the editor. On Ctrl W it writes
// the edited text back.
void MemberNotes(Session& s) {
  VARN_PROC(s, "MEMBNOTES");
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  // Rows 8 to 24 are saved here and put back at the end, so the panel and editor leave the member
  // screen as it was.
  const term::SavedRegion saved = con.Save(term::Rect{8, 0, 24, 79});
  const std::string colour = member_screen::DrawActionPanel(
      s, "Esc (ABORT & Exit)   Ctrl W (SAVE & Exit)   F1 (Help)   F2 (Import)", 23, "Ctrl W");
  CENTER1(s, term::Utf8ToCp437("▌ EDIT MEMBER NOTES ▐"), 8);

  XKEY_NORM(s);
  // The arrow keys are unbound so that the editor, not a bound action, receives them.
  kb.Unbind(term::key::kUp);
  kb.Unbind(term::key::kDown);
  s.UseColour("WHITE");
  SayMessageIn(s, "WHITE", "");

  table::WorkAreas& areas = s.areas();
  table::WorkArea& member = *areas.Area(WorkAreaNo::kMembers);
  // The member number is read before area 2 is selected, because the new notes record needs it.
  const std::string number = MemberFields(member).member(member);
  areas.Select(WorkAreaNo::kNotes);
  table::WorkArea& notes = areas.Current();
  const NoteFields nf(notes);
  bool ready = !notes.Eof();
  std::string failure = "Could not add a notes record for this member!";
  // The record is appended and held, and its fields go with its first
  // write: a run that dies in between leaves no blank notes record behind.
  // A failed write has taken the record out again.
  try {
    // The check always passes, since a new notes record carries no number to keep free. On
    // kAppended the record is left current and locked until its fields are put.
    if (!ready && AppendUnderFileLock(s, [] { return true; }) == LockedAppend::kAppended) {
      nf.member.Put(notes, number);
      nf.notes.Put(notes, " ");
      notes.Unlock();
      ready = true;
    }
  } catch (const sys::RunError& e) {
    // Only a failed write is reported as the reason; any other error goes on to the caller.
    if (!IsWriteFailure(e)) throw;
    notes.Unlock();
    failure = NotDoneBecause(e, "no notes record was added!");
  }

  if (ready) {
    const std::string text = nf.notes(notes);
    // F2 is bound to the import only while the editor runs; it is unbound again straight after.
    BindImport(s);
    con.ShowCursor(true);
    ui::SetInsertMode(true);
    ui::TextEditorOptions options;
    options.rect = term::Rect{9, 1, 18, 78};
    options.line_length = 78;
    options.tab_size = 4;
    options.start_line = 1;
    options.insert_mode = ui::InsertModeSwitch();
    const ui::EditResult result =
        ui::EditText(con, text, options,
                     [&s](int mode, int line, int col) { return FILE_UDF(s, mode, line, col); });
    kb.Unbind(term::key::kF2);
    SayMessageIn(s, "WHITE", "");
    if (result.saved) {
      // The editor's callback may leave another area selected, and LockCurrentRecord works on the
      // selected one, so area 2 is selected again first.
      areas.Select(WorkAreaNo::kNotes);
      try {
        // When the lock is not granted, the edited text is dropped without a message.
        if (LockCurrentRecord(s)) {
          nf.notes.Put(notes, result.text);
          notes.Unlock();
        }
      } catch (const sys::RunError& e) {
        // The notes stay as they were.
        if (!IsWriteFailure(e)) throw;
        notes.Unlock();
        ShowFailure(s, NotDoneBecause(e, "the notes were not saved!"), {{2323, 2}});
      }
    }
  } else {
    // The failure is shown in blinking colour with a tone, and the screen waits up to three
    // seconds for a key.
    const std::string old = s.UseColour("RBLINK");
    con.Say(24, 5, failure);
    s.con().SetColour(old);
    TTONE(s, 2323, 2);
    kb.Clear();
    con.WaitKey(3);
  }

  con.Restore(saved);
  con.SetColour(colour);
  // The member area is selected again before the panel is redrawn, as every member procedure
  // leaves it.
  areas.Select(WorkAreaNo::kMembers);
  F_SHOMEM(s);
  SayMessageIn(s, "WHITE", "");
}

}  // namespace varn::app
