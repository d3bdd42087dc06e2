// The report viewer. A file is shown from a working copy of its own: one
// 160-character record per text line, written in one streaming pass and
// read back by line number, so a report of any size shows at once on every
// key and a report rewritten meanwhile by another station changes nothing.
#include "app/reports/report_viewer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/proc_stack.h"
#include "app/base/settings.h"
#include "app/billing/print_blocks.h"
#include "app/reports/pdriver.h"
#include "app/reports/report_screen.h"
#include "platform/expr/value.h"
#include "platform/sys/byte_file.h"
#include "platform/sys/date.h"
#include "platform/sys/directory.h"
#include "platform/sys/files.h"
#include "platform/sys/scratch_file.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Every line becomes a fixed 160-byte record, so line k starts at byte (k - 1) * 160 of the
// working copy.
constexpr int kWidth = 160;     // characters kept of a line
constexpr int kShown = 79;      // characters shown of a line
constexpr int kRows = 23;       // text rows 1..23
// One less than kRows, so a page move keeps one line of the old screen in view.
constexpr int kPage = 22;       // lines a page key moves
// The column offset steps 1, 21, 41, 61, 81. At 81 the 79 shown columns end at 159, inside the 160
// kept.
constexpr int kMaxOffset = 81;  // the last column step
// Source reads are 64 KiB. The copy is written out each time 256 KiB (four chunks) have gathered.
constexpr size_t kChunk = 1 << 16;
constexpr char kCtrlZ = '\x1A';

