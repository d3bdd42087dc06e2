/*
 * Holds the dialog and print machinery shared by the member reports. ReportDialog draws the screen
 * and opens the members table with its six indexes. It then asks in turn for sort order, group,
 * type and class filters, lines per page, any report-specific extra questions and the output,
 * collecting the answers in ReportOptions and returning false at the first Esc. ReportJob routes
 * printing to a port or a file, sends any XPSTRING codes and restores screen output when it ends.
 * RunReport walks the members in the chosen order, paging by NUMLINES and printing each record the
 * filters keep. RunMemberReport chains these steps and closes every work area at the end.
 */
#include "app/reports/report_kit.h"

#include <algorithm>
#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/reports/report_screen.h"
#include "platform/sys/byte_file.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

namespace key = term::key;

// The dialog's own rows are cleared inside the frame only.
void ClearRow(Session& s, int row, int from = 1, int to = 78) {
  s.con().ClearRect(term::Rect{row, from, row, to});
}

// A memory-variable file read before its prompt: one that is missing or
// cannot be read leaves the values in memory, as a first run would.
void LoadIfReadable(Session& s, const std::string& file) {
  if (!sys::FileExists(file)) return;
  try {
    LoadVars(s, file);
  } catch (const sys::RunError&) {
  }
}

// The No choice sits two columns right of Yes, and the session's menu settings apply.
ui::YesNo AskYN(Session& s, int row, int yes_col, bool start_yes) {
  return ui::AskYesNo(s.con(), row, yes_col, yes_col + 2, start_yes, s.menu_settings());
}

}  // namespace

// Passes when the name is allowed and, with refuse_letters, does not end in .LET (case ignored,
// trailing blanks dropped). Otherwise it sounds a tone, shows the refusal and returns false.
bool CheckReportFileName(Session& s, const std::string& name, bool refuse_letters) {
  term::Console& con = s.con();
  if (ReportFileNameAllowed(s, name) && !(refuse_letters && RTRIM(UPPER(name)).ends_with(".LET"))) {
    return true;
  }
  TTONE(s, 2323, 1);
  // Tones are often silent: the refusal is also said on row 24, for up to
  // 3 s when nothing is typed ahead. The key that ends it is not lost: it
  // goes on to the prompt, which stays open.
  term::Keyboard& kb = con.keyboard();
  if (kb.pending() == 0) {
    const term::SavedRegion row = con.Save(kMessageRowRect);
    const std::string colour = s.UseColour("RBLINK");
    con.ClearRect(kMessageRowRect);
    con.Say(24, 1, PAD("A report may not be written to " + name + ": choose another name", 78));
    const int k = con.WaitKey(3);
    // A zero from WaitKey means the time ran out. Any real key is pushed back for the prompt.
    if (k != 0) kb.Push(k);
    con.Restore(row);
    con.SetColour(colour);
  }
  return false;
}

bool ConfirmOverwrite(Session& s, const std::string& name) {
  // A name that does not exist yet needs no question.
  if (!sys::FileExists(name)) return true;
  term::Console& con = s.con();
  const term::SavedRegion row = con.Save(kMessageRowRect);
  const std::string colour = s.UseColour("WHITE");
  con.ClearRect(kMessageRowRect);
  const std::string question = "File " + name + " already exists.  Overwrite it? (Y/N)";
  // Starts at column 1 when the question fits in 78 columns, else at 0. For example, an
  // 80-character question gives min(1, -1) = -1, raised to 0.
  const int col = std::max(0, std::min(1, 79 - static_cast<int>(question.size())));
  con.Say(24, col, question);
  // Index size-4 is the "Y" of the closing "(Y/N)", so Yes falls on the Y and No, two columns on,
  // on the N. The cap of 77 keeps No at column 79 or less.
  const int yes_col = std::min(col + static_cast<int>(question.size()) - 4, 77);
  // Starts on No, so Enter alone keeps the existing file.
  const ui::YesNo answer = AskYN(s, 24, yes_col, false);
  con.Restore(row);
  con.SetColour(colour);
  return answer == ui::YesNo::kYes;
}

