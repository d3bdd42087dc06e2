// VARNMEM: start-up, the main-menu loop and the recovery path.
#include "app/shell/program.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/config/config.h"
#include "app/data/allhere.h"
#include "app/data/open.h"
#include "app/errors/error_handler.h"
#include "app/help/help.h"
#include "app/members/members.h"
#include "app/reports/report_screen.h"
#include "app/shell/report_menu.h"
#include "app/shell/signon.h"
#include "app/utilities/misc.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"
#include "platform/ui/menu.h"

namespace varn::app {

namespace {

bool HasIndexWord(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  std::string first = words[0];
  for (char& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return first.find("INDEX") != std::string::npos;
}

// The behaviours every screen of the run relies on.
void SetProgramWideBehaviour(Session& s) {
  ui::MenuSettings& menus = s.menu_settings();
  menus.wrap = true;
  menus.message_row = 24;
  menus.center_messages = false;
  s.expr_context().settings.exact = false;
  BindHelpKey(s);
  s.con().ShowCursor(false);
}

// Output back to the screen after a sub-menu that may have printed.
void ResetOutput(Session& s) {
  print::OutputRouter& out = s.out();
  out.printer().Close();
  out.set_route(print::Route::kScreen);
  out.set_console(true);
}

class Program {
 public:
  Program(Session& s, const std::vector<std::string>& words) : s_(s), words_(words) {}

  int Run();

 private:
  // Start-up steps 3 to 15 and the menu loop; returns the exit status of
  // the INDEX run, or throws EndProgram / an error.
  int StartAndServe();
  void Serve();
  void Dispatch(int choice);
  void BackFromSubMenu();
  void Recover();

  Session& s_;
  const std::vector<std::string>& words_;
  term::SavedRegion first_screen_;
  term::SavedRegion head_screen_;
};

int Program::Run() {
  first_screen_ = s_.con().SaveAll();
  LOGO(s_);
  RegisterShellFunctions(s_);
  RegisterIndexHooks(s_);
  RegisterReportFunctions(s_);
  // Every error that unwinds comes back here and the start begins again:
  // a start that failed for a passing reason (another station's rebuild, a
  // table held for a moment) comes back by itself. Only F_EXIT and the
  // INDEX word end the run.
  for (;;) {
    try {
      return StartAndServe();
    } catch (const UnwindToRecovery&) {
    } catch (const sys::RunError& e) {
      try {
        HandleRunError(s_, e);
      } catch (const UnwindToRecovery&) {
      }
    } catch (const std::bad_alloc&) {
      throw OutOfMemory(s_);
    }
    Recover();
  }
}

int Program::StartAndServe() {
  VARN_PROC(s_, "VARNMEM");
  M_SET_ON(s_);
  InstallErrorHandlers(s_);
  SetProgramWideBehaviour(s_);
  PUBLIC(s_);
  if (!sys::FileExists(kStartupSettingsFile)) ALLHERE(s_);
  LoadVars(s_, kStartupSettingsFile);
  StartUpColours(s_, words_.size());
  if (HasIndexWord(words_)) {
    ALLHERE(s_, true);
    term::Console& con = s_.con();
    con.Restore(first_screen_);
    M_SET_OFF(s_);
    s_.UseColour("WHITE");
    con.ShowCursor(true);
    con.SetCursor(24, 0);
    con.NewLine();
    return 0;
  }
  ALLHERE(s_);
  // The manual goes beside the data on the first run, so F1 can open it.
  InstallManual(s_);
  SaveVars(s_, kStartupSettingsFile, kSettingsPattern);
  HEADSCRN(s_);
  head_screen_ = s_.con().SaveAll();
  D_STATS(s_);
  s_.menu_settings().center_messages = true;
  Serve();
  return 0;
}

void Program::Serve() {
  int opt = 1;
  std::vector<ui::MenuPrompt> prompts;
  for (const MainMenuItem& item : kMainMenu) {
    prompts.push_back(ui::MenuPrompt{item.row, 2, item.prompt, item.message});
  }
  for (;;) {
    ui::MenuOptions options;
    options.start = opt;
    options.variable = var::OPT.name();
    opt = ui::MenuTo(s_.con(), prompts, s_.menu_settings(), options);
    var::OPT.Set(s_, opt);
    ClearMessageRow(s_);
    Dispatch(opt);
    if (opt == 0) opt = 7;  // the next pass starts on EXIT
    D_STATS(s_);
  }
}

void Program::Dispatch(int choice) {
  if (choice == 0) return;
  const std::string digit(1, static_cast<char>('0' + choice));
  if (choice <= 4 && ALLTRIM(var::THEUSER(s_)).empty()) {
    if (GETPASS(s_)) {
      s_.con().keyboard().Push(digit[0]);
    } else {
      var::THEUSER.Set(s_, "");
    }
    return;
  }
  bool allowed = var::P_EXCLUDE(s_).find(digit) == std::string::npos;
  if (choice <= 4 && !allowed) {
    TTONE(s_, 2323, 1);
    TTONE(s_, 4242, 1);
    return;
  }
  switch (choice) {
    case 1:
      MEMBERS(s_);
      s_.con().keyboard().Push(term::key::kDown);
      BackFromSubMenu();
      break;
    case 2:
      REPORTS(s_);
      BackFromSubMenu();
      ResetOutput(s_);
      break;
    case 3:
      CONFIG(s_);
      BackFromSubMenu();
      break;
    case 4:
      MISC(s_, first_screen_);
      BackFromSubMenu();
      ResetOutput(s_);
      head_screen_ = s_.con().SaveAll();
      break;
    case 5:
      F_EXIT(s_, first_screen_);
      BackFromSubMenu();
      ResetOutput(s_);
      break;
    default:
      break;
  }
}

void Program::BackFromSubMenu() {
  s_.con().Restore(head_screen_);
  s_.UseColour("WHITE");
  s_.con().ShowCursor(false);
}

void Program::Recover() {
  term::Console& con = s_.con();
  s_.areas().CloseAll();
  con.Restore(first_screen_);
  s_.out().set_route(print::Route::kScreen);
  try {
    s_.out().printer().Close();
  } catch (const sys::RunError&) {
    // The printer has failed once already; the restart must not stop here.
  }
  s_.out().set_console(true);
  s_.UseColour("WHITE");
  con.ShowCursor(true);
  s_.vars().ReleaseAll();
  s_.procs().TakeErrorFrame();
  first_screen_ = con.SaveAll();
  SayMessage(s_, "An Error has occurred... ");
  for (double hz : {1233.0, 4233.0, 3233.0, 2233.0}) con.Tone(hz, 1);
  con.WaitKey(3);
}

}  // namespace

int VARNMEM(Session& s, const std::vector<std::string>& words, std::string* farewell) {
  std::vector<std::string> first_four(words.begin(),
                                      words.begin() + std::min<size_t>(words.size(), 4));
  Program program(s, first_four);
  try {
    return program.Run();
  } catch (const EndProgram& end) {
    if (farewell != nullptr) *farewell = end.message;
    return end.status;
  }
}

}  // namespace varn::app
