/*
 * Prints a receipts statement for each selected member. RECSTMTS draws the screen, opens the
 * payments table in member order and then the members table, and asks in turn for the period, sort
 * order, group, type and class filters, dues option and output, stopping at the first failed open
 * or Esc. PrintStatements then walks the members in the chosen order, finds each one's payments by
 * seeking the member number, prints the copies of each kept member's statement and adds a summary
 * page when more than one member was printed. Every work area is closed afterwards, whether or not
 * anything printed.
 */
#include "app/reports/receipts_statements.h"

#include <algorithm>
#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/settings.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/reports/ageing.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_screen.h"
#include "app/reports/statement.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Selects the payments area before opening it. On failure it returns OpenFailedMessage's result
// for PAYMENTS.DBF, and the members table is then not opened.
bool OpenStatementTables(Session& s) {
  const std::string dir = DataDir(s);
  s.areas().Select(WorkAreaNo::kPayments);
  // Without its member-order index a payments table would be walked in vain.
  if (!USE_NET(s, dir + "payments") || !sys::FileExists(dir + "payments.ntx") ||
      !OpenIndexesNet(s, {dir + "payments", dir + "paymemb"})) {
    return OpenFailedMessage(s, "PAYMENTS.DBF");
  }
  // Order 2 is the second index opened, paymemb, which PrintStatements seeks by member number.
  s.areas().Current().SetOrder(2);
  return OpenMembersForReport(s);
}

// An empty code is no filter, so every value passes. Otherwise the field must equal the code
// exactly, untrimmed.
bool Matches(std::string_view field, const std::string& code) {
  return code.empty() || field == code;
}

// Formats the value with thousands separators and trims the picture's leading blanks, e.g. 1234
// gives "1,234".
std::string Whole(double value) {
  return ALLTRIM(expr::Transform(expr::Value::Number(value, 2), "999,999,999"));
}

void PrintSummary(Session& s, PrintJob& sheet, int statements, double total) {
  sheet.At(10, 1,
           "Statement Summany                                  Date: " + sys::ToMdy(s.Today()));
  sheet.At(2, 1, "Company:");
  sheet.At(0, 10, var::D_NAME(s));
  sheet.At(1, 10, var::D_ADDR1(s));
  if (!ALLTRIM(var::D_ADDR2(s)).empty()) sheet.At(1, 10, var::D_ADDR2(s));
  sheet.At(1, 10, var::D_CITY(s));
  sheet.At(1, 10, var::D_TELE(s));
  sheet.At(3, 1, Rule());
  sheet.At(2, 5, " Total Statements Printed:  " + Whole(statements) + " sets");
  sheet.At(2, 1, Rule());
  sheet.At(2, 5, "Total Value of Statements:  $" + Whole(total));
  sheet.At(2, 1, Rule());
  sheet.Eject();
}

// The value sums only the first copy of each statement, so printing several copies does not
// multiply the total.
struct StatementRunTotals {
  int statements = 0;  // members with a statement
  double value = 0;    // the period totals of their first copies
};

