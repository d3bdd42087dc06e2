/*
 * Gathers a member record into MemberInfo, formats amounts, rules and city lines, and drives the
 * printer through PrintJob, which routes the session's output to the printer while it lives. Every
 * placement is relative: At adds `down` to the printer's current row, so each call counts from the
 * row of the previous one, and 0 stays on that row. PrintLetterhead and PrintMemberBlock print a
 * variable number of rows, and they either report or absorb the ADDRESS2 row so callers' later
 * offsets land on fixed rows.
 */
#include "app/billing/print_blocks.h"

#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/data/record_fields.h"
#include "platform/expr/picture.h"
#include "platform/expr/value.h"
#include "platform/sys/date.h"

namespace varn::app {
namespace {

// An empty text counts as blank too.
bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

MemberInfo ReadMember(const table::WorkArea& a) {
  MemberInfo m;
  // At end of file the result keeps its defaults: empty texts, zero dates and amounts, and
  // inactive.
  if (a.Eof()) return m;
  const MemberFields f = MemberFieldsOf(a, Need::kPresent);
  m.member = f.member(a);
  m.name = f.name(a);
  m.firstname = f.firstname(a);
  m.address1 = f.address1(a);
  m.address2 = f.address2(a);
  m.city = f.city(a);
  m.state = f.state(a);
  m.zip = f.zip(a);
  m.phone1 = f.phone1(a);
  m.phone2 = f.phone2(a);
  m.group = f.group(a);
  m.type = f.type(a);
  m.cls = f.cls(a);
  m.comment = f.comment(a);
  m.date = f.date(a);
  m.lastdate = f.lastdate(a);
  m.nextdate = f.nextdate(a);
  m.balance = f.balance(a);
  m.dues = f.dues(a);
  m.payhist = f.payhist(a);
  m.pmethod = static_cast<int>(f.pmethod(a));
  m.active = f.active(a);
  return m;
}

MemberInfo CurrentMember(Session& s) {
  const table::WorkArea* a = s.areas().Area(WorkAreaNo::kMembers);
  return a == nullptr ? MemberInfo{} : ReadMember(*a);
}

std::string Amount(double value) {
  return expr::Transform(expr::Value::Number(value, 2), "9999999.99");
}

std::string Rule() {
  std::string r;
  // 39 pairs make 78 characters, ending in a blank.
  for (int i = 0; i < 39; ++i) r += "- ";
  return r;
}

// For example, city "Avon  ", state "NY" and zip "12345" give "Avon, NY 12345". With STATE blank,
// kTrimmed adds an empty STATE after the comma, so the result is "Avon,  12345".
std::string CityLine(const MemberInfo& m, int width, StateText state) {
  std::string line = ALLTRIM(m.city);
  const bool comma = !(Blank(m.state) && Blank(m.zip));
  if (comma) line += ", ";
  if (state == StateText::kAsStored) {
    line += m.state;
  } else if (comma) {
    line += ALLTRIM(m.state);
  }
  // ZIP is added as stored, blanks included, so a blank ZIP leaves trailing blanks until the cut
  // to width.
  line += " " + m.zip;
  return line.substr(0, static_cast<size_t>(width));
}

std::string BigLabelCityLine(const MemberInfo& m) {
  return ALLTRIM(m.city) + ", " + ALLTRIM(m.state) + " " + ALLTRIM(m.zip);
}

// Only the first character is read: "2" selects port 2, while "" or "4" falls back to port 1. The
// port is chosen before the console goes off and output is routed to the printer.
PrintJob::PrintJob(Session& s, std::string_view port_setting) : s_(s) {
  int port = 1;
  if (!port_setting.empty() && port_setting[0] >= '1' && port_setting[0] <= '3') {
    port = port_setting[0] - '0';
  }
  s_.out().printer().SelectPort(port);
  s_.out().set_console(false);
  s_.out().set_route(print::Route::kPrinter);
}

// Sets nothing up, and with owns_printer_ false the destructor also leaves the routing and the
// printer untouched.
PrintJob::PrintJob(Session& s, Attached) : s_(s), owns_printer_(false) {}

PrintJob::~PrintJob() {
  if (!owns_printer_) return;
  s_.out().set_route(print::Route::kScreen);
  s_.out().set_console(true);
  s_.out().printer().Close();
}

void PrintJob::At(int down, int col, std::string_view text) {
  // The absolute row is the print head's row plus `down`.
  s_.out().Say(s_.out().printer().row() + down, col, text);
}

void PrintJob::Centred(int down, std::string_view text) {
  // Integer division: a 21-character text starts at column 29.
  At(down, (80 - static_cast<int>(text.size())) / 2, text);
}

void PrintJob::Eject() { s_.out().printer().Eject(); }

int PrintJob::row() const { return s_.out().printer().row(); }

// Rows step down from `down`: D_ADDR1 one below, D_ADDR2 one below that when printed, then D_CITY
// one below. The head therefore ends down + 2 or down + 3 rows lower, and the return value tells
// callers which.
bool PrintLetterhead(Session& s, PrintJob& job, int down, std::string_view city_row_right) {
  job.Centred(down, ALLTRIM(var::D_NAME(s)));
  job.At(0, 65, "Date: " + sys::ToMdy(s.Today()));
  job.Centred(1, ALLTRIM(var::D_ADDR1(s)));
  job.At(0, 65, "Time: " + s.clock().TimeText());
  const bool addr2 = !Blank(var::D_ADDR2(s));
  if (addr2) job.Centred(1, ALLTRIM(var::D_ADDR2(s)));
  job.Centred(1, ALLTRIM(var::D_CITY(s)));
  if (!city_row_right.empty()) job.At(0, 65, city_row_right);
  return addr2;
}

void PrintMemberBlock(PrintJob& job, const MemberInfo& m, int name_down, int codes_down) {
  job.At(name_down, 12, m.name.substr(0, 40));
  job.At(0, 52, m.phone1);
  job.At(1, 12, m.address1.substr(0, 40));
  job.At(0, 52, m.phone2);
  const bool addr2 = !Blank(m.address2);
  if (addr2) job.At(1, 12, m.address2.substr(0, 40));
  job.At(1, 12, CityLine(m, 40));
  // One row less when ADDRESS2 took a row, so the Group line lands on the same absolute row either
  // way.
  job.At(addr2 ? codes_down - 1 : codes_down, 1, "Group: " + m.group.substr(0, 12));
  job.At(0, 40, "  Pay Method: " + std::to_string(m.pmethod));
  job.At(1, 1, "Class: " + m.cls);
  job.At(0, 40, std::string("      Status: ") + (m.active ? "Active" : "Inactive"));
  job.At(1, 1, " Type: " + m.type);
  job.At(0, 40, "Initial Date: " + sys::ToMdy(m.date));
}

}  // namespace varn::app
