// The invoice and payments reports: one dialog and one run over either
// billing table, set up by the table's own texts and fields.
#include "app/reports/billing_reports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/billing/invoice.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/records/finder.h"
#include "app/records/table_rows.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_screen.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/table/field.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

namespace key = term::key;

// What tells the two reports apart.
struct BillingReport {
  const char* proc;
  // The work area the billing table opens in. BillingRun reads its records from this area.
  WorkAreaNo area;
  // The table file and its two index files, as passed to OpenBillingTables. The dialog's order 2
  // ("Member Number") is used as the member order, so index2 must be keyed on MEMBER for Seek in
  // BillingRun::Start.
  const char *table, *index1, *index2;
  const char* banner;
  // Columns of the big banner on row 10 and of the "REPORT" banner on row 16.
  int banner_col, report_col;
  const char* title;
  const char* records;  // "invoice" in the first explanation line
  // The first entry of the index pick list, the order by record number.
  const char* first_order;
  // Left column of the rows 10-20 region that the dialog scrolls before asking about a member.
  int scroll_left;
  const char* default_file;
  // Upper-cased and followed by " REPORT" to give the printed title, so a title of "Invoice"
  // prints "INVOICE REPORT".
  const TextVar* word;  // D_ITITLE or D_PTITLE
  // Printed right-aligned in number_width columns, after which the line is padded to column 9,
  // where the 30-column text starts.
  const char* number_field;
  int number_width;
  const char* text_field;
  const char* column_heading;
};

// Invoice numbers are 8 wide with DESC as their text.
const BillingReport kInvoices = {
    "INVOICES",
    WorkAreaNo::kInvoices,
    "MINVOICE",
    "MINVOICE",
    "MINVMEMB",
    "INVOICE",
    15,
    15,
    "▌ PRINT INVOICE REPORT ▐",
    "invoice",
    "Invoice Number",
    13,
    "INVOICES.TXT",
    &var::D_ITITLE,
    "INVOICE",
    8,
    "DESC",
    "Invoice  Description                        Amount Group    Type     Class"};

// Payment numbers are 6 wide with CHECK as their text, so three blanks follow them before column
// 9.
const BillingReport kPayments = {
    "PAYRPT",
    WorkAreaNo::kPayments,
    "PAYMENTS",
    "PAYMENTS",
    "PAYMEMB",
    "PAYMENTS",
    11,
    16,
    "▌ PRINT PAYMENTS REPORT ▐",
    "payment",
    "Payment Number",
    6,
    "PAYRPT.TXT",
    &var::D_PTITLE,
    "PAYMENT",
    6,
    "CHECK",
    "Payment  Description/Check Info             Amount Group    Type     Class"};

// The answers of the dialog beyond the kit's options.
struct BillingChoice {
  ReportOptions options;  // order 1 by number, 2 by member
  std::string member;     // the chosen member's 12 characters; empty: all
};

// A number through a picture of nines (with two decimals when `decimals`):
// the common case formatted directly, anything that does not fit through
// the picture itself so overflow shows as the picture shows it.
std::string Nines(double value, int width, int decimals) {
  char buffer[48];
  // snprintf returns the full length of the text. Shorter values are blank-padded to `width`, so n
  // equals width exactly when the value fits. For example, 12.5 at width 10 with 2 decimals gives
  // "     12.50" (n = 10). A value of 1e10 gives 14 characters and goes through the picture
  // instead.
  const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  if (n == width) return std::string(buffer, static_cast<size_t>(n));
  // The nines fill the width together with the point and decimals: width 10 with 2 decimals gives
  // "9999999.99", and width 8 with 0 decimals gives "99999999".
  std::string picture(static_cast<size_t>(width - (decimals > 0 ? decimals + 1 : 0)), '9');
  if (decimals > 0) picture += "." + std::string(static_cast<size_t>(decimals), '9');
  return expr::Transform(expr::Value::Number(value, decimals), picture);
}

