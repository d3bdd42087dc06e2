// LIST FIELDS: chosen fields of the records that meet a condition, one line
// per record, to the screen, the printer or a text file.
//
// A file is written under a new name beside the one asked for and renamed
// into place only when it is complete and closed, so a run that stops half
// way (a condition that cannot be worked out for some record, a full disk)
// leaves no half list and an old file of that name as it was. The file's
// name is always a file, also when it starts with a printer port's digit.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/help/help.h"
#include "app/reports/report_kit.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "app/utilities/util_steps.h"
#include "platform/expr/number_text.h"
#include "platform/sys/byte_file.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/sys/write_point.h"
#include "platform/table/field.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

namespace key = term::key;

/// Entries of the pick list before the field names.
constexpr int kAllEntry = 1;
constexpr int kRecnoEntry = 2;
/// Rows of the pick list at most; the chosen list scrolls after this many.
constexpr int kPickRows = 15;
constexpr int kChosenRows = 18;
/// Record rows on one screen page.
constexpr int kPageRows = 22;
constexpr const char* kPressKey = "......PRESS ANY KEY TO CONTINUE......";

enum Output { kScreen = 1, kPaper = 2, kFile = 3 };

/// A column of the list: a field (or the record number, field -1) and the
/// width its values take.
struct Column {
  std::string name;
  int field = -1;
  char type = 'N';
  int width = 10;
  int dec = 0;
};

Column FieldColumn(const table::FieldInfo& f, int index) {
  Column c{f.name, index, f.type, f.len, f.dec};
  if (f.type == 'L') c.width = 3;
  if (f.type == 'D') c.width = 8;
  return c;
}

// A value as the list shows it, exactly `width` characters but for
// character fields, which are their stored bytes.
std::string ValueText(table::WorkArea& t, const Column& c) {
  if (c.field < 0) return expr::FormatStr(t.RecNo(), 10, 0);
  const std::string_view raw = t.Raw(c.field);
  switch (c.type) {
    case 'N':
      return table::FormatNumber(table::ParseNumber(raw), c.width, c.dec);
    case 'D':
      return sys::ToMdy(table::ParseDate(raw));
    case 'L':
      return table::ParseLogical(raw[0]) ? ".T." : ".F.";
    case 'M': {
      // The memo's first characters on the line; its line ends would break
      // the columns.
      std::string text = PAD(t.GetMemo(c.field), c.width);
      for (char& ch : text) {
        if (static_cast<unsigned char>(ch) < ' ' || static_cast<unsigned char>(ch) == 0x8D)
          ch = ' ';
      }
      return text;
    }
    default:
      return std::string(raw);
  }
}

std::string HeadingLine(const std::vector<Column>& columns) {
  std::string line;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += "  ";
    line += PAD(columns[i].name, columns[i].width);
  }
  return line;
}

std::string RecordLine(table::WorkArea& t, const std::vector<Column>& columns) {
  std::string line;
  for (const Column& c : columns) line += ValueText(t, c) + "  ";
  return line;
}

// True when `name` holds a table: a table's first byte and a header whose
// record count and sizes the file's length bears out. Text rarely does.
bool HoldsTable(const std::string& name) {
  sys::ByteFile f = sys::ByteFile::Open(name, sys::FileAccess::kRead);
  if (!f.is_open()) return false;
  const std::string head = f.Read(32);
  const int64_t size = f.Seek(0, sys::SeekFrom::kEnd);
  if (head.size() < 32 || (head[0] != 0x03 && static_cast<unsigned char>(head[0]) != 0x83)) {
    return false;
  }
  const auto byte = [&head](int i) {
    return static_cast<int64_t>(static_cast<unsigned char>(head[i]));
  };
  const int64_t count = byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24;
  const int64_t header = byte(8) | byte(9) << 8;
  const int64_t record = byte(10) | byte(11) << 8;
  return header >= 33 && record >= 1 && header + count * record <= size;
}

