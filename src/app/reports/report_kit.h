// The report kit: what every list report, label run and form letter of the
// report menu shares.
//
// A report is a ReportLayout (its screen, dialog rows, file and page
// geometry: data), a heading printer and a record printer. The kit owns the
// rest: the options dialog and its pieces, the report-file name rule, the
// page length and period files, the print job (port or file, set-up codes
// first) and the run loop with paging, filters, glass and keyboard poll.
//
// Reports whose dialog differs (labels, letters) call the pieces directly
// with their own rows: each piece takes its row and texts as parameters.
#ifndef VARN_APP_REPORTS_REPORT_KIT_H_
#define VARN_APP_REPORTS_REPORT_KIT_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/session.h"
#include "platform/table/work_area.h"

namespace varn::app {

/// A text of a report's screen description: at (row, col), or centred on
/// the row when col is -1, in a colour variable's colour.
struct ScreenText {
  int row = 0;
  int col = 0;
  const char* colour = "GREEN";
  std::string text;
};

/// Where the options dialog asks its questions. Each Y/N question puts "Y"
/// at its column and "N" two columns further.
struct DialogRows {
  int index = 11;  ///< "Select Index ->"; the sort list takes this row and the next 7
  int group = 12, type = 13, cls = 14;
  int lines = 16;
  int output = 18, output_yes_col = 28;
  int file = 19;
};

struct ReportLayout {
  std::string title;                    ///< centred on row 1 ("PRINT MEMBER LIST #1")
  std::string banner;                   ///< the block letters of rows 2-6
  std::vector<ScreenText> description;  ///< from row 7
  DialogRows rows;
  std::string default_file;  ///< "M1.TXT"
  int file_length = 70, file_window = 50;
  int width = 80;             ///< page width W
  int right_col = 65;         ///< "Page:", "Date:", "Time:"
  std::string printed_title;  ///< "MEMBER LIST #1"
  int heading_lines = 12;     ///< LINES once the heading is printed
  int start_lines = 10001;    ///< LINES before the first record
};

/// What the operator chose in the dialog. A blank code means no filter.
struct ReportOptions {
  int order = 1;
  std::string order_name;  ///< the sort entry, "Member Number"
  std::string group, type, cls;
  bool double_space = false;
  bool to_file = false;
  std::string file;  ///< the report file when to_file
  std::string port;  ///< the printer port otherwise: "1".."3"; empty: D_PORT
};

/// The seven entries of the sort-order menu; menu position = index order.
const std::vector<std::string>& SortOrderNames();

/// The refused report-file endings.
inline constexpr const char* kRefusedEndings = "EXE,COM,BAT,DBF,DBT,OVL,CFG,OBJ,LIB,CLP,PRG,LNK";

/// The report-file name rule: refused when blank, when the last three
/// characters (upper case, trailing blanks dropped) occur in XSTRING, when
/// it ends in NTX, or when it names the colour table COLORSET.DAT.
bool ReportFileNameAllowed(Session& s, std::string_view name);

/// The answer to a file-name prompt: the name rule, an existing file only
/// when confirmed on row 24, and a file that can be created (it is, empty).
/// False keeps the prompt open. `refuse_letters` also refuses names ending
/// ".LET" (printing into a form letter would empty it).
bool AcceptReportFile(Session& s, const std::string& name, bool refuse_letters = false);
/// The first step of AcceptReportFile: the name rule. A refused name sounds
/// a tone and is named on row 24 for up to 3 s (a key typed ends it and
/// goes on to the prompt).
bool CheckReportFileName(Session& s, const std::string& name, bool refuse_letters = false);
/// The second step: true when `name` does not exist or the operator answers
/// Y to "File <name> already exists.  Overwrite it? (Y/N)" on row 24. For an
/// output written elsewhere first and put in place when whole, which must
/// not empty the old file at the question.
bool ConfirmOverwrite(Session& s, const std::string& name);

// --- Dialog pieces. Each returns false on Esc (nothing kept).

/// Rows 1-24 of a report screen: frame, banner, title, the opening message.
void DrawReportScreen(Session& s, const ReportLayout& layout);
/// Opens MEMBERS in area 1 with its six indexes in sort order, order 1.
/// False after the "could not open" message.
bool OpenMembersForReport(Session& s);
/// Rows 22-24 and the description.
void DrawReportHelp(Session& s, const ReportLayout& layout);
/// How a dialog piece writes its row: the colour of its texts, and the last
/// column it clears (a screen with a picture at the right keeps it).
struct PromptStyle {
  const char* colour = "BLUE";
  int right = 78;
};
/// Where the sort list stands: its label at (row, label_col), the list in
/// rows row..row+7 from `col` to `right`, both in `colour`.
struct SortListPlace {
  const char* label = "Select Index ->";
  int label_col = 3;
  int col = 19, right = 60;
  const char* colour = "BLUE";
};
/// "Select Index ->" at (row, 3) and the sort list in rows row..row+7 from
/// column 19 (or as `place` says); the choice then stands alone at (row,
/// col). Sets order and order_name; the members table is switched to that
/// order.
bool AskSortOrder(Session& s, int row, ReportOptions* options, const SortListPlace& place = {});
/// The group/type/class filter question at `row`: `what` is "Group",
/// "Type" or "Class"; `yes_col` the column of "Y". On "Y" asks "Enter <what>
/// Code: " preset from `preset_setting` (group codes must pass OKGROUP in
/// group order). The row then reads "Specfic <what>: " + code or
/// "Print All <what>s". `code` gets the answer (blank: all).
bool AskCodeFilter(Session& s, int row, int yes_col, std::string_view what,
                   std::string_view preset_setting, std::string* code,
                   const PromptStyle& style = {});
/// Reads numlines.cfg, then "Enter Number of Lines Per Page: " at (row, 3)
/// accepting values above 20; writes numlines.cfg when confirmed.
bool AskLinesPerPage(Session& s, int row);
/// A Y/N question of its own at (row, 3), "Y" at yes_col; `yes` preselects.
bool AskYesNo(Session& s, int row, int yes_col, std::string_view question, bool start_yes,
              bool* answer, const PromptStyle& style = {});
/// The output question's own text and colour. Labels and letters also
/// refuse names ending ".LET": printing into a letter would empty it.
struct OutputQuestion {
  const char* text = "Send Output to Printer? (Y/N)       ( No -> To File)";
  PromptStyle style;
  bool refuse_letters = false;
};
/// "Send Output to Printer?" at (row, 3); on "N" the file name at (file_row,
/// 3) under the name rule, an existing file confirmed on row 24, a file that
/// cannot be created named on row 24.
bool AskOutput(Session& s, int row, int yes_col, int file_row, std::string_view default_file,
               int length, int window, ReportOptions* options, const OutputQuestion& question = {});
/// Reads dates.cfg, then asks DA_START and DA_END at (row, col) and (row,
/// end_col) behind their labels; writes dates.cfg when confirmed.
bool AskPeriod(Session& s, int row, int col, std::string_view start_label, int end_col,
               std::string_view end_label);
/// "Standby, While I Print This Report...       Esc (Exit)" on row 24.
void ShowPrinting(Session& s);

/// The whole options dialog of a member report. `extra` asks the report's
/// own questions after the lines per page (may be null).
bool ReportDialog(Session& s, const ReportLayout& layout, ReportOptions* options,
                  const std::function<bool(ReportOptions*)>& extra = nullptr);

/// A report's print job: the port of D_PORT or the chosen file, buffered,
/// with the set-up codes of XPSTRING as its first bytes (the head then
/// counts as row 0, column 0, so no text moves). Printer faults reach the
/// printer's fault handler as always. Every way out (end, Esc, error)
/// closes the printer and puts routing and console back.
class ReportJob {
 public:
  ReportJob(Session& s, const ReportOptions& options, int width);
  ~ReportJob();
  ReportJob(const ReportJob&) = delete;
  ReportJob& operator=(const ReportJob&) = delete;