// The same, appended to `out`: the usual amounts and numbers formatted
// directly, digit by digit, anything else through Nines.
void AppendNines(std::string* out, double value, int width, int decimals) {
  // With two decimals the value becomes whole hundredths, so the rounding below works on one
  // integer.
  const double scaled = decimals > 0 ? value * 100 : value;
  // More than two decimals, a magnitude of 1e15 or more, or NaN (the comparison fails) go through
  // Nines. This also keeps llround within the range of long long.
  if (decimals > 2 || !(std::fabs(scaled) < 1e15)) {
    *out += Nines(value, width, decimals);
    return;
  }
  char buffer[32];
  int at = sizeof buffer, digits = 0;
  const long long n = std::llround(scaled);
  // The magnitude is taken in unsigned arithmetic, where negation is defined for every long long.
  unsigned long long u = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : n;
  // Digits are written right to left, with the point inserted once `decimals` digits are down. The
  // loop runs on until decimals + 1 digits exist, so 5 with 2 decimals traces '5', '0', '.', '0'
  // into "0.05", and 0 with 0 decimals gives "0".
  do {
    buffer[--at] = static_cast<char>('0' + u % 10);
    u /= 10;
    if (++digits == decimals) buffer[--at] = '.';
  } while (u > 0 || digits <= decimals);
  // The sign comes from the rounded value, so an amount that rounds to zero prints without a
  // minus.
  if (n < 0) buffer[--at] = '-';
  const int length = static_cast<int>(sizeof buffer) - at;
  // A text wider than the field goes to Nines, so the overflow looks as the picture makes it.
  if (length > width) {
    *out += Nines(value, width, decimals);
    return;
  }
  // Left blank padding right-aligns the number in exactly `width` columns.
  out->append(static_cast<size_t>(width - length), ' ');
  out->append(buffer + at, static_cast<size_t>(length));
}

// A stored date (YYYYMMDD) as MM/DD/YY, straight from its bytes.
void AppendMdy(std::string* out, std::string_view raw) {
  // Only eight digits are read as YYYYMMDD and reordered to MM/DD/YY, with the century dropped. A
  // blank or malformed field prints as slashes in the same eight columns.
  if (raw.size() == 8 && raw.find_first_not_of("0123456789") == std::string_view::npos) {
    out->append(raw.substr(4, 2)).append(1, '/').append(raw.substr(6, 2)).append(1, '/');
    out->append(raw.substr(2, 2));
  } else {
    *out += "  /  /  ";
  }
}

// A date as the table stores it, for comparing stored dates as bytes.
std::string StoredDate(int32_t date) {
  // Date 0 stays as eight blanks, the form an empty date field has. A blank start therefore sorts
  // below every stored date and sets no lower bound.
  std::string raw(8, ' ');
  if (date != 0) table::FormatDateInto(date, raw.data());
  return raw;
}

// `text` blank-padded or cut to `width`, appended.
void AppendFit(std::string* out, std::string_view text, size_t width) {
  // The result is always exactly `width` characters: a longer text is cut, a shorter one is
  // blank-padded.
  text = text.substr(0, width);
  out->append(text).append(width - text.size(), ' ');
}

// Each name gets ".NTX" in `dir`. The first missing file gives false, and an empty list gives
// true.
bool IndexFilesPresent(const std::string& dir, const std::vector<const char*>& names) {
  for (const char* n : names) {
    if (!sys::FileExists(dir + n + ".NTX")) return false;
  }
  return true;
}

// Drawn before the tables open. The standby text on row 24 stays until the dialog clears the
// message row.
void DrawBillingScreen(Session& s, const BillingReport& r) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  con.Frame(term::Rect{1, 0, 21, 79}, term::FrameStyle::kDouble);
  s.UseColour("MAGENTA");
  DrawBanner(s, 10, r.banner_col, r.banner);
  DrawBanner(s, 16, r.report_col, "REPORT");
  s.UseColour("INVERSE2");
  CENTER1(s, term::Utf8ToCp437(r.title), 1);
  s.UseColour("RBLINK");
  con.Say(24, 0, "Standby while I open the databases...");
  s.UseColour("BLUE");
}