bool AcceptReportFile(Session& s, const std::string& name, bool refuse_letters) {
  if (!CheckReportFileName(s, name, refuse_letters) || !ConfirmOverwrite(s, name)) return false;
  term::Console& con = s.con();
  // Creating the file at once shows it can be made before the report starts. It is closed again,
  // and ReportJob later selects it by name.
  sys::ByteFile file = sys::ByteFile::Create(name);
  if (!file.is_open()) {
    const term::SavedRegion row = con.Save(kMessageRowRect);
    const std::string colour = s.UseColour("RBLINK");
    con.ClearRect(kMessageRowRect);
    con.Say(24, 1, PAD("Cannot create the file " + name, 78));
    TTONE(s, 2323, 3);
    con.WaitKey(3);
    con.Restore(row);
    con.SetColour(colour);
    return false;
  }
  file.Close();
  return true;
}

namespace {

bool CodeMatches(std::string_view field, const std::string& code) {
  return code.empty() || field == code;
}

}  // namespace

// The entries follow the order in which OpenMembersForReport opens the indexes, so pick n is index
// order n; for example, Group is 6, the group index. The final Exit entry cancels in AskSortOrder.
const std::vector<std::string>& SortOrderNames() {
  static const std::vector<std::string> names = {
      "Member Number", "Name",  "Firstname", "Last 4 digits of Telephone",
      "Zipcode",       "Group", "Exit"};
  return names;
}

// Refuses a blank name, any name whose last three characters appear anywhere in XSTRING (or in
// kRefusedEndings when XSTRING is empty), any NTX name, and COLORSET.DAT in any directory. For
// "REPORT.DBF" the tested ending is "DBF".
bool ReportFileNameAllowed(Session& s, std::string_view name) {
  const std::string upper = RTRIM(UPPER(name));
  if (ALLTRIM(upper).empty()) return false;
  std::string refused = var::XSTRING(s);
  if (refused.empty()) refused = kRefusedEndings;
  // A name of three characters or fewer is tested whole.
  const std::string last3 = upper.substr(upper.size() > 3 ? upper.size() - 3 : 0);
  if (refused.find(last3) != std::string::npos) return false;
  if (last3 == "NTX") return false;
  // Only the base name after the last backslash, slash or drive colon is compared, so
  // C:\X\COLORSET.DAT is refused as well.
  const size_t slash = upper.find_last_of("\\/:");
  const std::string base = ALLTRIM(slash == std::string::npos ? upper : upper.substr(slash + 1));
  return base != "COLORSET.DAT";
}

void DrawReportScreen(Session& s, const ReportLayout& layout) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  con.Frame(term::Rect{1, 0, 21, 79}, term::FrameStyle::kDouble);
  s.UseColour("MAGENTA");
  // Centres the banner in 80 columns, never left of column 1.
  DrawBanner(s, 2, std::max(1, (80 - BannerWidth(layout.banner)) / 2), layout.banner);
  s.UseColour("INVERSE2");
  CENTER1(s, layout.title, 1);
  s.UseColour("RBLINK");
  con.Say(24, 0, "Standby while I open the database");
  s.UseColour("BLUE");
}

// Index order 1 is member number, and the other five follow SortOrderNames.
bool OpenMembersForReport(Session& s) {
  const std::string dir = DataDir(s);
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kMembers);
  if (!USE_NET(s, dir + "MEMBERS")) {
    OpenFailedMessage(s, "MEMBERS.DBF");
    return false;
  }
  areas.OpenIndexes({dir + "MEMBERS", dir + "MEMBNAME", dir + "MEMB1ST", dir + "MEMBPHON",
                     dir + "MEMBZIP", dir + "MEMBGRP"});
  areas.Current().SetOrder(1);
  areas.Current().GoTop();
  return true;
}