// Thousands grouped with commas, without limit.
std::string Grouped(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

// The working copy of one file: lines cut or blank-filled to kWidth.
class LineCopy {
 public:
  // The line count starts at zero, and only Load adds to it.
  LineCopy() : file_("varnview") {}

  bool ok() const { return file_.is_open(); }
  int error() const { return file_.error(); }
  int64_t lines() const { return lines_; }

  /// Copies the text of `source`: a line ends at CR LF, LF or a lone CR,
  /// Ctrl-Z ends the text; every other byte stays in its line. A line of
  /// any length is read in pieces and only its first kWidth bytes kept.
  /// False when the source cannot be read or the copy not written.
  bool Load(const std::string& source) {
    sys::ByteFile in = sys::ByteFile::Open(source, sys::FileAccess::kRead);
    if (!in.is_open()) return false;
    std::string out, line;
    out.reserve(kChunk * 4);
    // Both flags outlive a block, so a CR LF split across two 64 KiB reads still ends only one
    // line.
    bool open_line = false, after_cr = false;
    auto end_line = [&] {
      line.resize(kWidth, ' ');
      out += line;
      line.clear();
      ++lines_;
      open_line = false;
    };
    for (;;) {
      const std::string block = in.Read(kChunk);
      if (block.empty()) break;
      bool stop = false;
      for (char c : block) {
        if (after_cr) {
          after_cr = false;
          // Only an LF straight after a CR is swallowed; any other byte after a lone CR begins the
          // next line.
          if (c == '\n') continue;  // the LF of CR LF
        }
        if (c == kCtrlZ) {
          stop = true;
          break;
        }
        if (c == '\r' || c == '\n') {
          after_cr = c == '\r';
          // An empty line still becomes a record of blanks, so "A\n\nB" is three lines.
          end_line();
          continue;
        }
        open_line = true;
        // Bytes past 160 are dropped, but the line goes on until its end, so the overflow never
        // starts a new record.
        if (line.size() < static_cast<size_t>(kWidth)) line += c;
      }
      if (out.size() >= kChunk * 4) {
        if (!file_.Append(out)) return false;
        out.clear();
      }
      if (stop) break;
    }
    // A last line without an ending is still counted, while text ending in a newline adds no extra
    // empty line.
    if (open_line) end_line();
    return file_.Append(out);
  }

  /// Lines `first` (1-based) onwards, up to `count` of them, kWidth each.
  std::string Read(int64_t first, int64_t count) {
    // A start outside 1..lines gives empty text. Otherwise the count is cut to the lines left:
    // with 30 lines, Read(25, 23) reads 6 records, 960 bytes from byte 3840.
    if (first < 1 || first > lines_) return std::string();
    count = std::min(count, lines_ - first + 1);
    return file_.ReadAt((first - 1) * kWidth, static_cast<size_t>(count * kWidth));
  }

  /// The first line from `from` on whose kWidth characters hold `text`
  /// (any text matches an existing line when empty); 0 when none does.
  int64_t Find(int64_t from, const std::string& text) {
    // Reads 4096 records (640 KiB) at a time. The match is sought in the whole 160-byte record,
    // padding included, and a start past the last line returns 0.
    constexpr int64_t kBatch = 4096;
    for (int64_t at = std::max<int64_t>(from, 1); at <= lines_; at += kBatch) {
      const std::string block = Read(at, kBatch);
      const int64_t n = static_cast<int64_t>(block.size()) / kWidth;
      for (int64_t i = 0; i < n; ++i) {
        const std::string_view line(block.data() + i * kWidth, kWidth);
        if (line.find(text) != std::string_view::npos) return at + i;
      }
    }
    return 0;
  }

 private:
  sys::ScratchFile file_;
  int64_t lines_ = 0;
};

// top_ is the first line shown (1-based), offset_ the first column shown (1-based, in steps of
// 20), and search_ the text Alt R repeats.
class Viewer {
 public:
  Viewer(Session& s, LineCopy& copy) : s_(s), con_(s.con()), copy_(copy) {}
  void Run(const std::string& name, int64_t size);

 private:
  void SHOWLINS();
  void Line(int row, int64_t line);
  void Search(bool ask);

  Session& s_;
  term::Console& con_;
  LineCopy& copy_;
  int64_t top_ = 1;
  int offset_ = 1;
  std::string search_;
};

// A line past the end draws nothing, so the scrolled-in row stays blank.
void Viewer::Line(int row, int64_t line) {
  const std::string text = copy_.Read(line, 1);
  if (text.empty()) return;
  con_.Say(row, 0, std::string_view(text).substr(static_cast<size_t>(offset_ - 1), kShown));
}

// Near the end fewer than 23 records come back and the rows below them stay cleared.
void Viewer::SHOWLINS() {
  s_.UseColour("WHITE");
  con_.ClearRect(term::Rect{1, 0, kRows, 79});
  const std::string block = copy_.Read(top_, kRows);
  const size_t n = block.size() / kWidth;
  for (size_t i = 0; i < n; ++i) {
    const std::string_view line(block.data() + i * kWidth, kWidth);
    con_.Say(1 + static_cast<int>(i), 0, line.substr(static_cast<size_t>(offset_ - 1), kShown));
  }
}

void Viewer::Search(bool ask) {
  const term::Rect box{13, 1, 15, 78};
  const term::SavedRegion saved = con_.Save(box);
  const std::string colour = s_.UseColour("BLUE");
  con_.ClearRect(box);
  con_.Frame(box, term::FrameStyle::kDouble);
  // A repeated search starts one line below the top, so it moves past the match now shown; a new
  // search includes the top line.
  int64_t from = top_ + 1;
  if (ask) {
    const std::string prompt = "Enter Search String: ";
    con_.Say(14, 10, prompt);
    // The entry field is at least 15 wide; a longer earlier search keeps its full length.
    expr::Value value = expr::Value::Character(PAD(search_, std::max<int>(15, search_.size())));
    ui::Form form(con_);
    form.Get(14, 10 + static_cast<int>(prompt.size()), ui::BindValue("XSEARCH", &value));
    con_.ShowCursor(true);
    const int k = form.Read();
    con_.ShowCursor(false);
    // Esc restores the box and keeps the earlier search text and position.
    if (k == key::kEsc) {
      con_.Restore(saved);
      s_.UseColour(colour);
      return;
    }
    search_ = ALLTRIM(value.text());
    from = top_;
  }
  if (const int64_t found = copy_.Find(from, search_); found > 0) {
    top_ = found;
  } else {
    con_.ClearRect(term::Rect{14, 10, 14, 77});
    con_.Say(14, 10, search_ + " could not be found!");
    // The not-found message waits up to 5 s for a key, then the box is restored and the view stays
    // where it was.
    con_.WaitKey(5);
  }
  con_.Restore(saved);
  s_.UseColour(colour);
  SHOWLINS();
}

// Row 0 carries the report name and the current line, and row 24 the keys and the byte size. The
// line number is redrawn right-aligned in six columns before each key.
void Viewer::Run(const std::string& name, int64_t size) {
  VARN_PROC(s_, "VIEWRPT");
  SHOWLINS();
  s_.UseColour("INVERSE1");
  con_.ClearRect(kMessageRowRect);
  con_.Say(
      24, 0,
      "Esc (Exit)   F1 (Help)  Alt F (Search)   Alt R (Repeat Search)  (" + Grouped(size) + ")");
  s_.UseColour("INVERSE");
  con_.Say(24, 0, "Esc");
  con_.Say(24, 13, "F1");
  con_.Say(24, 24, "Alt F");
  con_.Say(24, 41, "Alt R");
  s_.UseColour("INVERSE2");
  con_.ClearRect(term::Rect{0, 0, 0, 79});
  con_.Say(0, 0, " VARN Report Viewer     Report: " + UPPER(PAD(name, 12)));
  con_.Say(0, 60, "Line: ");
  const int64_t n = copy_.lines();
  for (;;) {
    s_.UseColour("INVERSE2");
    std::string at = std::to_string(top_);
    if (at.size() < 6) at.insert(0, 6 - at.size(), ' ');
    con_.Say(0, 66, at);
    s_.UseColour("WHITE");
    const int k = con_.WaitKey(0);
    switch (k) {
      case key::kRight:
        // Stops once offset 81 is reached, the last step that still shows kept text.
        if (offset_ < kMaxOffset) {
          offset_ += 20;
          SHOWLINS();
        }
        break;
      case key::kLeft:
        // Moving left only from 21 or more keeps the offset at 1 or above.
        if (offset_ >= 21) {
          offset_ -= 20;
          SHOWLINS();
        }
        break;
      case key::kHome:
        top_ = 1;
        SHOWLINS();
        break;
      case key::kEnd:
        // Putting top at n - 22 shows the last line on row 23; a file of 22 lines or fewer starts
        // at 1.
        top_ = std::max<int64_t>(1, n - kPage);
        SHOWLINS();
        break;
      case key::kPgDn:
        // May leave only the last line on screen. With 30 lines, PgDn goes from 1 to 23 and then,
        // since 45 > 30, to 30.
        top_ = top_ + kPage <= n ? top_ + kPage : n;
        SHOWLINS();
        break;
      case key::kPgUp:
        top_ = std::max<int64_t>(1, top_ - kPage);
        SHOWLINS();
        break;
      case key::kUp:
        if (top_ > 1) {
          // Scrolls the text rows down one and draws just the new top line rather than redrawing
          // all 23.
          con_.Scroll(term::Rect{1, 0, kRows, 79}, -1);
          --top_;
          Line(1, top_);
        }
        break;
      case key::kDown:
        if (top_ + kPage < n) {
          con_.Scroll(term::Rect{1, 0, kRows, 79}, 1);
          ++top_;
          Line(kRows, top_ + kPage);
        }
        break;
      case key::kAltF:
        Search(true);
        break;
      case key::kAltR:
        if (!search_.empty()) Search(false);
        break;
      case key::kEsc:
        return;
      default:
        break;
    }
  }
}

// The name a path ends in.
std::string BaseName(const std::string& path) {
  // A backslash, a slash or a drive colon all end the directory part.
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shows the text blinking on row 24 from column 11, sounds 2323 Hz and waits up to 3 s for a key
// before restoring the colour.
void Refuse(Session& s, const std::string& text) {
  const std::string colour = s.UseColour("WBLINK");
  s.con().ClearRect(term::Rect{24, 11, 24, 79});
  s.con().Say(24, 11, text);
  TTONE(s, 2323, 2);
  s.con().WaitKey(3);
  s.con().SetColour(colour);
}

// Sends the file unchanged to the printer, showing it as it goes.
void PrintFile(Session& s, const std::string& path) {
  // The file's bytes go to the printer unchanged. Buffering is forced on for the run and the
  // earlier setting put back at the end.
  term::Console& con = s.con();
  sys::ByteFile in = sys::ByteFile::Open(path, sys::FileAccess::kRead);
  if (!in.is_open()) {
    Refuse(s, "Having Problem Loading This File!");
    return;
  }
  print::Printer& printer = s.out().printer();
  const bool buffered = printer.buffered();
  printer.set_buffered(true);
  con.SetCursor(0, 0);
  for (;;) {
    const std::string block = in.Read(kChunk);
    if (block.empty()) break;
    printer.Text(block);
    // The screen shows the text as lines; the bytes go to the printer only.
    size_t start = 0;
    // Only LF starts a new screen line, so CR LF gives one break and a lone CR joins its
    // neighbours. A line cut by a block boundary continues on the same screen line.
    for (size_t i = 0; i <= block.size(); ++i) {
      if (i == block.size() || block[i] == '\n' || block[i] == '\r') {
        if (i > start) con.Out(std::string_view(block).substr(start, i - start));
        if (i < block.size() && block[i] == '\n') con.NewLine();
        start = i + 1;
      }
    }
    con.Present();
  }
  printer.set_buffered(buffered);
}

// The list's key procedure; `names` are the files' full names.
int PFILE(Session& s, const std::string& dir, const std::vector<std::string>& names, int mode,
          int entry) {
  // Only key events are handled; every other call lets the list go on.
  if (mode != ui::kPickKey) return ui::kPickGoOn;
  term::Console& con = s.con();
  const int k = con.last_key();
  if (k == key::kEsc) return ui::kPickLeave;
  if (entry < 1 || entry > static_cast<int>(names.size())) return ui::kPickGoOn;
  // The whole screen is saved around viewing or printing and restored after, with the list's
  // colour set again.
  if (k == key::kEnter || k == key::kAltP) {
    const term::SavedRegion screen = con.SaveAll();
    if (k == key::kEnter) {
      VIEWFILE(s, dir + names[entry - 1]);
    } else {
      con.ShowCursor(false);
      s.UseColour("MAGENTA");
      con.ClearScreen();
      PrintFile(s, dir + names[entry - 1]);
    }
    con.Restore(screen);
    s.UseColour("CYAN");
  }
  return ui::kPickGoOn;
}

void FileList(Session& s, const std::string& dir) {
  term::Console& con = s.con();
  const std::vector<sys::DirEntry> files = sys::ListDirectory(dir + "*.TXT");
  if (files.empty()) {
    const std::string colour = s.UseColour("MBLINK");
    SayMessage(s, "No .TXT files to edit!    Go print a report to disk first!");
    TTONE(s, 2422, 2);
    con.WaitKey(3);
    con.SetColour(colour);
    return;
  }
  const int x = static_cast<int>(files.size());
  // The box grows with the file count up to row 23. With 3 files it spans rows 7-13 and the list
  // rows 10-12.
  const int bottom = std::min(x + 10, 23);
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{7, 10, bottom, 50});
  con.Frame(term::Rect{7, 10, bottom, 50}, term::FrameStyle::kDouble);
  auto rule = [](const char* left, const char* line, const char* cross, const char* right) {
    std::string r = left;
    for (int i = 0; i < 14; ++i) r += line;
    r += cross;
    for (int i = 0; i < 12; ++i) r += line;
    r += cross;
    for (int i = 0; i < 11; ++i) r += line;
    return term::Utf8ToCp437(r + right);
  };
  // The tees fall at columns 25 and 38. The entries put their bars there too: 12 name columns plus
  // two blanks from column 11, then a blank, the 10-wide size and a blank.
  con.Say(9, 10, rule("╟", "─", "┬", "╢"));
  con.Say(bottom, 10, rule("╚", "═", "╧", "╝"));
  s.UseColour("INVERSE2");
  con.Say(8, 11, "  File Name          Size    Date Used ");
  s.UseColour("INVERSE1");
  con.ClearRect(kMessageRowRect);
  con.Say(24, 0, "Esc (Exit/Abort)   F1 (Help)   Enter/Return (View)   Alt P (Print)");
  s.UseColour("INVERSE");
  con.Say(24, 0, "Esc");
  con.Say(24, 19, "F1");
  con.Say(24, 31, "Enter/Return");
  con.Say(24, 53, "Alt P");

  ui::PickListOptions list;
  list.rect = term::Rect{10, 11, std::min(x + 9, 22), 48};
  std::vector<std::string> names;
  const std::string bar = term::Utf8ToCp437("│");
  for (const sys::DirEntry& f : files) {
    names.push_back(f.name);
    std::string size = std::to_string(f.size);
    if (size.size() < 10) size.insert(0, 10 - size.size(), ' ');
    list.entries.push_back(PAD(f.name, 12) + "  " + bar + " " + size + " " + bar + " " +
                           sys::ToMdy(f.date));
  }
  // While the list is up Alt-P prints the highlighted file, whatever the
  // printer set-up screen made of the key.
  term::Keyboard& kb = con.keyboard();
  // Alt P is bound back afterwards only if it was bound when the list opened.
  const bool setup_key = kb.IsBound(key::kAltP);
  kb.Unbind(key::kAltP);
  s.UseColour("CYAN");
  ui::PickList(con, list, [&s, &dir, &names](int mode, int entry, int /*row*/) {
    return PFILE(s, dir, names, mode, entry);
  });
  if (setup_key) BindPrinterSetupKey(s);
}

}  // namespace