// The member picker: false on Esc. Enter takes the highlighted member, or
// none when the table is empty.
bool PickMember(Session& s, std::string* member) {
  term::Console& con = s.con();
  table::WorkAreas& areas = s.areas();
  // Rows 10-24 are saved so the dialog beneath comes back after the browse, before the choice is
  // written on row 10.
  const term::SavedRegion saved = con.Save(term::Rect{10, 0, 24, 79});
  s.UseColour("BLUE");
  std::string rule;
  for (int i = 0; i < 78; ++i) rule += "═";
  con.Say(10, 0, term::Utf8ToCp437("╠" + rule + "╣"));
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ SELECT MEMBER ▌"), 10);
  s.UseColour("INVERSE1");
  con.ClearRect(term::Rect{22, 1, 23, 78});
  con.Say(22, 1, "Esc (Exit)   Enter/Return (Select)   F1 (Help)");
  s.UseColour("INVERSE");
  con.Say(22, 14, "Enter/Return");
  s.UseColour("INVERSE1");
  con.Say(23, 1, "Find: F5(Member)  F6(Name)  F7(Firstname)  F8(Phone)  F9(Zipcode)  F10(Group)");
  // MEMBERS in order 1 from the top, so the browse opens at the first member.
  areas.Select(WorkAreaNo::kMembers);
  table::WorkArea& members = areas.Current();
  members.SetOrder(1);
  members.GoTop();
  s.UseColour("BLUE");
  ui::BrowseOptions options;
  options.rect = term::Rect{11, 1, 20, 78};
  options.columns = FieldColumns(areas, WorkAreaNo::kMembers);
  TableRows rows(areas, WorkAreaNo::kMembers);
  ui::Browse browse(con, rows, std::move(options));
  // The callback selects MEMBERS again before each DBCHOSE call, since a hot key may have left
  // another area selected.
  browse.Run([&s](int mode, int column) {
    s.areas().Select(WorkAreaNo::kMembers);
    return DBCHOSE(s, mode, column);
  });
  // Esc abandons the pick. Otherwise the record the browse left current is the choice.
  const bool esc = con.last_key() == key::kEsc;
  con.Restore(saved);
  if (esc) return false;
  member->clear();
  std::string name;
  // An empty table, or a browse left at the end, keeps `member` empty, which means all members.
  if (members.RecCount() > 0 && !members.Eof()) {
    const int number = members.FieldIndex("MEMBER"), named = members.FieldIndex("NAME");
    if (number >= 0) *member = members.GetString(number);
    if (named >= 0) name = members.GetString(named);
  }
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{10, 3, 10, 78});
  // The trimmed number and name are cut to 56 characters after the 17-character prefix, so the
  // line stays inside the frame.
  con.Say(10, 3,
          member->empty()
              ? std::string("All Members Selected")
              : "Specific Member: " + (ALLTRIM(*member) + " - " + ALLTRIM(name)).substr(0, 56));
  return true;
}

