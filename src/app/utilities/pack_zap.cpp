// PACK DATABASE and ZAP DATABASE: the table is asked for, the question
// answered, and only then opened, exclusively, with its whole index set,
// so that every index stays true to the table afterwards.
#include <string>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "platform/sys/error.h"

namespace varn::app {

void FPACK(Session& s, bool zap) {
  VARN_PROC(s, zap ? "FZAP" : "FPACK");
  term::Console& con = s.con();
  const term::Rect marker = zap ? term::Rect{1, 20, 3, 25} : term::Rect{1, 20, 3, 26};
  s.UseColour(zap ? "RED" : "BLUE");
  con.ClearRect(marker);
  con.Frame(marker, term::FrameStyle::kSingle);
  s.UseColour("RBLINK");
  con.Say(2, 21, zap ? "ZAP!" : "PACK!");

  ToolBox(s, "BLUE", term::Rect{16, 10, 18, 74}, 18, 64);
  std::string name;
  const std::optional<std::string> table =
      AskTableName(s, 17, 12, "Enter Database Name: ", 30, &name);
  if (!table) return;

  ToolBox(s, "WHITE", term::Rect{12, 2, 16, 77}, 16, 67);
  s.UseColour("RBLINK");
  con.Say(13, 30, (zap ? "ZAP " : "PACK ") + name);
  s.UseColour("CYAN");
  const char* question = zap ? " Are you sure you want to ZAP (remove all records permanantly) ?  "
                             : " Are you sure you want to PACK (remove deleted records) ?  ";
  if (!AskYN(s, 14, 3, question)) return;
  if (!F_CK_FIL(s, *table)) return;
  try {
    table::WorkArea& area = s.areas().Current();
    if (zap) {
      area.Zap();
    } else {
      area.Pack();
    }
  } catch (const sys::RunError& e) {
    s.areas().Close();
    ShowFailure(s,
                std::string(zap ? "Not zapped: " : "Not packed: ") + e.what() + " " + e.subject(),
                {{2323, 3}});
    return;
  }
  s.areas().Close();
}

}  // namespace varn::app