  /// `text` at `col`, `down` rows below the head's row.
  void At(int down, int col, std::string_view text);
  /// Centred in the page width: column (W - length) / 2.
  void Centred(int down, std::string_view text);
  void Eject();
  /// Sends what is buffered and closes the printer; printer faults reach the
  /// fault handler (and may throw) here rather than being lost.
  void Finish();
  int width() const { return width_; }

 private:
  Session& s_;
  int width_;
};

/// A report for the run loop: the page heading's own lines (after the
/// common ones), the record printer (returns the lines it used) and the
/// look-ahead of the page-break test.
struct ReportBody {
  std::function<void(ReportJob&)> heading;
  std::function<int(ReportJob&, const table::WorkArea&)> record;
  int look_ahead = 0;
};

/// The common page heading: title, "Page: n", organisation with date, time.
void PrintPageHeading(Session& s, ReportJob& job, const ReportLayout& layout, int page);

/// The run loop over area 1 in the chosen order: heading on the first record
/// visited, filters group, type, class, deleted; one keyboard poll per
/// record (Esc stops after the current record); a closing form feed.
/// Returns false when stopped by Esc.
bool RunReport(Session& s, ReportJob& job, const ReportLayout& layout, const ReportOptions& options,
               const ReportBody& body);

/// A whole member report: dialog, job, run loop; tables closed afterwards.
/// `body` makes the report's heading and record printer for the answers.
void RunMemberReport(Session& s, const ReportLayout& layout,
                     const std::function<ReportBody(const ReportOptions&)>& body,
                     const std::function<bool(ReportOptions*)>& extra = nullptr);

/// "Options -> Indexed by " + the sort entry.
std::string OptionsLine(const ReportOptions& options);
/// "Group: X" or "All Groups", likewise types and classes.
std::string GroupText(const ReportOptions& options);
std::string TypeText(const ReportOptions& options);
std::string ClassText(const ReportOptions& options);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_REPORT_KIT_H_