bool BillingDialog(Session& s, const BillingReport& r, BillingChoice* choice) {
  term::Console& con = s.con();
  ReportOptions& o = choice->options;
  s.UseColour("INVERSE1");
  con.ClearRect(term::Rect{22, 0, 23, 79});
  con.Say(22, 1, "Esc (Exit)   F1 (Help)");
  s.UseColour("BLUE");
  ClearMessageRow(s);
  s.UseColour("GREEN");
  con.Say(2, 3,
          std::string("This report prints out all ") + r.records +
              " records that meet Index, Date, Group,");
  con.Say(3, 3, "Type and/or Class options/conditions. This report can also be printed");
  con.Say(4, 3, "for a specific member or all members.");

  s.UseColour("BLUE");
  con.Say(6, 3, "Select Index ->");
  ui::PickListOptions list;
  list.rect = term::Rect{6, 19, 8, 34};
  list.entries = {r.first_order, "Member Number", "Exit"};
  // The list opens with "Member Number" highlighted.
  list.start = 2;
  const int order = ui::PickList(con, list);
  // 0 or the third entry, "Exit", ends the dialog with nothing chosen.
  if (order == 0 || order == 3) return false;
  con.ClearRect(list.rect);
  con.Say(6, 19, list.entries[order - 1]);
  // The entry number is also the table order BillingRun::Start sets: 1 for the first index, 2 for
  // the member index.
  o.order = order;
  o.order_name = list.entries[order - 1];

  if (!AskPeriod(s, 8, 3, "Start Date: ", 43, "End Date: ")) return false;

  s.UseColour("BLUE");
  for (int i = 0; i < 6; ++i) con.Scroll(term::Rect{10, r.scroll_left, 20, 77}, -1);
  bool one_member = false;
  // The question defaults to No.
  if (!AskYesNo(s, 10, 28, "For a Specific Member?  (Y/N)", false, &one_member)) return false;
  choice->member.clear();
  if (one_member) {
    if (!PickMember(s, &choice->member)) return false;
  } else {
    con.ClearRect(term::Rect{10, 3, 10, 78});
    con.Say(10, 3, "All Members Selected");
  }
  // An empty code sets no filter on that field (see Matches).
  if (!AskCodeFilter(s, 12, 27, "Group", var::D_GROUP.name(), &o.group)) return false;
  if (!AskCodeFilter(s, 14, 26, "Type", var::D_TYPE.name(), &o.type)) return false;
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{15, 1, 20, 78});
  if (!AskCodeFilter(s, 16, 27, "Class", var::D_CLASS.name(), &o.cls)) return false;
  if (!AskLinesPerPage(s, 18)) return false;
  // The output question offers the report's own default file name.
  if (!AskOutput(s, 20, 28, 20, r.default_file, 70, 30, &o)) return false;
  ShowPrinting(s);
  return true;
}

// An empty code accepts any field. Otherwise the code must equal the raw field bytes, trailing
// blanks included.
bool Matches(std::string_view field, const std::string& code) {
  return code.empty() || field == code;
}

// The run over the billing table from its start position to the end.
class BillingRun {
 public:
  // Field indexes are looked up once. A field the table lacks gets -1, which Field and PrintRecord
  // turn into empty text or zero.
  BillingRun(Session& s, const BillingReport& r, const BillingChoice& c, ReportJob& job)
      : s_(s), r_(r), c_(c), job_(job), t_(*s.areas().Area(r.area)) {
    number_ = t_.FieldIndex(r.number_field);
    text_ = t_.FieldIndex(r.text_field);
    member_ = t_.FieldIndex("MEMBER");
    amount_ = t_.FieldIndex("AMOUNT");
    date_ = t_.FieldIndex("DATE");
    group_ = t_.FieldIndex("GROUP");
    type_ = t_.FieldIndex("TYPE");
    cls_ = t_.FieldIndex("CLASS");
    start_ = StoredDate(var::DA_START(s));
    end_ = StoredDate(var::DA_END(s));
    numlines_ = var::NUMLINES(s);
  }

  void Run();

 private:
  std::string_view Field(int i) const { return i < 0 ? std::string_view() : t_.Raw(i); }
  bool Qualifies() const;
  void PrintRecord();
  void PrintHeading();
  void PrintSubtotal();
  void Start();

  Session& s_;
  const BillingReport& r_;
  const BillingChoice& c_;
  ReportJob& job_;
  table::WorkArea& t_;
  int number_, text_, member_, amount_, date_, group_, type_, cls_;
  std::string start_, end_;  // the period as stored dates (blank: no date)
  // The page length: when the line count exceeds it, a new page starts.
  double numlines_;
  std::string line_;
  double subtotal_ = 0, total_ = 0;
  // The member whose subtotal is being summed, in member order.
  std::string remembered_;
};

bool BillingRun::Qualifies() const {
  // A chosen member matches the stored MEMBER bytes as a whole, all 12 characters.
  if (!c_.member.empty() && Field(member_) != c_.member) return false;
  if (!Matches(Field(group_), c_.options.group) || !Matches(Field(type_), c_.options.type) ||
      !Matches(Field(cls_), c_.options.cls)) {
    return false;
  }
  // Stored dates compare as their bytes. A record without a date lies in
  // no period, and no date lies in a period without an end.
  const std::string_view date = Field(date_);
  // YYYYMMDD bytes sort as the dates do, so plain string comparison checks the period. Deleted
  // records are left out last.
  if (date.empty() || date[0] == ' ' || date < start_ || date > end_) return false;
  return !t_.Deleted();
}

