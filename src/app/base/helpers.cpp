/*
 * Implements the shared screen, printer, text, key and file helpers over the session's console,
 * output router, work areas and variable store. Most helpers write to fixed columns of row 24 or
 * to centred columns. The text helpers trim blanks only, not other white space. XKEY_CLEAR binds
 * F2..F8 to end the entry screen, and XKEY_NORM removes those bindings.
 */
#include "app/base/helpers.h"

#include <algorithm>
#include <cctype>

#include "app/base/globals.h"
#include "platform/sys/byte_file.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"
#include "platform/ui/form.h"
#include "platform/ui/insert_mode.h"
#include "platform/ui/text_editor.h"

namespace varn::app {

namespace {

// Returns the column that centres `length` characters in `width`, never below 0. For example,
// width 80 and 20 characters give 30; text wider than the width starts at 0.
int CentredColumn(int width, size_t length) {
  int col = (width - static_cast<int>(length)) / 2;
  return col < 0 ? 0 : col;
}

}  // namespace

void CENTER1(Session& s, std::string_view text, int row) {
  s.con().Say(row, CentredColumn(80, text.size()), text);
}

void PCENTER1(Session& s, std::string_view text, int offset, int page_width) {
  print::OutputRouter& out = s.out();
  out.Say(out.printer().row() + offset, CentredColumn(page_width, text.size()), text);
}

// Longer text is cut and shorter text is filled with blanks: PAD("abc", 5) is "abc  " and
// PAD("abcdef", 3) is "abc". A zero or negative length gives an empty string.
std::string PAD(std::string_view text, int length) {
  if (length <= 0) return {};
  std::string padded(text.substr(0, static_cast<size_t>(length)));
  padded.resize(static_cast<size_t>(length), ' ');
  return padded;
}

std::string UPPER(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

std::string ALLTRIM(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string RTRIM(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

void TTONE(Session& s, double hz, double ticks) { s.con().Tone(hz, ticks); }

void SHOW_INS2(Session& s) {
  // Eleven blanks are exactly the width of "<INSERT ON>", so turning insert off erases the whole
  // indicator.
  s.con().Say(24, 4, ui::InsertMode() ? "<INSERT ON>" : std::string(11, ' '));
}

void TOG_INS2(Session& s) {
  ui::ToggleInsertMode();
  s.con().ShowCursor(false);
  SHOW_INS2(s);
  s.con().ShowCursor(true);
}

void STATLINE2(Session& s) {
  SHOW_INS2(s);
  table::WorkArea* t = s.areas().Area();
  if (t == nullptr) return;
  term::Console& con = s.con();
  uint32_t count = t->RecCount();
  // An empty table is tested before Eof, so it shows <NONE> rather than <EOF>. The position text
  // is padded to 21 so that a shorter "12/340" overwrites a longer earlier one.
  if (count == 0) {
    con.Say(24, 58, "<NONE>               ");
  } else if (t->Eof()) {
    con.Say(24, 28, std::string(9, ' '));
    con.Say(24, 58, "                <EOF>");
  } else {
    con.Say(24, 28, t->Deleted() ? "<DELETED>" : std::string(9, ' '));
    con.Say(24, 58, PAD(std::to_string(t->RecNo()) + "/" + std::to_string(count), 21));
  }
}

int FILE_UDF(Session& s, int /*mode*/, int line, int col) {
  SHOW_INS2(s);
  s.con().Say(24, 65, PAD(std::to_string(line) + "/" + std::to_string(col), 11));
  return ui::kEditDefault;
}

void CLEAR_GETS(Session& /*s*/) { ui::ClearGets(); }

void XKEY_CLEAR(Session& s) {
  // The loop counts down from kF2 to kF8, matching MENU_KEY, which reads F2..F8 as -1..-7. Each
  // binding keeps a reference to s, so the session must outlive the bindings.
  for (int k = term::key::kF2; k >= term::key::kF8; --k) {
    s.con().keyboard().Bind(k, [&s](const term::WaitContext&) { CLEAR_GETS(s); });
  }
}

void XKEY_NORM(Session& s) {
  for (int k = term::key::kF2; k >= term::key::kF8; --k) s.con().keyboard().Unbind(k);
}

int MENU_KEY(Session& s) {
  int k = static_cast<int>(var::KEYSTROKE(s));
  if (k == term::key::kF1) return 1;
  // Worked: -1 gives 2 and -7 gives 8; 249 gives 8 and 255 gives 2, so the top codes count the
  // menu numbers backwards.
  if (k <= -1 && k >= -7) return 1 - k;
  if (k >= 249 && k <= 255) return 257 - k;
  return 0;
}

bool ISDATA(int key) { return key >= 32 && key <= 248 && key != ';'; }

bool KILL_FRM(Session& s) { return s.con().Inkey() != term::key::kEsc; }

int64_t FILESZ(std::string_view file) { return sys::FileSize(file); }

int32_t FIL_DATE(std::string_view file) { return sys::FileDate(file); }

bool OKFILE(Session& s) {
  std::string name = UPPER(ALLTRIM(var::THEDB(s)));
  if (name.empty()) return false;
  // A THEDB of " members " is checked as MEMBERS, then as MEMBERS.DBF.
  return sys::FileExists(name) || sys::FileExists(name + ".DBF");
}

bool ISDBF(std::string_view file) {
  std::string name(file);
  // The search ignores case and looks anywhere in the name, so "pay.dbf" is used as given while
  // "PAY" becomes "PAY.DBF". A file that cannot be opened, or is empty, is not taken as a table.
  if (UPPER(name).find(".DBF") == std::string::npos) name += ".DBF";
  sys::ByteFile f = sys::ByteFile::Open(name, sys::FileAccess::kRead);
  if (!f.is_open()) return false;
  std::string first = f.Read(1);
  f.Close();
  if (first.empty()) return false;
  unsigned char b = static_cast<unsigned char>(first[0]);
  return b == 3 || b == 131 || b == 57 || b == 58;
}

bool ISDIR(std::string_view path) {
  size_t start = path.find_first_not_of(' ');
  if (start == std::string_view::npos) return true;  // no path: the current directory
  std::string_view rest = path.substr(start);
  // Only the first word after leading blanks is tested: "  DATA OLD" tests DATA.
  rest = rest.substr(0, rest.find(' '));
  return sys::IsDirectory(rest);
}

void _SETPRNT(Session& s, std::string_view port_or_file) {
  print::Printer& printer = s.out().printer();
  std::string value = ALLTRIM(port_or_file);
  if (value.empty()) {
    printer.Close();
  } else if (value[0] >= '1' && value[0] <= '3') {
    printer.SelectPort(value[0] - '0');
  } else {
    printer.SelectFile(value);
  }
}

int LASTDAY(int32_t date) {
  if (date <= 0) return -1;
  // Gregorian leap years: 1900 and 2100 are not leap years, 2000 is. A rule
  // of "every fourth year" would give 29 days to February 2100.
  sys::Ymd ymd = sys::FromDayNumber(date);
  return sys::DaysInMonth(ymd.year, ymd.month);
}

bool M_SET_ON(Session& s) { return s.con().backend().MouseOn(); }

bool M_SET_OFF(Session& s) {
  s.con().backend().MouseOff();
  return true;
}

}  // namespace varn::app
