// Adding, editing and marking members, and the generic full-screen record
// editor with its picture rule.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/data/open.h"
#include "app/members/members.h"
#include "app/records/append_lock.h"
#include "app/records/record_edit.h"
#include "app/records/screen_bits.h"
#include "app/records/table_rows.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {

namespace ms = member_screen;

namespace {

constexpr int kMemberNumberWidth = 12;

// The screen both the add and the edit run on.
void DrawEditScreen(Session& s, const char* title) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 23, 79});
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kDouble);
  s.UseColour("INVERSE1");
  SayMessage(s, "Esc (ABORT & Exit)  F1 (Help)   PgUp/PgDn (SAVE & Exit)   Alt F1 (Show Codes)");
  s.UseColour("INVERSE");
  con.Say(24, 32, "PgUp/PgDn");
  s.UseColour("INVERSE2");
  ms::Centre(s, title, 1);
  s.UseColour("BLUE");
}

// The value of the leading digits of a stored member number ("1ST-MEMBER"
// is 1, "AB-7" is 0).
long long LeadingNumber(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  long long n = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && n < 1e15; ++i) {
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

std::string ProposedNumber(Session& s) {
  const std::string last = var::D_MEMBER(s);
  const long long n = LeadingNumber(last);
  const std::string proposal = n > 0 ? std::to_string(n + 1) : last;
  return PAD(proposal, kMemberNumberWidth);
}

void FailureMessage(Session& s, const std::string& text) {
  ShowFailure(s, text, {{2323, 1}, {4323, 1}, {3323, 1}});
  s.UseColour("WHITE");
}

void PutByName(table::WorkArea& t, const char* name, const expr::Value& v) {
  const int f = t.FieldIndex(name);
  if (f >= 0) PutFieldValue(t, f, v);
}

// Asks the number (refusing numbers in use) and appends the member under
// the file lock; false when the operator left with Esc or nothing could be
// written.
bool AskAndAppend(Session& s, std::string* number) {
  term::Console& con = s.con();
  expr::Value value = expr::Value::Character(ProposedNumber(s));
  for (;;) {
    const char* prompt = "Enter New (Unique) Member Number: ";
    s.UseColour("BLUE");
    con.Say(13, 5, prompt);
    ui::Form form(con);
    form.Get(13, 5 + static_cast<int>(std::string(prompt).size()), ui::BindValue("XMEMBER", &value))
        .Valid([&s, &value] { return FOKMEM(s, value.text()); });
    const int ended = form.Read();
    con.Say(13, 5, std::string(70, ' '));
    if (ended == term::key::kEsc) return false;
    *number = PAD(value.text(), kMemberNumberWidth);
    // The number was free when typed; another station may have added it
    // since, so it is tested again under the lock that the append holds.
    LockedAppend result;
    try {
      result = AppendUnderFileLock(s, [&s, number] { return FOKMEM(s, *number); });
    } catch (const sys::RunError& e) {
      // The engine has cut the file back.
      if (!IsWriteFailure(e)) throw;
      FailureMessage(s, NotDoneBecause(e, "the new member was not added!"));
      return false;
    }
    if (result == LockedAppend::kAppended) return true;
    if (result == LockedAppend::kNoLock || result == LockedAppend::kAbandoned) {
      FailureMessage(s, "Sorry, the member table is busy: the new member was not added!");
      return false;
    }
    FailureMessage(
        s, "Sorry, Member Number " + ALLTRIM(*number) + " was just added at another station!");
  }
}

}  // namespace

bool FOKMEM(Session& s, const std::string& number) {
  table::WorkArea* t = s.areas().Area(WorkAreaNo::kMembers);
  if (t == nullptr) return false;
  t->Seek(number);
  return t->Eof();
}

int AddMember(Session& s) {
  // The number entry is part of the member screen's key procedure.
  VARN_PROC(s, "FMEMBERS");
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  DrawEditScreen(s, "▌ ADD NEW MEMBER - FULL SCREEN EDIT ▐");
  s.areas().Select(WorkAreaNo::kMembers);
  table::WorkArea& t = s.areas().Current();
  const uint32_t here = t.RecNo();
  const int order = t.order();
  t.SetOrder(1);
  // The stored last number may have moved on at another station.
  const std::string settings = DataSettingsFile(s);
  if (sys::FileExists(sys::ResolveDosPath(settings))) LoadVars(s, settings);
  std::string number;
  if (!AskAndAppend(s, &number)) {
    t.SetOrder(order);
    t.Goto(here);
    con.Restore(screen);
    return 2;
  }
  // The fields go with the record's first write: whole or, should that
  // write fail, taken out again by the engine.
  try {
    PutByName(t, "MEMBER", expr::Value::Character(number));
    PutByName(t, "DATE", expr::Value::Date(s.Today()));
    PutByName(t, "ACTIVE", expr::Value::Logical(true));
    PutByName(t, "TYPE", expr::Value::Character(var::D_TYPE(s)));
    PutByName(t, "GROUP", expr::Value::Character(var::D_GROUP(s)));
    PutByName(t, "CLASS", expr::Value::Character(var::D_CLASS(s)));
    t.Unlock();
  } catch (const sys::RunError& e) {
    if (!IsWriteFailure(e)) throw;
    t.Unlock();
    FailureMessage(s, NotDoneBecause(e, "the new member was not added!"));
    t.SetOrder(order);
    t.Goto(here);
    con.Restore(screen);
    return 2;
  }
  var::D_MEMBER.Set(s, RTRIM(number));
  try {
    SaveVars(s, settings, kSettingsPattern);
  } catch (const sys::RunError& e) {
    // The member is in; the number kept here only proposes the next one,
    // and a proposal already taken is refused when typed.
    if (!IsWriteFailure(e)) throw;
  }
  // Into the editor on the second field: the number is set already.
  con.keyboard().Push(term::key::kDown);
  s.UseColour("BLUE");
  FEMPEDIT(s);
  con.Restore(screen);
  t.SetOrder(order);
  return 2;
}

int EditMember(Session& s) {
  VARN_PROC(s, "EDITMEMBER");
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  DrawEditScreen(s, "▌ FULL SCREEN EDIT ▐");
  s.areas().Select(WorkAreaNo::kMembers);
  FEMPEDIT(s);
  con.Restore(screen);
  return 2;
}

void ToggleMemberDeleted(Session& s) {
  s.areas().Select(WorkAreaNo::kMembers);
  table::WorkArea& t = s.areas().Current();
  if (t.Eof() || !LockCurrentRecord(s)) return;
  if (t.Deleted()) {
    t.Recall();
  } else {
    t.Delete();
  }
  t.Unlock();
  s.UseColour("WHITE");
  STATLINE2(s);
}

}  // namespace varn::app