// A missing or empty file (size 0 or less) is refused before any copy is made. A copy with no
// lines, such as a file starting with Ctrl-Z, is refused too. Returns true only after the viewer
// was shown and left with Esc.
bool VIEWFILE(Session& s, const std::string& path) {
  VARN_PROC(s, "VIEWFILE");
  term::Console& con = s.con();
  const std::string colour = s.con().colour();
  con.ShowCursor(false);
  s.UseColour("WHITE");
  con.ClearRect(kMessageRowRect);
  s.UseColour("RBLINK");
  con.Say(24, 0, "Standby");
  const int64_t size = FILESZ(path);
  if (size <= 0) {
    Refuse(s, "Having Problem Loading This File!");
    return false;
  }
  s.UseColour("RED");
  con.Say(24, 11, "While I Load This File!      Size:");
  s.UseColour("WHITE");
  con.Say(24, 46, Grouped(size) + " Bytes");
  con.Present();
  LineCopy copy;
  if (!copy.ok()) {
    Refuse(s, "Cannot make the viewer's working file: " + std::string(std::strerror(copy.error())));
    con.SetColour(colour);
    return false;
  }
  if (!copy.Load(path) || copy.lines() == 0) {
    Refuse(s, "Having Problem Loading This File!");
    con.SetColour(colour);
    return false;
  }
  Viewer(s, copy).Run(BaseName(path), size);
  con.SetColour(colour);
  return true;
}