void DrawReportHelp(Session& s, const ReportLayout& layout) {
  term::Console& con = s.con();
  s.UseColour("INVERSE1");
  con.ClearRect(term::Rect{22, 0, 23, 79});
  con.Say(22, 1, "Esc (Exit)   F1 (Help)");
  s.UseColour("BLUE");
  con.ClearRect(kMessageRowRect);
  for (const ScreenText& t : layout.description) {
    s.UseColour(t.colour);
    // A negative column centres the line on its row.
    if (t.col < 0) {
      CENTER1(s, t.text, t.row);
    } else {
      con.Say(t.row, t.col, t.text);
    }
  }
  s.UseColour("BLUE");
}

// The pick list spans eight rows from the label row. The number picked is stored as the order and,
// when the members area is open, set on it at once.
bool AskSortOrder(Session& s, int row, ReportOptions* options, const SortListPlace& place) {
  term::Console& con = s.con();
  s.UseColour(place.colour);
  con.Say(row, place.label_col, place.label);
  ui::PickListOptions list;
  list.rect = term::Rect{row, place.col, row + 7, place.right};
  list.entries = SortOrderNames();
  const int choice = ui::PickList(con, list);
  // PickList gives 0 on Esc, and the last entry is Exit. Either one cancels and leaves the options
  // unchanged.
  if (choice == 0 || choice == static_cast<int>(list.entries.size())) return false;
  con.ClearRect(list.rect);
  con.Say(row, place.col, list.entries[choice - 1]);
  options->order = choice;
  options->order_name = list.entries[choice - 1];
  if (table::WorkArea* members = s.areas().Area(WorkAreaNo::kMembers)) members->SetOrder(choice);
  return true;
}

// Esc at the Y/N question cancels, and No leaves the code empty, which every record passes. For
// Yes, the entry is preset from the setting named by preset_setting, padded to 8. A group code
// must also pass OKGROUP with the members area selected, and a blank entry still means no filter.
bool AskCodeFilter(Session& s, int row, int yes_col, std::string_view what,
                   std::string_view preset_setting, std::string* code, const PromptStyle& style) {
  term::Console& con = s.con();
  const std::string name(what);
  s.UseColour(style.colour);
  con.Say(row, 3, "For a Specific " + name + "?  (Y/N)");
  const ui::YesNo answer = AskYN(s, row, yes_col, false);
  if (answer == ui::YesNo::kEscape) return false;
  code->clear();
  if (answer == ui::YesNo::kYes) {
    const bool group = name == "Group";
    table::WorkArea* members = s.areas().Area(WorkAreaNo::kMembers);
    // Order 6 is the group index, the sixth one OpenMembersForReport opens.
    if (group && members != nullptr) members->SetOrder(6);
    ClearRow(s, row, 3, style.right);
    const std::string prompt = "Enter " + name + " Code: ";
    con.Say(row, 3, prompt);
    expr::Value value = expr::Value::Character(PAD(s.Text(preset_setting), 8));
    ui::Form form(con);
    ui::Field& f = form.Get(row, 3 + static_cast<int>(prompt.size()),
                            ui::BindValue("XTEMP1", &value), "XXXXXXXX");
    if (group) {
      f.Valid([&s, &value] {
        s.areas().Select(WorkAreaNo::kMembers);
        return OKGROUP(s, value.text());
      });
    }
    if (form.Read() == key::kEsc) return false;
    *code = PAD(value.text(), 8);
    if (ALLTRIM(*code).empty()) code->clear();
  }
  ClearRow(s, row, 3, style.right);
  if (answer == ui::YesNo::kYes) {
    con.Say(row, 3, "Specfic " + name + ": " + (code->empty() ? PAD("", 8) : *code));
  } else {
    con.Say(row, 3, "Print All " + name + (name == "Class" ? "es" : "s"));
  }
  return true;
}

