/*
 * Prints one member, or a sorted and filtered run of members, on sheets of their own, for a notes
 * report and a dump report. RunMemberSheets draws the screen, opens the tables through a callback
 * and runs AskMemberRun, which asks for a specific member or the order and filters, then lines per
 * page and output. It then gives an 80-column ReportJob to the report's body and always closes the
 * tables afterwards. ForEachMember walks the member table and calls a per-member printer, which
 * finds that member's rows in the notes, invoice and payment tables by member number. A page
 * counter passed by pointer numbers each member's sheets from 1.
 */
#include "app/reports/member_notes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/settings.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_screen.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"
#include "platform/table/field.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/memo_lines.h"

namespace varn::app {
namespace {

namespace key = term::key;

constexpr char kNotesLabel[] = "Notes For Member: ";
// The dump also uses this label on its note sheets, so every sheet of a member's dump carries the
// same heading.
constexpr char kDumpLabel[] = "DUMP For Member: ";

// What the dialog chose: one member (by record) or a sorted, filtered run.
struct MemberRun {
  ReportOptions options;
  bool specific = false;
  // Only meaningful when `specific` is set.
  uint32_t record = 0;
};

bool IsBlank(std::string_view text) {
  // Tabs and line breaks count as blank too, and so does an empty view.
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool Matches(std::string_view field, const std::string& code) {
  // An empty code means no filter on that field. Otherwise the raw field must equal the code
  // exactly.
  return code.empty() || field == code;
}

// The member-number order of a side table, on the member's first record;
// false when it has none. Numbers match exactly: "1" never takes "10".
bool SeekMember(table::WorkArea& t, const TextField& member, const std::string& number) {
  // The second index is used when the table has one, otherwise the first. A seek that lands on the
  // wrong key fails the comparison, so this also answers false when there are no rows.
  t.SetOrder(t.IndexCount() > 1 ? 2 : 1);
  return t.Seek(number) && member(t) == number;
}

// Heading block of a member's sheet: `label` and the number, the address at
// `col`, the page, date and time at the right.
void PrintMemberHeading(Session& s, ReportJob& job, const MemberInfo& m, std::string_view label,
                        int col, int page) {
  // The page number shares the label's line, the date shares address1's line and the time shares
  // the city line, all at column 65.
  job.At(1, 1, std::string(label) + m.member.substr(0, 12));
  job.At(0, 65, "Page: " + std::to_string(page));
  std::string name = ALLTRIM(m.name);
  // A name "A B" with first name "C" prints as "A B (C)", cut to 55 columns.
  if (!ALLTRIM(m.firstname).empty()) name += " (" + ALLTRIM(m.firstname) + ")";
  job.At(1, col, name.substr(0, 55));
  job.At(1, col, m.address1.substr(0, 40));
  job.At(0, 65, "Date: " + sys::ToMdy(s.Today()));
  if (!ALLTRIM(m.address2).empty()) job.At(1, col, m.address2.substr(0, 40));
  job.At(1, col, CityLine(m, 40, StateText::kAsStored));
  job.At(0, 65, "Time: " + s.clock().TimeText());
  job.At(1, col, (m.phone1 + "  " + m.phone2).substr(0, 40));
  job.At(1, 1, std::string(78, '-'));
}

// The note lines under the heading block, a new sheet (and page) whenever
// the page length is passed; the first heading needs no form feed. False
// when Esc stopped it.
bool PrintNoteLines(Session& s, ReportJob& job, const MemberInfo& m,
                    const std::vector<std::string>& lines, std::string_view label, int col,
                    int* page) {
  // `count` starts above any page length, so the first line always prints a heading first. `page`
  // goes through a pointer so the dump's note sheets continue the member's numbering.
  const double numlines = var::NUMLINES(s);
  double count = 99999;
  bool first = true;
  for (const std::string& line : lines) {
    if (count > numlines) {
      if (!first) job.Eject();
      first = false;
      PrintMemberHeading(s, job, m, label, col, ++*page);
      // The heading counts as 8 lines whether or not the address2 line was printed.
      count = 8;
    }
    job.At(1, 1, line);
    ++count;
    // Esc is checked after every line, so a long note can be stopped partway.
    if (s.con().Inkey() == key::kEsc) return false;
  }
  return true;
}

// The notes of the member `number`; empty when it has no notes record.
std::string NotesOf(table::WorkArea& notes, const NoteFields& f, const std::string& number) {
  return SeekMember(notes, f.member, number) ? f.notes(notes) : std::string();
}

// The value of a member field as the dump shows it.
std::string FieldText(const table::WorkArea& t, int i) {
  // Numbers use the field's own length and decimals, dates print month/day/year, logicals print T
  // or F, memos print nothing, and every other type prints its stored string.
  const table::FieldInfo& f = t.fields()[static_cast<size_t>(i)];
  switch (f.type) {
    case 'N':
      return table::FormatNumber(t.GetNumber(i), f.len, f.dec);
    case 'D':
      return sys::ToMdy(t.GetDate(i));
    case 'L':
      return t.GetLogical(i) ? "T" : "F";
    case 'M':
      return {};
    default:
      return t.GetString(i);
  }
}

std::string MemberText(const MemberInfo& m) {
  // The trimmed number, cut to 12, followed by the trimmed name in parentheses.
  return ALLTRIM(m.member).substr(0, 12) + " (" + ALLTRIM(m.name) + ")";
}

// Every field of the member table is printed, with its name cut to 12 and its value at column 14.
// The eject starts the invoices on a fresh sheet.
void PrintFields(Session& s, ReportJob& job, const table::WorkArea& t, const MemberInfo& m,
                 int page) {
  PrintMemberHeading(s, job, m, kDumpLabel, 18, page);
  job.At(2, 1, "Field Name   Contents");
  job.At(1, 1, "------------ ------------------------------------------------------------");
  for (size_t i = 0; i < t.fields().size(); ++i) {
    job.At(1, 1, t.fields()[i].name.substr(0, 12));
    job.At(0, 14, FieldText(t, static_cast<int>(i)));
  }
  job.Eject();
}

// The total sits under a rule at column 11. The eject ends the sheet so the next section starts
// its own.
void PrintTotal(ReportJob& job, double sum) {
  job.At(1, 11, "----------");
  job.At(1, 11, Amount(sum));
  job.Eject();
}

// Nothing prints when the invoice area is not open or the member has no invoices, and then the
// page number is not used up. The loop relies on the member order from SeekMember to keep a
// member's rows together, and stops at the first row of another member. Deleted rows are marked
// *DEL* and still added to the sum.
void PrintInvoices(Session& s, ReportJob& job, const MemberInfo& m, int* page) {
  table::WorkArea* inv = s.areas().Area(WorkAreaNo::kInvoices);
  if (inv == nullptr) return;
  const InvoiceFields f(*inv, Need::kPresent);
  if (!SeekMember(*inv, f.member, m.member)) return;
  job.At(1, 1, "INVOICE REPORT - Member: " + MemberText(m));
  job.At(1, 1, "Date: " + sys::ToMdy(s.Today()));
  job.At(0, 60, "Page: " + std::to_string(++*page));
  job.At(2, 1, " Invoice      Amount  Description                    Date");
  job.At(1, 1, "--------  ----------  ------------------------------ --------");
  double sum = 0;
  for (; !inv->Eof() && f.member(*inv) == m.member; inv->Skip(1)) {
    const double amount = f.amount(*inv);
    job.At(1, 1, expr::Transform(expr::Value::Number(f.invoice(*inv)), "99999999"));
    job.At(0, 11, Amount(amount));
    job.At(0, 23, f.desc(*inv).substr(0, 30));
    job.At(0, 54, sys::ToMdy(f.date(*inv)));
    if (inv->Deleted()) job.At(0, 63, "*DEL*");
    sum += amount;
  }
  PrintTotal(job, sum);
}

// Same layout and rules as the invoice section, over the payments table and with the check text as
// description.
void PrintPayments(Session& s, ReportJob& job, const MemberInfo& m, int* page) {
  table::WorkArea* pay = s.areas().Area(WorkAreaNo::kPayments);
  if (pay == nullptr) return;
  const PaymentFields f(*pay, Need::kPresent);
  if (!SeekMember(*pay, f.member, m.member)) return;
  job.At(1, 1, "PAYMENTS/DONATIONS REPORT - Member: " + MemberText(m));
  job.At(1, 1, "Date: " + sys::ToMdy(s.Today()));
  job.At(0, 60, "Page: " + std::to_string(++*page));
  job.At(1, 1, "Payment     Amount  Description/Check Info         Date");
  job.At(1, 1, "------- ----------  ------------------------------ --------");
  double sum = 0;
  for (; !pay->Eof() && f.member(*pay) == m.member; pay->Skip(1)) {
    const double amount = f.amount(*pay);
    job.At(1, 1, expr::Transform(expr::Value::Number(f.payment(*pay)), "999999"));
    job.At(0, 9, Amount(amount));
    job.At(0, 21, f.check(*pay).substr(0, 30));
    job.At(0, 52, sys::ToMdy(f.date(*pay)));
    if (pay->Deleted()) job.At(0, 61, "*DEL*");
    sum += amount;
  }
  PrintTotal(job, sum);
}

// The dialog of both reports after their tables are open: a specific member
// or the sort order and filters, then page length and output.
bool AskMemberRun(Session& s, int file_window, MemberRun* run) {
  term::Console& con = s.con();
  // Esc on any question returns false, and the caller then prints nothing.
  if (!AskYesNo(s, 10, 37, "Is this for a Specific Member?   (Y/N)", true, &run->specific)) {
    return false;
  }
  std::string default_file = "NOTES.TXT";
  table::WorkArea& members = *s.areas().Area(WorkAreaNo::kMembers);
  if (run->specific) {
    con.ClearRect(term::Rect{10, 1, 10, 78});
    const std::string prompt = "Enter the Member's Number: ";
    con.Say(10, 3, prompt);
    expr::Value value = expr::Value::Character(std::string(12, ' '));
    // The first member order is set before the entry field's check runs against the member table.
    members.SetOrder(1);
    ui::Form form(con);
    form.Get(10, 3 + static_cast<int>(prompt.size()), ui::BindValue("XMEMBER", &value),
             "XXXXXXXXXXXX")
        .Valid([&s, &value] {
          s.areas().Select(WorkAreaNo::kMembers);
          // A blank entry passes the check, so the form can be left, but the line after the read
          // treats blank as an abort.
          return ALLTRIM(value.text()).empty() || FOKMEM1(s, value.text());
        });
    if (form.Read() == key::kEsc || ALLTRIM(value.text()).empty()) return false;
    // The record is taken from wherever the member table stands after the check.
    run->record = members.RecNo();
    // The file name is the trimmed number cut to 8 characters, so "10001" gives "10001.TXT".
    default_file = ALLTRIM(value.text()).substr(0, 8) + ".TXT";
  } else {
    ReportOptions& o = run->options;
    // Each question is only asked when the one before was answered.
    if (!AskSortOrder(s, 11, &o) ||
        !AskCodeFilter(s, 12, 27, "Group", var::D_GROUP.name(), &o.group) ||
        !AskCodeFilter(s, 13, 26, "Type", var::D_TYPE.name(), &o.type) ||
        !AskCodeFilter(s, 14, 27, "Class", var::D_CLASS.name(), &o.cls)) {
      return false;
    }
  }
  // The default file is always a file, also when a member number begins
  // with a port's digit.
  return AskLinesPerPage(s, 16) &&
         AskOutput(s, 18, 28, 19, default_file, 70, file_window, &run->options);
}

// Walks the chosen members (or the one member), drawing the glass against
// the member table, and calls `print` for each that passes the filters and
// is not deleted. `print` answers false to stop the whole report.
void ForEachMember(Session& s, const MemberRun& run,
                   const std::function<bool(const table::WorkArea&)>& print) {
  term::Console& con = s.con();
  table::WorkArea& t = *s.areas().Area(WorkAreaNo::kMembers);
  // A specific run goes straight to its record and the loop runs once. Otherwise the walk starts
  // at the top in the chosen order.
  t.SetOrder(run.options.order);
  if (run.specific) {
    t.Goto(run.record);
  } else {
    t.GoTop();
  }
  // Progress is measured over all records. `count` includes records the filters skip, so the glass
  // still reaches the end.
  const double total = t.RecCount();
  const MemberFields fields = MemberFieldsOf(t);
  // Field indexes are fetched once, and each record's raw text is compared against the codes.
  const int group = fields.group.index(), type = fields.type.index(), cls = fields.cls.index();
  const ReportOptions& o = run.options;
  double count = 0;
  int level = 0;
  FHGLASS3(s);
  con.Present();
  while (!t.Eof()) {
    ++count;
    // The glass is redrawn only when its level changes, not on every record.
    if (const int h = GlassLevel(count, total); h != level) {
      FHGLASS3(s, count, total);
      level = h;
      con.Present();
    }
    // `print` is only called for records that pass all three filters and are not deleted. Its
    // false answer ends the walk.
    if (Matches(t.Raw(group), o.group) && Matches(t.Raw(type), o.type) &&
        Matches(t.Raw(cls), o.cls) && !t.Deleted() && !print(t)) {
      break;
    }
    if (run.specific) break;
    t.Skip(1);
    // Esc is read after the skip, so it stops the walk between members.
    if (con.Inkey() == key::kEsc) break;
  }
  s.UseColour("WHITE");
}

// Sets only the title, banner and description, and leaves the other layout fields at their
// defaults.
ReportLayout Layout(const std::string& title, const std::string& banner,
                    std::vector<ScreenText> description) {
  ReportLayout l;
  l.title = title;
  l.banner = banner;
  l.description = std::move(description);
  return l;
}

// Screen, tables, dialog; then the print job for `body`. Tables closed after.
void RunMemberSheets(Session& s, const ReportLayout& layout, int file_window,
                     const std::function<bool()>& open,
                     const std::function<void(ReportJob&, const MemberRun&)>& body) {
  // CloseAll runs on every path, including a failed open and an aborted dialog.
  DrawReportScreen(s, layout);
  MemberRun run;
  if (open()) {
    DrawReportHelp(s, layout);
    if (AskMemberRun(s, file_window, &run)) {
      ShowPrinting(s);
      ReportJob job(s, run.options, 80);
      body(job, run);
      job.Finish();
    }
  }
  s.areas().CloseAll();
  s.UseColour("WHITE");
}

}  // namespace

std::vector<std::string> NoteLines(std::string_view notes) {
  std::vector<std::string> lines;
  if (IsBlank(notes)) return lines;
  // Blank notes give no lines, so callers skip members without notes and print no empty sheet for
  // them.
  lines = ui::MemoLines(notes, 78, 8);
  for (std::string& line : lines) line = RTRIM(line);
  return lines;
}

void MNOTES(Session& s) {
  VARN_PROC(s, "MNOTES");
  const ReportLayout layout = Layout(
      "PRINT MEMBER NOTES", "MEMBER NOTES",
      {{7, 3, "GREEN", "This report prints out member(s) notes to printer or file."},
       {8, 3, "GREEN", "Options include: Specific Member, Index, Group, Type and/or Class."},
       {9, 3, "GREEN", "Form feeds (page ejects) are performed between each member's notes."}});
  auto open = [&s] {
    s.UseColour("RBLINK");
    s.con().Say(24, 0, "Standby while I open the databases");
    const std::string dir = DataDir(s);
    // The notes table goes into its own area before the members are opened. A failure there
    // reports the notes table and skips opening the members.
    s.areas().Select(WorkAreaNo::kNotes);
    if (!USE_NET(s, dir + "MEMBMEMO") || !OpenIndexesNet(s, {dir + "membmemo"})) {
      return OpenFailedMessage(s, "MEMBMEMO.DBF");
    }
    return OpenMembersForReport(s);
  };
  RunMemberSheets(s, layout, 50, open, [&s](ReportJob& job, const MemberRun& run) {
    table::WorkArea& notes = *s.areas().Area(WorkAreaNo::kNotes);
    const NoteFields nf(notes);
    // A member without notes gets no sheet. Each member's pages count from 1, and an eject follows
    // even when Esc stopped the lines.
    ForEachMember(s, run, [&](const table::WorkArea& t) {
      const MemberInfo m = ReadMember(t);
      const std::vector<std::string> lines = NoteLines(NotesOf(notes, nf, m.member));
      if (lines.empty()) return true;
      int page = 0;
      const bool go_on = PrintNoteLines(s, job, m, lines, kNotesLabel, 19, &page);
      job.Eject();
      return go_on;
    });
  });
}

void MDUMP(Session& s) {
  VARN_PROC(s, "MDUMP");
  const ReportLayout layout = Layout(
      "MEMBER DUMP", "MEMBER DUMP",
      {{7, 3, "GREEN", "This report prints out 'everything' about a member. Prints for all or"},
       {8, 3, "GREEN",
        "a specific member. Other options include: Index, Group, Type and/or Class."},
       {9, 3, "GREEN", "Form feeds (page ejects) are performed between each member's data."}});
  RunMemberSheets(
      s, layout, 30, [&s] { return FOPENDB(s); },
      [&s](ReportJob& job, const MemberRun& run) {
        // Dereferences the notes area, so FOPENDB must have opened it.
        table::WorkArea& notes = *s.areas().Area(WorkAreaNo::kNotes);
        const NoteFields nf(notes);
        ForEachMember(s, run, [&](const table::WorkArea& t) {
          const MemberInfo m = ReadMember(t);
          int page = 0;
          // The field sheet is always page 1. Invoice and payment sheets take the next numbers
          // only when present, so a member with invoices and no payments has notes from page 3.
          PrintFields(s, job, t, m, ++page);
          PrintInvoices(s, job, m, &page);
          PrintPayments(s, job, m, &page);
          const std::vector<std::string> lines = NoteLines(NotesOf(notes, nf, m.member));
          if (lines.empty()) return true;
          const bool go_on = PrintNoteLines(s, job, m, lines, kDumpLabel, 18, &page);
          job.Eject();
          return go_on;
        });
      });
}

}  // namespace varn::app
