// The file commands of the utilities menu: erase a file, leave the
// program, run a command; and the small boxes and questions all tools use.
#include <string>

#include "app/base/end_program.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "platform/sys/files.h"
#include "platform/sys/shell.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/insert_mode.h"

namespace varn::app {
namespace {

// Why a name cannot be erased, or "" when it may be.
std::string EraseRefusal(Session& s, const std::string& name) {
  // A directory is refused before the own-file check, so a directory name never reaches IsOwnFile.
  if (sys::IsDirectory(name)) return name + " is a directory, not a file";
  if (IsOwnFile(s, name)) return name + " is one of the program's own files";
  return "";
}

// True when the name ends in .DBF, .DBT or .NTX in any letter case and is longer than the
// extension alone, so a bare ".DBF" does not count; "sales.ntx" upper-cases to "SALES.NTX" and
// matches the third.
bool IsTableFile(const std::string& name) {
  const std::string upper = UPPER(name);
  for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
    const std::string e(ext);
    if (upper.size() > e.size() && upper.compare(upper.size() - e.size(), e.size(), e) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Clears and frames the rectangle in the given colour; a negative label_row leaves the label off.
void ToolBox(Session& s, const char* colour, const term::Rect& rect, int label_row, int label_col) {
  term::Console& con = s.con();
  s.UseColour(colour);
  con.ClearRect(rect);
  con.Frame(rect, term::FrameStyle::kSingle);
  if (label_row >= 0) con.Say(label_row, label_col, "KRV LAB");
}

// Reads one upper-cased character (picture "!") after the question, starting from "N"; only a
// typed Y with a read not ended by Esc returns true, so Enter on the default and Esc both mean no.
bool AskYN(Session& s, int row, int col, std::string_view question) {
  term::Console& con = s.con();
  con.Say(row, col, question);
  expr::Value answer = expr::Value::Character("N");
  ui::Form form(con);
  form.Get(row, col + static_cast<int>(question.size()), ui::BindValue("XANSWER", &answer), "!");
  con.ShowCursor(true);
  // One letter replaces the default whatever the insert mode is.
  const bool insert = ui::SetInsertMode(false);
  const int k = form.Read();
  // The mode kept from the first call is put back, so the user's own setting outlives this
  // question.
  ui::SetInsertMode(insert);
  con.ShowCursor(false);
  return k != term::key::kEsc && answer.text() == "Y";
}

void FERASE(Session& s) {
  VARN_PROC(s, "FERASE");
  ToolBox(s, "BLUE", term::Rect{15, 1, 18, 78}, 18, 68);
  DirectoryHint(s);
  PickerLook look;
  look.title = "▌ ERASE THE FILE ▐";
  look.tables = false;
  const std::optional<std::string> chosen =
      AskFileName(s, 16, 3, "Enter file to ERASE: ", 45, look);
  if (!chosen) return;
  const std::string& name = *chosen;
  // Names with a drive, a directory separator or ".." are refused, which keeps erasing to the
  // current directory.
  if (name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos) {
    ShowFailure(s, "Only a file of the current directory can be erased: " + name, {{2323, 1}});
    return;
  }
  // A name that is neither a file nor a directory ends the tool silently; a directory goes on so
  // that EraseRefusal can say why it is refused.
  if (!sys::FileExists(name) && !sys::IsDirectory(name)) return;
  const std::string refusal = EraseRefusal(s, name);
  if (!refusal.empty()) {
    ShowFailure(s, refusal, {{2323, 1}});
    return;
  }
  // A table file another station uses is not pulled from under it.
  if (IsTableFile(name) && sys::FileExists(DropExtension(name) + ".DBF")) {
    // When F_CK_FIL returns false the tool stops; otherwise the current area is closed before the
    // question.
    if (!F_CK_FIL(s, name)) return;
    s.areas().Close();
  }
  s.con().ClearRect(term::Rect{17, 2, 17, 77});
  if (!AskYN(s, 17, 3, "Erase " + name + "? (Y/N) ")) return;
  const std::error_code ec = sys::EraseFile(name);
  // Success shows nothing; a failure shows the system's message from the returned error_code.
  if (ec) ShowFailure(s, "Could not erase " + name + ": " + ec.message(), {{2323, 1}});
}

void FEXIT(Session& s, const term::SavedRegion& first_screen) {
  VARN_PROC(s, "FEXIT");
  term::Console& con = s.con();
  // Every work area is closed before the screen is handed back, so no table stays open at the end.
  s.areas().CloseAll();
  con.ShowCursor(true);
  con.SetColour("W/N");
  M_SET_OFF(s);
  con.Restore(first_screen);
  // The cursor goes to the bottom row and two new lines follow, so the farewell text prints below
  // the restored screen.
  con.SetCursor(24, 0);
  con.NewLine();
  con.NewLine();
  con.Out("EXITING BKDOOR");
  // The program ends by throwing EndProgram with code 0 rather than by returning, so callers must
  // let it pass.
  throw EndProgram{0, "EXITING BKDOOR"};
}

void FRUN(Session& s) {
  VARN_PROC(s, "FRUN");
  term::Console& con = s.con();
  ToolBox(s, "BLUE", term::Rect{12, 1, 14, 78}, 14, 68);
  con.Say(13, 3, "RUN ");
  expr::Value command = expr::Value::Character(std::string(66, ' '));
  ui::Form form(con);
  form.Get(13, 7, ui::BindValue("XCOMMAND", &command));
  con.ShowCursor(true);
  const int k = form.Read();
  const std::string text = ALLTRIM(command.text());
  // ALLTRIM strips the padding of the 66-character field; Esc or an empty command leaves without
  // touching the screen.
  if (k == term::key::kEsc || text.empty()) {
    con.ShowCursor(false);
    return;
  }
  // "COMMAND" asks for the command processor itself: an interactive shell
  // that returns on "exit", with nothing to acknowledge afterwards.
  const bool shell = UPPER(text).rfind("COMMAND", 0) == 0;
  // The whole screen is saved before clearing so the menu can be put back after the command.
  const term::SavedRegion screen = con.SaveAll();
  con.SetColour("W/N");
  con.ClearScreen();
  term::ConsoleBackend& backend = con.backend();
  sys::ShellHooks hooks;
  hooks.before = [&backend] { backend.Suspend(); };
  sys::RunCommand(shell ? std::string() : text, hooks);
  if (!shell) {
    const char* prompt = " PRESS ANY KEY TO CONTINUE ";
    con.NewLine();
    s.UseColour("RBLINK");
    con.Out(prompt);
    // The keyboard is cleared first so an earlier keystroke cannot skip the pause.
    con.keyboard().Clear();
    backend.PauseOutside(prompt, 45);
  }
  // Resume takes the terminal back before the saved screen is restored over it.
  backend.Resume(con.screen());
  con.Restore(screen);
  con.ShowCursor(false);
}

}  // namespace varn::app