// Reads numlines.cfg from the data directory and defaults NUMLINES to 55 when nothing set it. The
// Valid accepts only values above 20, and the accepted value is saved back for the next run.
bool AskLinesPerPage(Session& s, int row) {
  const std::string file = DataDir(s) + "numlines.cfg";
  LoadIfReadable(s, file);
  if (!var::NUMLINES.Exists(s)) var::NUMLINES.Set(s, 55);
  term::Console& con = s.con();
  s.UseColour("BLUE");
  const std::string prompt = "Enter Number of Lines Per Page: ";
  con.Say(row, 3, prompt);
  ui::Form form(con);
  form.Get(row, 3 + static_cast<int>(prompt.size()),
           ui::BindVariable(s.vars(), var::NUMLINES.name()), "999")
      .Valid([&s] { return var::NUMLINES(s) > 20; });
  if (form.Read() == key::kEsc) return false;
  SaveVars(s, file, var::NUMLINES.name());
  return true;
}

bool AskYesNo(Session& s, int row, int yes_col, std::string_view question, bool start_yes,
              bool* answer, const PromptStyle& style) {
  s.UseColour(style.colour);
  s.con().Say(row, 3, question);
  const ui::YesNo yn = AskYN(s, row, yes_col, start_yes);
  // On Esc the answer keeps its old value.
  if (yn == ui::YesNo::kEscape) return false;
  *answer = yn == ui::YesNo::kYes;
  return true;
}

// Yes means printer, and the file prompt comes only after No. AcceptReportFile runs as the field's
// Valid, so a refused name, a declined overwrite or a failed create keeps the field open. Esc
// cancels the whole dialog.
bool AskOutput(Session& s, int row, int yes_col, int file_row, std::string_view default_file,
               int length, int window, ReportOptions* options, const OutputQuestion& question) {
  bool printer = true;
  if (!AskYesNo(s, row, yes_col, question.text, true, &printer, question.style)) {
    return false;
  }
  options->to_file = !printer;
  if (printer) return true;
  term::Console& con = s.con();
  ClearRow(s, file_row, 1, question.style.right);
  const std::string prompt = "Enter File Name: ";
  con.Say(file_row, 3, prompt);
  expr::Value value = expr::Value::Character(PAD(default_file, length));
  ui::Form form(con);
  // The @S picture shows the length-character value in a window that many columns wide, scrolling
  // as it is typed, e.g. 70 characters in 30 columns.
  form.Get(file_row, 3 + static_cast<int>(prompt.size()), ui::BindValue("XFILE", &value),
           "@S" + std::to_string(window))
      .Valid([&s, &value, &question] {
        s.UseColour(question.style.colour);
        return AcceptReportFile(s, ALLTRIM(value.text()), question.refuse_letters);
      });
  if (form.Read() == key::kEsc) return false;
  options->file = ALLTRIM(value.text());
  return true;
}

// Loads dates.cfg and, for a variable it did not set, defaults to a period of 365 days ending
// today. Both dates are edited in one form, and the variables matching kDatesPattern are saved
// afterwards.
bool AskPeriod(Session& s, int row, int col, std::string_view start_label, int end_col,
               std::string_view end_label) {
  const std::string file = DataDir(s) + "dates.cfg";
  LoadIfReadable(s, file);
  if (!var::DA_START.Exists(s)) var::DA_START.Set(s, s.Today() - 365);
  if (!var::DA_END.Exists(s)) var::DA_END.Set(s, s.Today());
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.Say(row, col, start_label);
  con.Say(row, end_col, end_label);
  ui::Form form(con);
  form.Get(row, col + static_cast<int>(start_label.size()),
           ui::BindVariable(s.vars(), var::DA_START.name()));
  form.Get(row, end_col + static_cast<int>(end_label.size()),
           ui::BindVariable(s.vars(), var::DA_END.name()));
  if (form.Read() == key::kEsc) return false;
  SaveVars(s, file, kDatesPattern);
  return true;
}