// The chosen list beside the pick list: a RED frame that grows with every
// choice, then scrolls.
void ShowChosen(Session& s, const std::vector<std::string>& chosen) {
  term::Console& con = s.con();
  const std::string colour = s.UseColour("RED");
  const int k = static_cast<int>(chosen.size());
  if (k <= kChosenRows) {
    const term::Rect box{3, 29, 4 + k, 50};
    con.ClearRect(box);
    con.Frame(box, term::FrameStyle::kSingle);
    for (int i = 0; i < k; ++i) con.Say(4 + i, 30, PAD(chosen[i], 20));
  } else {
    con.Scroll(term::Rect{4, 30, 21, 49}, 1);
    con.Say(21, 30, PAD(chosen.back(), 20));
  }
  con.SetColour(colour);
}

// The field pick list. The entries chosen, in order (kAllEntry alone when
// ALL was taken); empty when Esc came before any choice.
std::vector<int> PickColumns(Session& s, const std::vector<std::string>& entries) {
  term::Console& con = s.con();
  const int n = std::min(static_cast<int>(entries.size()), kPickRows);
  ToolBox(s, "BLUE", term::Rect{1, 3, 7 + n, 21}, -1, 0);
  std::string rule = "├";
  for (int i = 0; i < 17; ++i) rule += "─";
  rule = term::Utf8ToCp437(rule + "┤");
  con.Say(4, 3, rule);
  con.Say(5 + n, 3, rule);
  s.UseColour("WHITE");
  con.Say(2, 4, " PICK THE FIELDS ");
  con.Say(3, 4, " YOU WANT LISTED ");
  s.UseColour("YELLOW");
  con.Say(6 + n, 4, "PRESS Esc TO EXIT");

  std::vector<int> chosen;
  std::vector<std::string> chosen_names;
  std::vector<bool> taken(entries.size() + 1, false);
  ui::PickListOptions list;
  list.rect = term::Rect{5, 4, 4 + n, 20};
  list.entries = entries;
  list.selectable = [&](int i) { return !taken[i] && (i != kAllEntry || chosen.empty()); };
  // FACHOICE: Enter takes the highlighted entry; ALL lists at once.
  const auto FACHOICE = [&](int mode, int entry, int /*row*/) {
    if (mode == ui::kPickNoEntry) return ui::kPickLeave;
    if (mode != ui::kPickKey) return ui::kPickGoOn;
    const int k = con.last_key();
    if (k == key::kEsc) return ui::kPickLeave;
    if (k != key::kEnter) return ui::kPickJump;
    if (!list.selectable(entry)) {
      TTONE(s, 212, 0.1);
      TTONE(s, 722, 0.1);
      TTONE(s, 1212, 0.1);
      return ui::kPickGoOn;
    }
    taken[entry] = true;
    chosen.push_back(entry);
    chosen_names.push_back(entries[entry - 1]);
    ShowChosen(s, chosen_names);
    return entry == kAllEntry ? ui::kPickLeave : ui::kPickGoOn;
  };
  s.UseColour("CYAN");
  BindHelpKey(s);
  ui::PickList(con, list, FACHOICE);
  con.keyboard().Unbind(key::kF1);
  return chosen;
}

// Where the list goes: SCREEN, PAPER or FILE, and the file's name. 0 on Esc.
int AskOutput(Session& s, const std::string& table, std::string* file) {
  term::Console& con = s.con();
  ToolBox(s, "GREEN", term::Rect{9, 8, 12, 75}, 12, 64);
  s.UseColour("WHITE");
  con.Say(10, 10, "Do you want to print the list to the SCREEN or PAPER or FILE ?");
  const int output =
      ui::MenuTo(con, {{10, 47, "SCREEN", ""}, {10, 57, "PAPER", ""}, {10, 66, "FILE", ""}},
                 s.menu_settings());
  if (output != kFile) return output;
  const std::string label = "Enter File Name: ";
  con.Say(11, 10, label);
  expr::Value value = expr::Value::Character(std::string(70, ' '));
  ui::Form form(con);
  form.Get(11, 10 + static_cast<int>(label.size()), ui::BindValue("XFILE", &value), "@S30")
      .Valid([&] {
        std::string name = ALLTRIM(value.text());
        if (name.empty()) return false;
        if (!HasExtension(name)) name += ".TXT";
        if (!CheckReportFileName(s, name)) return false;
        // The list must not land on a table, its memo or index, or a file
        // the program runs on.
        if (sys::FileExists(name) &&
            (IsFileOfTable(s, table, name) || IsOwnFile(s, name) || HoldsTable(name))) {
          ShowFailure(s, "The list may not be written over " + name, {{2323, 1}});
          return false;
        }
        if (!ConfirmOverwrite(s, name)) return false;
        *file = name;
        return true;
      });
  con.ShowCursor(true);
  const int k = form.Read();
  con.ShowCursor(false);
  return k == key::kEsc ? 0 : kFile;
}

