#include "app/shell/signon.h"

#include <array>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/settings.h"
#include "app/data/open.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"
#include "platform/ui/form.h"

namespace varn::app {

namespace {

// Scrambling: the character at position i (0-based) of a password is stored
// lowered by kScrambleAmounts[i % 7], modulo 256; DE_CRYPT raises it again.
// Every amount lies between 127 and 161, so each printable character
// (33..126) and the blank land on a byte from 128 to 255: never a blank
// that trimming would eat, never a control code a table tool might refuse.
// This hides passwords from a casual look at the file; it is not
// encryption, and the table must be protected like any other secret.
constexpr std::array<int, 7> kScrambleAmounts = {131, 151, 137, 157, 139, 149, 127};

std::string ShiftBy(std::string_view text, int direction) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    int amount = kScrambleAmounts[i % kScrambleAmounts.size()];
    int code = static_cast<unsigned char>(out[i]) + direction * amount;
    out[i] = static_cast<char>(((code % 256) + 256) % 256);
  }
  return out;
}

// A field of the user table; a table without it is reported the way the
// language reports an unknown name.
int RequireField(table::WorkArea& t, const char* name) {
  int i = t.FieldIndex(name);
  if (i < 0) throw sys::RunError(sys::ErrorKind::kUndefined, "undefined identifier", name, name);
  return i;
}

bool UsableForThisProgram(std::string_view program) {
  std::string trimmed = ALLTRIM(program);
  return trimmed.empty() || program.substr(0, 8) == "VARNMEM ";
}

void DrawSignOnBox(Session& s) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{13, 0, 15, 79});
  con.Frame(term::Rect{12, 0, 16, 79}, term::FrameStyle::kSingle);
  con.Frame(term::Rect{13, 1, 15, 78}, term::FrameStyle::kSingle);
  con.ShowCursor(true);
}

bool AskName(Session& s) {
  term::Console& con = s.con();
  s.UseColour("WHITE");
  var::THEUSER.Set(s, std::string(30, ' '));
  con.Say(14, 5, "Enter Your Name: ");
  ui::Form form(con);
  form.Get(14, 22, ui::BindVariable(s.vars(), var::THEUSER.name())).Valid([&s] {
    return !ALLTRIM(var::THEUSER(s)).empty();
  });
  int key = form.Read();
  return key != term::key::kEsc && !ALLTRIM(var::THEUSER(s)).empty();
}

bool AskPassword(Session& s, const std::string& user_table) {
  term::Console& con = s.con();
  s.UseColour("W+/N,W/W");
  s.areas().Select(WorkAreaNo::kUsers);
  if (!USE_NET(s, user_table)) {
    throw sys::RunError(sys::ErrorKind::kOpen, "open error", "USE", user_table);
  }
  var::THEUSER.Set(s, std::string(7, ' '));
  con.Say(14, 5, "Enter Your Password: ");
  ui::Form form(con);
  form.Get(14, 26, ui::BindVariable(s.vars(), var::THEUSER.name())).Valid("F_GETPAS()").Masked();
  int key = form.Read();
  return key != term::key::kEsc && !ALLTRIM(var::THEUSER(s)).empty();
}

}  // namespace

bool GETPASS(Session& s) {
  VARN_PROC(s, "GETPASS");
  if (!ALLTRIM(var::THEUSER(s)).empty()) return true;
  term::Console& con = s.con();
  term::SavedRegion saved = con.Save(term::Rect{12, 0, 16, 79});
  DrawSignOnBox(s);
  std::string user_table = DataDir(s) + kUserTable;
  if (!sys::FileExists(user_table)) {
    bool ok = AskName(s);
    con.Restore(saved);
    return ok;
  }
  bool ok = AskPassword(s, user_table);
  con.Restore(saved);
  s.UseColour("WHITE");
  if (!ok) return false;
  table::WorkArea& t = s.areas().Current();
  var::THEUSER.Set(s, t.GetString(RequireField(t, "NAME")));
  var::P_EXCLUDE.Set(s, ALLTRIM(t.GetString(RequireField(t, "EXCLUDE"))));
  return true;
}

bool F_GETPAS(Session& s) {
  VARN_PROC(s, "F_GETPAS");
  std::string entry = ALLTRIM(var::THEUSER(s));
  if (entry.empty()) return false;
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kUsers);
  table::WorkArea& t = areas.Current();
  int password = RequireField(t, "PASSWORD");
  int program = RequireField(t, "PROGRAM");
  // Record order, whatever index might be open.
  for (t.Goto(1); !t.Eof(); t.Skip(1)) {
    if (t.Deleted() || !UsableForThisProgram(t.Raw(program))) continue;
    if (DE_CRYPT(t.Raw(password)) == entry) return true;
  }
  return false;
}

std::string DE_CRYPT(std::string_view scrambled) { return ShiftBy(ALLTRIM(scrambled), +1); }

std::string ScramblePassword(std::string_view plain) { return ShiftBy(plain, -1); }

std::string ScrambledAsExpression(std::string_view plain) {
  std::string scrambled = ScramblePassword(plain);
  std::string text;
  for (char c : scrambled) {
    if (!text.empty()) text += "+";
    text += "CHR(" + std::to_string(static_cast<unsigned char>(c)) + ")";
  }
  return text;
}

void RegisterShellFunctions(Session& s) {
  expr::FunctionRegistry& fns = s.functions();
  if (fns.Find("F_GETPAS") == nullptr) {
    fns.Register("F_GETPAS", expr::FunctionSpec{[&s](const expr::Arguments&, expr::Value& out) {
                                                  out = expr::Value::Logical(F_GETPAS(s));
                                                },
                                                0, 0, 'L', false});
  }
  if (fns.Find("LASTDAY") == nullptr) {
    fns.Register("LASTDAY", expr::FunctionSpec{[](const expr::Arguments& args, expr::Value& out) {
                                                 int days = args.size() == 1 && args[0].IsDate()
                                                                ? LASTDAY(args[0].date())
                                                                : -1;
                                                 out = expr::Value::Number(days);
                                               },
                                               0, 1, 'N', true});
  }
}

}  // namespace varn::app