// The run over the members (area 1; the payments in area 3): a statement for
// each member with payments that the dues option and the filters keep,
// D_SCOPIES copies each, then the summary page when more than one was
// printed. Esc stops after the current member's copies.
StatementRunTotals PrintStatements(Session& s, PrintJob& sheet, const ReportOptions& options,
                                   DuesOption dues) {
  term::Console& con = s.con();
  table::WorkArea& payments = *s.areas().Area(WorkAreaNo::kPayments);
  table::WorkArea& t = *s.areas().Area(WorkAreaNo::kMembers);
  payments.SetOrder(2);
  t.SetOrder(options.order);
  t.GoTop();
  const MemberFields f(t, Need::kPresent);
  const PaymentFields pf(payments, Need::kPresent);
  // A copy setting of zero or less still prints one copy.
  const int copies = std::max(1, static_cast<int>(var::D_SCOPIES(s)));
  const int32_t today = s.Today();
  // count reaches count_all at the end of the table, so the glass follows members read, whether
  // kept or not.
  const double count_all = t.RecCount();
  StatementRunTotals totals;
  double count = 0;
  int level = 0;
  FHGLASS3(s);
  con.Present();
  while (!t.Eof()) {
    ++count;
    // The glass is redrawn only when its level changes, not for every member.
    if (const int h = GlassLevel(count, count_all); h != level) {
      FHGLASS3(s, count, count_all);
      level = h;
      con.Present();
    }
    const std::string number = f.member(t);
    // Numbers match exactly: member "1" has no statement from "10"'s payments.
    const bool paid = payments.Seek(number) && pf.member(payments) == number;
    // A member is kept only with payments, a dues state the option keeps as of today, matching
    // group, type and class codes, and a record that is not deleted.
    if (paid && DuesOptionKeeps(dues, f.dues(t), f.nextdate(t), today) &&
        Matches(f.group(t), options.group) && Matches(f.type(t), options.type) &&
        Matches(f.cls(t), options.cls) && !t.Deleted()) {
      const MemberInfo m = ReadMember(t);
      for (int copy = 0; copy < copies; ++copy) {
        // Each copy seeks again, so it starts from the member's first payment whatever position
        // the previous copy left.
        payments.Seek(number);
        const double period_total = PrintStatementCopy(s, sheet, payments, m);
        if (copy == 0) totals.value += period_total;
      }
      ++totals.statements;
    }
    t.Skip(1);
    // Esc is read only after a member's copies and the skip, so no statement is cut off partway,
    // and the summary is still printed.
    if (con.Inkey() == key::kEsc) break;
  }
  if (totals.statements > 1) PrintSummary(s, sheet, totals.statements, totals.value);
  return totals;
}

}  // namespace

// The ask lambda short-circuits, so the first failed open or Esc skips the remaining questions and
// all printing.
void RECSTMTS(Session& s) {
  VARN_PROC(s, "RECSTMTS");
  DrawDuesReportScreen(s, 10, "STATEMENTS", 2,
                       {"This reports receipts of payments/dues/donations for each member.",
                        "Options include: Index, Pastdue or Due, Group, Type and/or Class. ",
                        "Form feeds (page ejects) between member's statements."});
  ShowStandby(s, "Standby while I open the members database & set the indexes...");
  ReportOptions o;
  DuesOption dues = DuesOption::kAll;
  auto ask = [&] {
    if (!OpenStatementTables(s)) return false;
    ShowAbortLine(s);
    return AskPeriod(s, 11, 3, "Enter Start Date: ", 32, "End Date: ") && AskSortOrder(s, 12, &o) &&
           AskCodeFilter(s, 13, 27, "Group", var::D_GROUP.name(), &o.group) &&
           AskCodeFilter(s, 14, 26, "Type", var::D_TYPE.name(), &o.type) &&
           AskCodeFilter(s, 15, 27, "Class", var::D_CLASS.name(), &o.cls) &&
           AskDuesOption(s, 17, &dues) && AskOutput(s, 19, 28, 21, "STMTS.TXT", 70, 30, &o);
  };
  if (ask()) {
    ShowStandby(s, "Standby, While I Print These Statements...       Esc (Exit)");
    // Statements use their own port setting. ReportJob prefers it over D_PORT when it is not
    // empty.
    o.port = var::D_SPORT(s);
    ReportJob job(s, o, 80);
    {
      // The inner block ends the PrintJob before job.Finish closes the printer.
      PrintJob sheet(s, PrintJob::Attached{});
      PrintStatements(s, sheet, o, dues);
    }
    job.Finish();
  }
  // Runs after both outcomes, so tables opened by a cancelled dialog are closed too.
  s.areas().CloseAll();
  s.UseColour("WHITE");
}

}  // namespace varn::app