void ShowPrinting(Session& s) {
  s.con().ShowCursor(false);
  s.UseColour("RBLINK");
  s.con().Say(24, 2, "Standby, While I Print This Report...       Esc (Exit)");
}

// The extra questions run after lines per page and before the output question. A false from them
// cancels like Esc.
bool ReportDialog(Session& s, const ReportLayout& layout, ReportOptions* options,
                  const std::function<bool(ReportOptions*)>& extra) {
  DrawReportScreen(s, layout);
  if (!OpenMembersForReport(s)) return false;
  DrawReportHelp(s, layout);
  const DialogRows& r = layout.rows;
  if (!AskSortOrder(s, r.index, options)) return false;
  if (!AskCodeFilter(s, r.group, 27, "Group", var::D_GROUP.name(), &options->group)) return false;
  if (!AskCodeFilter(s, r.type, 26, "Type", var::D_TYPE.name(), &options->type)) return false;
  if (!AskCodeFilter(s, r.cls, 27, "Class", var::D_CLASS.name(), &options->cls)) return false;
  if (!AskLinesPerPage(s, r.lines)) return false;
  if (extra && !extra(options)) return false;
  if (!AskOutput(s, r.output, r.output_yes_col, r.file, layout.default_file, layout.file_length,
                 layout.file_window, options)) {
    return false;
  }
  ShowPrinting(s);
  return true;
}

ReportJob::ReportJob(Session& s, const ReportOptions& options, int width) : s_(s), width_(width) {
  print::Printer& printer = s_.out().printer();
  if (options.to_file) {
    // The answer to the file question is a file, whatever its first
    // character: "10001.TXT" must not go to LPT1.
    printer.SelectFile(options.file);
  } else {
    // An empty port falls back to D_PORT. Only a first character from 1 to 3 picks that port: " 2
    // " gives 2, while "LPT2" or a blank gives 1.
    const std::string port = ALLTRIM(options.port.empty() ? var::D_PORT(s_) : options.port);
    printer.SelectPort(!port.empty() && port[0] >= '1' && port[0] <= '3' ? port[0] - '0' : 1);
  }
  printer.set_buffered(true);
  // With the console off and the route set to the printer, report text goes only to the printer or
  // file.
  s_.out().set_console(false);
  s_.out().set_route(print::Route::kPrinter);
  const std::string codes = var::XPSTRING(s_);
  // Codes are sent first and the position is reset to 0,0, so they take no place in the row count.
  if (!codes.empty()) {
    printer.Text(codes);
    printer.SetPosition(0, 0);
  }
}

// Puts output back on the screen even when the report ends by an exception.
ReportJob::~ReportJob() {
  s_.out().set_route(print::Route::kScreen);
  s_.out().set_console(true);
  try {
    s_.out().printer().Close();
  } catch (const sys::RunError&) {
    // Only reached while another error unwinds, or after Finish() failed:
    // that error is the one the handler hears about.
  }
}

// Here a failing close reaches the caller, whereas the destructor swallows it.
void ReportJob::Finish() { s_.out().printer().Close(); }

// down counts from the printer's current row: At(0, ...) stays on that line and At(1, ...) moves
// to the next.
void ReportJob::At(int down, int col, std::string_view text) {
  print::Printer& printer = s_.out().printer();
  printer.Place(printer.row() + down, col, text);
}

// Centres on the job's width, and wider text starts at column 0. For example, a 20-character title
// at width 80 goes at column 30.
void ReportJob::Centred(int down, std::string_view text) {
  At(down, std::max(0, (width_ - static_cast<int>(text.size())) / 2), text);
}

void ReportJob::Eject() { s_.out().printer().Eject(); }