void BillingRun::PrintRecord() {
  // A table without AMOUNT prints and sums 0.
  const double amount = amount_ < 0 ? 0 : t_.GetNumber(amount_);
  // Each line built whole, column for column as the fields are placed.
  line_.clear();
  AppendNines(&line_, number_ < 0 ? 0 : t_.GetNumber(number_), r_.number_width, 0);
  line_.resize(9, ' ');
  AppendFit(&line_, Field(text_), 30);
  line_ += ' ';
  AppendNines(&line_, amount, 10, 2);
  line_ += ' ';
  AppendFit(&line_, Field(group_), 8);
  line_ += ' ';
  AppendFit(&line_, Field(type_), 8);
  line_ += ' ';
  AppendFit(&line_, Field(cls_), 8);
  // Each At call moves down the given number of lines before printing at the column. The member
  // and date follow on the next line at column 10, under the description.
  job_.At(1, 1, line_);
  std::string_view member = Field(member_);
  // Blanks are trimmed from both ends. An all-blank member leaves an empty view, since npos + 1
  // wraps to 0, and prints "() ".
  member.remove_prefix(std::min(member.size(), member.find_first_not_of(' ')));
  member = member.substr(0, member.find_last_not_of(' ') + 1);
  line_.assign(1, '(').append(member).append(") ");
  AppendMdy(&line_, Field(date_));
  job_.At(1, 10, line_);
  // Only printed records add to the totals.
  subtotal_ += amount;
  total_ += amount;
}

void BillingRun::PrintHeading() {
  const ReportOptions& o = c_.options;
  // The heading takes the option lines, a blank line, the column heading and the rule, all counted
  // within the 12 lines Run sets after a page heading.
  job_.At(1, 1,
          "Options -> Indexed by " + o.order_name + "   " +
              (c_.member.empty() ? std::string("For all members")
                                 : "For Member: " + ALLTRIM(c_.member)));
  job_.At(1, 1,
          "           " +
              (o.group.empty() ? std::string("All Groups") : "Group: " + ALLTRIM(o.group)) + "   " +
              (o.type.empty() ? std::string("All Types") : "Type: " + o.type) + "   " +
              (o.cls.empty() ? std::string("All Classes") : "Class: " + o.cls));
  job_.At(2, 1, r_.column_heading);
  job_.At(1, 1, "-------- ------------------------------ ---------- -------- -------- --------");
}

void BillingRun::PrintSubtotal() {
  job_.At(1, 41, "----------");
  // Right-aligned to end at column 30; a longer text starts further left
  // rather than losing characters.
  line_.assign("Member (").append(ALLTRIM(remembered_)).append(") Total ->");
  // The label ends at column 30. For member "1001", "Member (1001) Total ->" is 22 characters, so
  // it starts at column 9. Ten blanks then put the subtotal at column 41, under the dashes.
  const int col = std::max(0, 31 - static_cast<int>(line_.size()));
  // The subtotal at column 41, or right after a label that reaches it.
  line_.append(static_cast<size_t>(std::max(1, 41 - col - static_cast<int>(line_.size()))), ' ');
  AppendNines(&line_, subtotal_, 10, 2);
  job_.At(1, col, line_);
  // A blank line separates members.
  job_.At(1, 0, "");
}

// Sets the chosen order and finds the first record to print. With all members, the run starts at
// the top. With one member in member order, Seek jumps to that member's records. In number order,
// the table is scanned from the top to that member's first record. remembered_ starts as that
// record's member, so the first break test compares correctly.
void BillingRun::Start() {
  const bool by_member = c_.options.order == 2;
  t_.SetOrder(c_.options.order);
  if (c_.member.empty()) {
    t_.GoTop();
  } else if (by_member) {
    t_.Seek(c_.member);
  } else {
    t_.GoTop();
    while (!t_.Eof() && Field(member_) != c_.member) t_.Skip(1);
  }
  remembered_ = t_.Eof() ? std::string() : std::string(Field(member_));
}

