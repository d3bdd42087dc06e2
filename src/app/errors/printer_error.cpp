// The printer-error line: the operator decides whether a failed print
// operation is skipped, sent again, sent into a file, abandoned or whether
// the program ends.
#include <cctype>

#include "app/base/helpers.h"
#include "app/errors/error_handler.h"
#include "platform/term/keys.h"
#include "platform/ui/form.h"

namespace varn::app {

namespace {

void ToScreen(Session& s) {
  s.out().set_route(print::Route::kScreen);
  s.out().set_console(true);
}

void ToPrinter(Session& s) {
  s.out().set_console(false);
  s.out().set_route(print::Route::kPrinter);
}

void ClearRow0(Session& s) { s.con().ClearRect(term::Rect{0, 0, 0, 79}); }

// F: asks for a file and sends the printer output there. False when the
// operator gave no name (Esc or blanks): the question is asked again.
bool RedirectToFile(Session& s) {
  term::Console& con = s.con();
  ClearRow0(s);
  con.ShowCursor(true);
  con.Say(0, 0, "Filename - ");
  expr::Value name = expr::Value::Character(std::string(60, ' '));
  ui::Form form(con);
  form.Get(0, 11, ui::BindValue("FILENAME", &name));
  int key = form.Read();
  std::string file = ALLTRIM(name.text());
  if (key == term::key::kEsc || file.empty()) return false;
  s.out().printer().SelectFile(file);
  ClearRow0(s);
  ToPrinter(s);
  return true;
}

}  // namespace

print::PrinterAnswer PRINT_ERRO(Session& s, const print::PrinterFault& /*fault*/) {
  term::Console& con = s.con();
  ProcStack::Frame where = s.procs().Top();
  const std::string line = "Proc " + where.name + " line " + std::to_string(where.line) +
                           "  Press <I>gnore, <R>etry, <B>REAK, F<ile>, <Q>uit...";
  for (;;) {
    ToScreen(s);
    ClearRow0(s);
    con.Say(0, 0, line);
    int key = con.WaitKey(0);
    switch (std::toupper(key >= 0 && key < 256 ? key : 0)) {
      case 'Q':
        s.out().printer().Close();
        ToScreen(s);
        con.ShowCursor(true);
        con.SetColour("W+/N");
        throw EndProgram{1, {}};
      case 'I':
        ClearRow0(s);
        ToPrinter(s);
        return print::PrinterAnswer::kSkip;
      case 'R':
        ClearRow0(s);
        ToPrinter(s);
        return print::PrinterAnswer::kRetry;
      case 'B':
        ClearRow0(s);
        s.out().printer().Close();
        ToScreen(s);
        throw UnwindToRecovery{};
      case 'F':
        if (RedirectToFile(s)) return print::PrinterAnswer::kRetry;
        break;
      default:
        break;
    }
  }
}

}  // namespace varn::app
