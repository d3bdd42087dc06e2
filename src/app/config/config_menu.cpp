// The configuration menu: the list of the 33 settings pages.
#include <string>
#include <vector>

#include "app/base/settings.h"
#include "app/config/config.h"
#include "platform/ui/pick_list.h"

namespace varn::app {

void CONFIG(Session& s) {
  VARN_PROC(s, "CONFIG");
  term::Console& con = s.con();
  LoadVars(s, DataSettingsFile(s));
  s.UseColour("RED");
  con.Say(0, 43, "CONFIG");

  const term::Rect box{1, 0, 24, 25};
  term::SavedRegion saved = con.Save(box);
  s.UseColour("BLUE");
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kDouble);
  con.FrameDivider(3, 0, 25);
  con.FrameDivider(22, 0, 25);
  s.UseColour("INVERSE2");
  con.Say(2, 1, "     CONFIGURATION      ");
  s.UseColour("INVERSE1");
  con.Say(23, 1, "     Select Option      ");

  ui::PickListOptions list;
  list.rect = term::Rect{4, 2, 21, 23};
  list.entries.assign(kArrCon.begin(), kArrCon.end());
  for (;;) {
    con.ShowCursor(false);
    s.UseColour("WHITE");
    int choice = ui::PickList(con, list);
    if (choice == 0) break;
    // The page queues a Down, so the list comes back one entry further on.
    list.start = choice;
    PCONFIG(s, choice);
  }
  s.UseColour("WHITE");
  con.Say(0, 43, "      ");
  con.Restore(saved);
}

}  // namespace varn::app