void BillingRun::Run() {
  term::Console& con = s_.con();
  const bool by_member = c_.options.order == 2;
  const ReportLayout layout = [this] {
    ReportLayout l;
    l.printed_title = UPPER((*r_.word)(s_)) + " REPORT";
    return l;
  }();
  Start();
  const double records = t_.RecCount();
  // Starting above any usual page length forces a page heading before the first record.
  int lines = 10001, page = 0, level = 0;
  double visited = 0;
  FHGLASS3(s_);
  con.Present();
  while (!t_.Eof()) {
    ++visited;
    // The hourglass is redrawn only when its level changes, not on every record.
    if (const int h = GlassLevel(visited, records); h != level) {
      FHGLASS3(s_, visited, records);
      level = h;
      con.Present();
    }
    // Every page after the first ejects the previous one. The count restarts at 12 for the heading
    // lines.
    if (lines > numlines_) {
      if (page > 0) job_.Eject();
      PrintPageHeading(s_, job_, layout, ++page);
      PrintHeading();
      lines = 12;
    }
    if (Qualifies()) {
      PrintRecord();
      // Each printed record takes two lines.
      lines += 2;
    }
    t_.Skip(1);
    bool other_member = false;
    // In member order, a change of member or the end prints the subtotal and starts the next
    // member at zero. When a single member was chosen, this break ends the run, since that
    // member's records are all together.
    if (by_member && (t_.Eof() || Field(member_) != remembered_)) {
      PrintSubtotal();
      lines += 3;
      remembered_ = t_.Eof() ? std::string() : std::string(Field(member_));
      subtotal_ = 0;
      other_member = !c_.member.empty();
    }
    // Esc is checked after each record. Breaking still prints the total of what was printed.
    if (con.Inkey() == key::kEsc || other_member) break;
  }
  job_.At(1, 39, "------------");
  job_.At(1, 19, "*** Report Total ->");
  // Printed on the same line (0 lines down), at column 39 in 12 columns, ending under the amounts.
  job_.At(0, 39, Nines(total_, 12, 2));
  job_.Eject();
}

void RunBillingReport(Session& s, const BillingReport& r) {
  DrawBillingScreen(s, r);
  BillingChoice choice;
  if (OpenBillingTables(s, static_cast<int>(r.area), r.table, r.index1, r.index2) &&
      BillingDialog(s, r, &choice)) {
    // The member picker may have moved MEMBERS, so it is reset to order 1 at the top before the
    // run.
    s.areas().Area(WorkAreaNo::kMembers)->SetOrder(1);
    s.areas().Area(WorkAreaNo::kMembers)->GoTop();
    ReportJob job(s, choice.options, 80);
    BillingRun(s, r, choice, job).Run();
    job.Finish();
  }
  // Every table is closed whether the report ran, the dialog was left, or an open failed.
  s.areas().CloseAll();
  s.UseColour("WHITE");
}

}  // namespace

bool OpenBillingTables(Session& s, int area, const char* table, const char* index1,
                       const char* index2) {
  const std::string dir = DataDir(s);
  // A missing index file is a table that cannot be opened, not an error box.
  if (!IndexFilesPresent(dir,
                         {"MEMBERS", "MEMBNAME", "MEMB1ST", "MEMBPHON", "MEMBZIP", "MEMBGRP"})) {
    // Returns the message's result, which the header gives as false.
    return OpenFailedMessage(s, "MEMBERS.DBF");
  }
  if (!OpenMembersForReport(s)) return false;
  table::WorkAreas& areas = s.areas();
  areas.Select(area);
  if (!IndexFilesPresent(dir, {index1, index2}) || !USE_NET(s, dir + table) ||
      !OpenIndexesNet(s, {dir + index1, dir + index2})) {
    return OpenFailedMessage(s, std::string(table) + ".DBF");
  }
  // The billing table is left selected, in order 1 at the top.
  areas.Current().SetOrder(1);
  areas.Current().GoTop();
  return true;
}

void INVOICES(Session& s) {
  VARN_PROC(s, "INVOICES");
  RunBillingReport(s, kInvoices);
}

void PAYRPT(Session& s) {
  VARN_PROC(s, "PAYRPT");
  RunBillingReport(s, kPayments);
}

}  // namespace varn::app