// Counted from the current row r, the title and page go on r+1, the company name and date on r+3,
// and the time on r+4.
void PrintPageHeading(Session& s, ReportJob& job, const ReportLayout& layout, int page) {
  job.Centred(1, layout.printed_title);
  job.At(0, layout.right_col, "Page: " + std::to_string(page));
  job.Centred(2, ALLTRIM(var::D_NAME(s)));
  job.At(0, layout.right_col, "Date: " + sys::ToMdy(s.Today()));
  job.At(1, layout.right_col, "Time: " + s.clock().TimeText());
}

// lines starts at layout.start_lines, and the body's record callback returns the lines it printed.
// Returns false when Esc stopped the run, and the last page is ejected either way.
bool RunReport(Session& s, ReportJob& job, const ReportLayout& layout, const ReportOptions& options,
               const ReportBody& body) {
  term::Console& con = s.con();
  s.areas().Select(WorkAreaNo::kMembers);
  table::WorkArea& t = s.areas().Current();
  t.SetOrder(options.order);
  t.GoTop();
  const double total = t.RecCount();
  const double numlines = var::NUMLINES(s);
  const MemberFields fields = MemberFieldsOf(t);
  // Field positions are looked up once, and each record is then tested by raw position.
  const int group = fields.group.index(), type = fields.type.index(), cls = fields.cls.index();
  int lines = layout.start_lines, page = 0, level = 0;
  double count = 0;
  FHGLASS3(s);
  con.Present();
  bool stopped = false;
  while (!t.Eof()) {
    ++count;
    // The terminal hears about the glass only when its level changes.
    if (const int h = GlassLevel(count, total); h != level) {
      FHGLASS3(s, count, total);
      level = h;
      con.Present();
    }
    // A new page starts when the lines used plus look_ahead would pass NUMLINES: with 55 lines and
    // a look-ahead of 3, reaching 53 lines gives 56 > 55.
    if (lines + body.look_ahead > numlines) {
      // No eject comes before the first page.
      if (page > 0) job.Eject();
      PrintPageHeading(s, job, layout, ++page);
      if (body.heading) body.heading(job);
      lines = layout.heading_lines;
    }
    if (CodeMatches(t.Raw(group), options.group) && CodeMatches(t.Raw(type), options.type) &&
        CodeMatches(t.Raw(cls), options.cls) && !t.Deleted()) {
      lines += body.record(job, t);
    }
    t.Skip(1);
    if (con.Inkey() == key::kEsc) {
      stopped = true;
      break;
    }
  }
  job.Eject();
  s.UseColour("WHITE");
  return !stopped;
}

void RunMemberReport(Session& s, const ReportLayout& layout,
                     const std::function<ReportBody(const ReportOptions&)>& body,
                     const std::function<bool(ReportOptions*)>& extra) {
  ReportOptions options;
  if (ReportDialog(s, layout, &options, extra)) {
    // The body is built from the answered options, so it can depend on the filters and order
    // chosen.
    const ReportBody report = body(options);
    ReportJob job(s, options, layout.width);
    RunReport(s, job, layout, options, report);
    job.Finish();
  }
  // Runs after a cancelled dialog as well, closing whatever tables were opened.
  s.areas().CloseAll();
  s.UseColour("WHITE");
}

std::string OptionsLine(const ReportOptions& options) {
  return "Options -> Indexed by " + options.order_name;
}

// An empty code reads as all records, and otherwise the trimmed code is shown.
std::string GroupText(const ReportOptions& o) {
  return o.group.empty() ? "All Groups" : "Group: " + ALLTRIM(o.group);
}
std::string TypeText(const ReportOptions& o) {
  return o.type.empty() ? "All Types" : "Type: " + ALLTRIM(o.type);
}
std::string ClassText(const ReportOptions& o) {
  return o.cls.empty() ? "All Classes" : "Class: " + ALLTRIM(o.cls);
}

}  // namespace varn::app
