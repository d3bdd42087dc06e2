// Alt-S: the statement period, then the member's statement.
#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/members/member_actions.h"
#include "app/reports/statement.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {

void MemberStatement(Session& s) {
  // The statement dates are part of the member screen's key procedure.
  VARN_PROC(s, "FMEMBERS");
  term::Console& con = s.con();
  const std::string dates = DataDir(s) + "dates.cfg";
  // A data directory without dates.cfg yet: the last year, as the start-up
  // check would have written it.
  if (sys::FileExists(dates)) LoadVars(s, dates);
  if (!var::DA_START.Exists(s)) var::DA_START.Set(s, s.Today() - 365);
  if (!var::DA_END.Exists(s)) var::DA_END.Set(s, s.Today());

  const term::SavedRegion saved = con.Save(term::Rect{12, 0, 14, 79});
  const std::string colour = s.UseColour("BLUE");
  con.ClearRect(term::Rect{12, 0, 14, 79});
  con.Frame(term::Rect{12, 0, 14, 79}, term::FrameStyle::kDouble);
  s.UseColour("WHITE");
  con.Say(13, 10, "Enter Start Date: ");
  con.Say(13, 42, "End Date: ");
  ui::Form form(con);
  form.Get(13, 28, ui::BindVariable(s.vars(), var::DA_START.name()));
  form.Get(13, 52, ui::BindVariable(s.vars(), var::DA_END.name()));
  // A date completed before Esc is kept and saved; only the printing is
  // given up.
  ui::ReadSettings settings;
  settings.keep_on_escape = true;
  const int key = form.Read(settings);
  SaveVars(s, dates, kDatesPattern);
  con.Restore(saved);

  SayMessageIn(s, "RBLINK", "Standby, Printing Statement of Payments");
  if (key != term::key::kEsc) STATEPRN(s);
  con.SetColour(colour);
  s.areas().Select(WorkAreaNo::kMembers);
}

}  // namespace varn::app
