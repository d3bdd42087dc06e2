/*
 * Prints the configuration status report. CFRPT draws a framed notice and asks through
 * AskDestination whether to print or write to a file. Unless Esc is pending, PrintSettings then
 * writes one labelled line per setting into a ReportJob, which is ejected and finished. Most
 * values come from the session's settings variables. The report period, the last invoice number
 * and the page length are instead read afresh from dates.cfg, invoice.cfg and numlines.cfg in the
 * data directory. So a missing or unreadable file shows no value from memory, and its dates and
 * invoice number print blank.
 */
#include "app/reports/config_report.h"

#include <memory>
#include <string>

#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_values.h"
#include "platform/expr/number_text.h"
#include "platform/expr/variables.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/mem_file.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"

namespace varn::app {
namespace {

namespace key = term::key;

// One of the side files of the data directory, read afresh for its lines:
// a file that cannot be read gives no values at all, rather than whatever
// an earlier read left in memory.
// Null when the file cannot be read.
std::unique_ptr<expr::VariableStore> ReadSideFile(Session& s, const char* name) {
  // A missing file gives null at once. A load that throws RunError also gives null, discarding
  // whatever the new store had taken in.
  const std::string file = DataDir(s) + name;
  if (!sys::FileExists(file)) return nullptr;
  auto values = std::make_unique<expr::VariableStore>();
  try {
    table::LoadMemFile(*values, sys::ResolveDosPath(file));
  } catch (const sys::RunError&) {
    return nullptr;
  }
  return values;
}

// A null store behaves like a store without the variable, so callers check a single pointer.
const expr::Value* Find(const std::unique_ptr<expr::VariableStore>& values, const char* name) {
  return values == nullptr ? nullptr : values->Find(name);
}

// A missing or non-date value prints as an empty string.
std::string DateText(const expr::Value* v) {
  return v != nullptr && v->IsDate() ? sys::ToMdy(v->date()) : std::string();
}

std::string YesNo(bool on) { return on ? "Yes" : "No"; }

// The stored default method is its position in the method list (method + 1),
// 0 when none was ever chosen.
std::string DefaultMethod(Session& s) {
  const double stored = var::D_DAY(s);
  // A stored 3 prints as method 2. A value outside 1-9 prints as stored.
  if (stored == 0) return {};
  if (stored >= 1 && stored <= 9) {
    const expr::Value method = expr::Value::Number(stored - 1);
    return NumberText(&method);
  }
  return NumberText(s.vars().Find(var::D_DAY.name()));
}

// "Send Output to Printer?" and the file name, at column 2 of the small
// window. False on Esc.
bool AskDestination(Session& s, ReportOptions* options) {
  term::Console& con = s.con();
  s.UseColour("WHITE");
  con.ShowCursor(true);
  con.Say(7, 2, "Send Output to Printer? (Y/N)       ( No -> To File)");
  const ui::YesNo answer = ui::AskYesNo(con, 7, 27, 29, true, s.menu_settings());
  if (answer == ui::YesNo::kEscape) return false;
  // No means a file, so only then is a file name asked for.
  options->to_file = answer == ui::YesNo::kNo;
  if (!options->to_file) return true;
  const std::string prompt = "Enter File Name: ";
  con.Say(9, 2, prompt);
  // The entry starts as "CONFIG.TXT" padded to 23, which sets the field's width.
  expr::Value value = expr::Value::Character(PAD("CONFIG.TXT", 23));
  ui::Form form(con);
  form.Get(9, 2 + static_cast<int>(prompt.size()), ui::BindValue("XFILE", &value))
      .Valid([&s, &value] {
        s.UseColour("WHITE");
        return AcceptReportFile(s, ALLTRIM(value.text()));
      });
  // Esc on the name cancels the report, although to_file is already set.
  if (form.Read() == key::kEsc) return false;
  options->file = ALLTRIM(value.text());
  return true;
}

void PrintSettings(Session& s, ReportJob& job) {
  // Each line goes one line down, at column 3.
  auto line = [&job](const std::string& text) { job.At(1, 3, text); };
  auto number = [&s](const NumVar& v) { return NumberText(s.vars().Find(v.name())); };
  const std::string plus(71, '+');
  line(plus);
  line("+                  VARN MEMBERSHIP CONFIGURATION REPORT               +");
  line(plus);
  line(sys::ToMdy(s.Today()));
  line(s.clock().TimeText());
  job.At(1, 3, "");
  line("  Association or Company Name: " + var::D_NAME(s));
  line("               Address Line 1: " + var::D_ADDR1(s));
  line("               Address Line 2: " + var::D_ADDR2(s));
  line("              City, State Zip: " + var::D_CITY(s));
  line("                    Telephone: " + var::D_TELE(s));
  line("           Last Member Number: " + var::D_MEMBER(s));
  line("   Customer Database Location: " + var::D_CUSLOC(s));
  line("            Current Directory: " + var::D_DBLOC(s));
  line("         Form Letter Location: " + var::D_LETLOC(s));
  // "ST" anywhere in D_PRINT means a standard printer. Anything else, empty included, prints as
  // laser.
  line("          Report Printer Type: " +
       std::string(var::D_PRINT(s).find("ST") != std::string::npos ? "STANDARD PRINTER"
                                                                   : "LASER PRINTER"));
  line("          Report Printer Port: LPT" + var::D_PORT(s));
  line("              Visual Indexing: " + YesNo(var::D_VISUAL(s)));
  line("  Automatically Reindex Daily: " + YesNo(var::D_AINDEX(s)));
  line("                        Color: " + YesNo(var::D_COLOR(s)));
  line("               High Intensity: " + YesNo(var::D_INTEN(s)));
  line("       Default Payment Method: " + DefaultMethod(s));
  line("1 - Each Month at a Specified Day (" + number(var::D_DAY1) + ")");
  line("2 - Every 2 Months at a Specified Day (" + number(var::D_DAY2) + ")");
  line("3 - Every 3 Months (Quarterly) at a Specified Day (" + number(var::D_DAY3) + ")");
  line("4 - Every 6 Months (Semi-annually) at a Specified Day (" + number(var::D_DAY4) + ")");
  line("5 - Every Year (Annually) at a Specified Day (" + number(var::D_DAY5) + ")");
  line("6 - Every " + number(var::D_DAY6) + " Number of Days");
  line("7 - Every " + number(var::D_DAY7) + " Number of Days");
  line("8 - Every " + number(var::D_DAY8) + " Number of Days");
  line("         Payment Printer Port: LPT" + var::D_PPORT(s));
  line("               Payment Copies: " + number(var::D_PCOPIES));
  line(" Automatically Print Payments: " + YesNo(var::D_AUTOP(s)));
  line("       Statement Printer Port: LPT" + var::D_SPORT(s));
  line("             Statement Copies: " + number(var::D_SCOPIES));
  line("          Labels Printer Port: LPT" + var::D_LPORT(s));
  line("   Automatically Print Labels: " + YesNo(var::D_AUTOL(s)));
  line("     Print Balance On Payment: " + YesNo(var::D_USEBAL(s)));
  line("      Default Payment Comment: " + var::D_DEFPAY(s));
  line("    Default Statement Comment: " + var::D_DEFSTM(s));
  line("      Default Invoice Comment: " + var::D_DEFBILL(s));
  line("      Customer Database Found: " + YesNo(var::D_CUSTOMER(s)));
  line("         Invoice Printer Port: LPT" + var::D_IPORT(s));
  line("               Invoice Copies: " + number(var::D_ICOPIES));
  line("  Automatically Print Invoice: " + YesNo(var::D_AUTOI(s)));
  line("                Default Group: " + var::D_GROUP(s));
  line("                 Default Type: " + var::D_TYPE(s));
  line("                Default Class: " + var::D_CLASS(s));
  line("                Payment Title: " + var::D_PTITLE(s));
  line("                Invoice Title: " + var::D_ITITLE(s));
  // Read afresh on each run, so the report shows the files as they now are.
  const auto dates = ReadSideFile(s, "dates.cfg");
  line("                   Start Date: " + DateText(Find(dates, var::DA_START.name())));
  line("                     End Date: " + DateText(Find(dates, var::DA_END.name())));
  const auto invoice = ReadSideFile(s, "invoice.cfg");
  const expr::Value* last = Find(invoice, var::INVOICE.name());
  std::string last_text;
  // Only a numeric value prints, as a whole number. A missing file or a non-number leaves the
  // line's value empty.
  if (last != nullptr && last->IsNumeric()) {
    const expr::Value whole = expr::Value::Number(last->number(), 20, 0);
    last_text = NumberText(&whole);
  }
  line("          Last Invoice Number: " + last_text);
  const auto numlines = ReadSideFile(s, "numlines.cfg");
  line("     Number of Lines Per Page: " + NumberText(Find(numlines, var::NUMLINES.name())));
}

}  // namespace

void CFRPT(Session& s) {
  VARN_PROC(s, "CFRPT");
  term::Console& con = s.con();
  s.UseColour("BLUE");
  ClearMessageRow(s);
  con.ClearRect(term::Rect{2, 1, 10, 56});
  con.Frame(term::Rect{2, 1, 10, 57}, term::FrameStyle::kDouble);
  s.UseColour("YELLOW");
  con.Say(3, 2, "The Configuration Status Settings Report lists all of");
  con.Say(4, 2, "configuration settings (found in file VARNMEM.CFG).");
  con.Say(5, 2, "This is Not a Report Form.");
  ReportOptions options;
  if (AskDestination(s, &options)) {
    con.ShowCursor(false);
    s.UseColour("WBLINK");
    con.Say(24, 2, "Standby, While I print this report...   Press  Esc  to Abort...");
    // An Esc already waiting by then cancels before the job opens.
    if (con.Inkey() != key::kEsc) {
      ReportJob job(s, options, 80);
      PrintSettings(s, job);
      // The page is ejected before Finish, so the job ends on a full page.
      job.Eject();
      job.Finish();
    }
  }
  // WHITE is restored on every path, cancelled or printed.
  s.UseColour("WHITE");
}

}  // namespace varn::app