// The list on the screen: pages of at most 22 rows; a line wider than the
// screen takes as many rows as it needs. A page is full before a record
// that would not fit on it.
class ScreenPages {
 public:
  explicit ScreenPages(Session& s) : s_(s) {
    s_.UseColour("WHITE");
    s_.con().ClearScreen();
  }
  void Heading(const std::string& line) {
    s_.UseColour("YELLOW");
    row_ = 1;
    Write(line, kPageRows);
    s_.UseColour("WHITE");
  }
  /// False when Esc at a page's end stopped the list.
  bool Record(const std::string& line) {
    const int rows = RowsOf(line);
    if (used_ > 0 && (used_ + rows > kPageRows || row_ + rows > 24)) {
      if (Pause() == key::kEsc) return false;
      s_.con().ClearScreen();
      row_ = 1;
      used_ = 0;
    }
    used_ += Write(line, std::max(1, std::min(kPageRows, 24 - row_)));
    return true;
  }
  int Pause() {
    SayMessageCentred(s_, kPressKey);
    return s_.con().WaitKey(60);
  }

 private:
  static int RowsOf(const std::string& line) {
    return std::max(1, static_cast<int>((line.size() + 79) / 80));
  }
  // The line from row_, 80 columns a row, at most `limit` rows.
  int Write(const std::string& line, int limit) {
    const int rows = std::min(RowsOf(line), limit);
    for (int i = 0; i < rows; ++i) {
      s_.con().Say(
          row_++, 0,
          std::string_view(line).substr(std::min(line.size(), static_cast<size_t>(i) * 80), 80));
    }
    return rows;
  }

  Session& s_;
  int row_ = 1;
  int used_ = 0;
};

// The list's file: written under a new name beside it, put in place whole.
class ListFile {
 public:
  explicit ListFile(std::string target) : target_(std::move(target)) {
    temp_ = NewFileBeside(target_);
    file_ = sys::ByteFile::Open(temp_, sys::FileAccess::kWrite);
    if (!file_.is_open()) Fail("create error", file_.error());
  }
  ~ListFile() {
    file_.Close();
    if (!temp_.empty() && sys::FileExists(temp_)) sys::EraseFile(temp_);
  }
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  void Line(const std::string& line) {
    buffer_ += line;
    buffer_ += "\r\n";
    if (buffer_.size() >= kBufferBytes) Flush();
  }
  /// Writes the rest, closes the file and renames it onto the target.
  void Finish() {
    Flush();
    if (!file_.Close()) Fail("write error", file_.error());
    if (std::error_code e = sys::SyncFile(temp_)) Fail("write error", e.value());
    if (int e = sys::RenamePath(sys::ResolveDosPath(temp_), sys::ResolveDosPath(target_))) {
      Fail("rename error", e);
    }
    temp_.clear();
  }

 private:
  static constexpr size_t kBufferBytes = 64 * 1024;
  void Flush() {
    if (buffer_.empty()) return;
    if (file_.Write(buffer_) != buffer_.size()) Fail("write error", file_.error());
    buffer_.clear();
  }
  [[noreturn]] void Fail(const char* what, int error) {
    throw sys::RunError(sys::ErrorKind::kOpen, what, "list", target_, error);
  }

  std::string target_;
  std::string temp_;
  sys::ByteFile file_;
  std::string buffer_;
};

}  // namespace