void VIEWRPT(Session& s) {
  VARN_PROC(s, "VIEWRPT");
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  const std::string colour = s.UseColour("WHITE");
  ClearMessageRow(s);
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 14, 79});
  con.Frame(term::Rect{1, 0, 14, 79}, term::FrameStyle::kDouble);
  s.UseColour("INVERSE2");
  CENTER1(s, "View Reports Onscreen", 1);
  s.UseColour("MAGENTA");
  DrawBanner(s, 2, (80 - BannerWidth("VIEW REPORT")) / 2, "VIEW REPORT");
  s.UseColour("YELLOW");
  con.Say(8, 3, "Use this option to view (and optionally print) any report written to disk.");
  con.Say(9, 3, "Press Enter/Return on an empty prompt to display all files with the");
  con.Say(10, 3, "extension of '.TXT'.");
  con.Say(11, 3, "No limit on file size, but a large file/report takes longer to 'load'...");
  s.UseColour("BLUE");
  const std::string prompt = "Enter Report File Name to View On Screen: ";
  con.Say(13, 3, prompt);
  // An 80-character field scrolled within 20 screen columns by @S20.
  expr::Value value = expr::Value::Character(std::string(80, ' '));
  ui::Form form(con);
  form.Get(13, 3 + static_cast<int>(prompt.size()), ui::BindValue("XFILE", &value), "@S20");
  con.ShowCursor(true);
  const int k = form.Read();
  con.ShowCursor(false);
  if (k != key::kEsc) {
    const std::string name = ALLTRIM(value.text());
    // The printer is set from D_PORT before either path, since Alt P in the file list prints.
    _SETPRNT(s, var::D_PORT(s));
    const std::string dir = DataDir(s);
    // The name is looked up in the data directory. A blank name, or one not found there, opens the
    // list of .TXT files instead.
    if (!name.empty() && sys::FileExists(dir + name)) {
      VIEWFILE(s, dir + name);
    } else {
      FileList(s, dir);
    }
  }
  con.ShowCursor(false);
  // Screen and colour are put back whether the prompt ended with Esc or not.
  con.Restore(screen);
  con.SetColour(colour);
}

}  // namespace varn::app