void PROCLIST(Session& s) {
  VARN_PROC(s, "PROCLIST");
  term::Console& con = s.con();
  ToolBox(s, "BLUE", term::Rect{16, 10, 19, 74}, 19, 64);
  std::string name;
  const std::optional<std::string> table =
      AskTableName(s, 17, 12, "Enter Database Name: ", 30, &name);
  if (!table || !OpenShared(s, *table, name)) return;
  FieldBanner(s);

  ToolBox(s, "WHITE", term::Rect{12, 24, 15, 78}, -1, 0);
  s.UseColour("GREEN");
  con.Say(14, 25, " EG:  ID = \"SAM0909\" .AND. RETAIL > 10000");
  s.UseColour("CYAN");
  const std::optional<std::string> condition = AskCondition(s, 13, 25, " Enter Filter: ", 22);
  table::WorkArea& t = s.areas().Current();
  // FILT has accepted it; compiled again and tested here, so that a record
  // it cannot be worked out for stops the list and is named.
  t.ClearFilter();
  if (!condition) {
    s.areas().Close();
    return;
  }
  std::shared_ptr<TypedExpression> typed;
  if (!condition->empty()) typed = CompileTyped(s, *condition);

  std::vector<std::string> entries = {term::Utf8ToCp437("■■ ALL ■■"), "RECNO()"};
  for (const table::FieldInfo& f : t.fields()) entries.push_back(f.name);
  const std::vector<int> chosen = PickColumns(s, entries);
  std::string file;
  const int output = chosen.empty() ? 0 : AskOutput(s, *table, &file);
  if (output == 0) {
    s.areas().Close();
    return;
  }
  std::vector<Column> columns;
  if (chosen.front() == kAllEntry) {
    columns.push_back(Column{"RECNO()"});
    for (size_t i = 0; i < t.fields().size(); ++i) {
      columns.push_back(FieldColumn(t.fields()[i], static_cast<int>(i)));
    }
  } else {
    for (int e : chosen) {
      const int field = e - kRecnoEntry - 1;
      columns.push_back(e == kRecnoEntry ? Column{"RECNO()"}
                                         : FieldColumn(t.fields()[field], field));
    }
  }

  std::unique_ptr<ScreenPages> screen;
  std::unique_ptr<ReportJob> paper;
  std::unique_ptr<ListFile> out;
  bool printed_first = false;
  const auto write = [&](const std::string& line) {
    if (paper) {
      paper->At(printed_first ? 1 : 0, 0, line);
      printed_first = true;
    } else {
      out->Line(line);
    }
  };
  std::string failure;
  bool stopped = false;
  uint32_t at = 0;
  try {
    if (output == kScreen) {
      screen = std::make_unique<ScreenPages>(s);
      screen->Heading(HeadingLine(columns));
    } else {
      if (output == kPaper) {
        ReportOptions options;
        paper = std::make_unique<ReportJob>(s, options, 80);
      } else {
        out = std::make_unique<ListFile>(file);
      }
      write(HeadingLine(columns));
    }
    for (t.GoTop(); !t.Eof(); t.Skip(1)) {
      at = t.RecNo();
      if (typed && !typed->expression.EvaluateLogical()) continue;
      const std::string line = RecordLine(t, columns);
      if (screen) {
        stopped = !screen->Record(line);
        if (stopped) break;
      } else {
        write(line);
      }
    }
    at = 0;
    if (paper) {
      paper->At(1, 0, "");
      paper->Finish();
      paper.reset();
    }
    if (out) out->Finish();
  } catch (const sys::RunError& e) {
    failure = at > 0 ? "Stopped at record " + std::to_string(at) + ": " + e.what()
                     : std::string(e.what()) + " " + e.subject();
    if (out) failure += ": nothing was written to " + file;
  }
  paper.reset();
  out.reset();
  t.ClearFilter();
  s.areas().Close();
  if (!failure.empty()) {
    SayMessageIn(s, "WHITE", failure);
    TTONE(s, 2323, 1);
    con.WaitKey(60);
    return;
  }
  if (stopped) return;
  s.UseColour("WHITE");
  SayMessageCentred(s, kPressKey);
  con.WaitKey(60);
}

}  // namespace varn::app
