// The manual viewer: a pager over the manual file in 512-byte blocks, with
// start, end, page back, key help, the chapter list and a case-blind search.
//
// The file is shown as a console stream: text runs on from where the last
// block ended, carriage return and line feed move the output position, a
// full bottom row scrolls the whole screen. The pager therefore never lays
// out lines itself; paging down is "show the next block", and a page back
// re-reads from 2048 bytes earlier.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/proc_stack.h"
#include "app/data/record_fields.h"
#include "app/help/help.h"
#include "app/help/manual_contents.h"
#include "platform/expr/value.h"
#include "platform/sys/byte_file.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/pick_list.h"

namespace varn::app {
namespace {

namespace key = term::key;

constexpr int64_t kBlock = 512;
constexpr int64_t kOverlap = 80;  // search blocks overlap so no text is split unseen
constexpr int64_t kPageBack = 2048;
constexpr int64_t kContentsSpan = 12000;
constexpr int64_t kContentsSkip = 78;
constexpr int kKeyWait = 300;  // seconds
constexpr int kKeyHelpWait = 30;
constexpr int kTabWidth = 8;
constexpr int kFindWidth = 30;

class ManualViewer {
 public:
  explicit ManualViewer(Session& s) : s_(s), con_(s.con()) {}

  void Run();

 private:
  // --- The file -------------------------------------------------------------
  // A position before the start of the file is not an error until the next
  // read, which then finds nothing: the pager shows its end notice.
  std::string ReadAt(int64_t at, int64_t count);
  int64_t ReadNext();
  void GoTo(int64_t at) { pos_ = at; }

  // --- Output -----------------------------------------------------------------
  void Write(std::string_view bytes);
  void Clear();
  void KeyLine();
  void ShowBlock();
  void FillFrom(int limit_row);
  void ShowEnd();

  // --- Keys -----------------------------------------------------------------
  void KeyHelp();
  bool ChapterOrSearch();  // false: the viewer closes
  void BuildChapters();
  bool Search(const std::string& text, int64_t from, int64_t back_to);

  Session& s_;
  term::Console& con_;
  sys::ByteFile file_;
  int64_t pos_ = 0;
  std::string block_;  // the bytes the last successful read brought
  int out_row_ = 1, out_col_ = 0;
  std::string search_;
  std::vector<std::string> chapters_;
};

std::string ManualViewer::ReadAt(int64_t at, int64_t count) {
  if (at < 0 || file_.Seek(at) < 0) return {};
  return file_.Read(static_cast<size_t>(count));
}

int64_t ManualViewer::ReadNext() {
  std::string bytes = ReadAt(pos_, kBlock);
  const int64_t n = static_cast<int64_t>(bytes.size());
  if (pos_ >= 0) pos_ += n;
  if (n > 0) block_ = std::move(bytes);
  return n;
}

void ManualViewer::Write(std::string_view bytes) {
  term::Screen& screen = con_.screen();
  auto next_row = [&] {
    if (++out_row_ >= term::kRows) {
      con_.Scroll({}, 1);
      out_row_ = term::kRows - 1;
    }
  };
  auto put = [&](char c) {
    screen.Put(out_row_, out_col_, std::string_view(&c, 1), con_.standard_attr());
    if (++out_col_ >= term::kCols) {
      out_col_ = 0;
      next_row();
    }
  };
  for (char c : bytes) {
    if (c == '\r') {
      out_col_ = 0;
    } else if (c == '\n') {
      next_row();
    } else if (c == '\t') {
      for (int i = 0; i < kTabWidth; ++i) put(' ');
    } else {
      put(c);
    }
  }
}

void ManualViewer::Clear() {
  con_.ClearScreen();
  out_row_ = 1;
  out_col_ = 0;
}

void ManualViewer::KeyLine() {
  s_.UseColour("INVERSE1");
  con_.ClearRect({0, 0, 0, 79});
  con_.Say(0, 0, " Esc (Exit)   F1 (Help)   F5 (Find)   PgUp/PgDn");
  s_.UseColour("CYAN");
}

void ManualViewer::ShowBlock() {
  Write(block_);
  KeyLine();
}

// Reads and shows blocks from the current position while the output is
// above `limit_row`, stopping at the end of the file.
void ManualViewer::FillFrom(int limit_row) {
  while (out_row_ < limit_row) {
    const int64_t n = ReadNext();
    if (n == 0) break;
    ShowBlock();
    if (n < kBlock) break;
  }
}

// The end (or, after paging back too far, the beginning) of the file: the
// bytes read last on a clear screen, and the notice.
void ManualViewer::ShowEnd() {
  Clear();
  Write(block_);
  s_.UseColour("BINVERSE2");
  Write(" End or Beginning of File! ");
  s_.UseColour("CYAN");
}

void ManualViewer::KeyHelp() {
  const term::SavedRegion saved = con_.Save({6, 2, 22, 77});
  s_.UseColour("INVERSE1");
  con_.ClearRect({6, 2, 22, 77});
  con_.Frame({6, 2, 22, 77}, term::FrameStyle::kDouble);
  con_.ShowCursor(true);
  con_.Say(7, 5,
           "While viewing the document for " + ALLTRIM(var::D_MODULE(s_)) +
               " the keyboard is configured");
  con_.Say(8, 5, "as followed:");
  con_.Say(10, 11, "Esc        Exit");
  con_.Say(11, 11, "F5         Find a string. This search is not case sensitive");
  con_.Say(12, 11, "           Examples:");
  con_.Say(15, 11, "Home       Return to the beginning of the document");
  con_.Say(16, 11, "End        Go to the bottom of the document");
  con_.Say(17, 11, "PgUp       Page up ");
  con_.Say(19, 11, "Any other key moves acts like PgDn (page down)");
  s_.UseColour("INVERSE");
  con_.Say(10, 11, "Esc");
  con_.Say(11, 11, "F5");
  con_.Say(15, 11, "Home");
  con_.Say(16, 11, "End");
  con_.Say(17, 11, "PgUp");
  con_.Say(12, 36, "PAGE: 50");
  con_.Say(13, 36, "INTRODUCTION");
  con_.Say(14, 36, "REPORTS");
  s_.UseColour("BINVERSE");
  CENTER1(s_, "Press any key to continue...", 21);
  con_.WaitKey(kKeyHelpWait);
  s_.UseColour("CYAN");
  con_.Restore(saved);
  con_.ShowCursor(false);
}

// The chapter list from the file's own table of contents, found by reading
// overlapping blocks from the start.
void ManualViewer::BuildChapters() {
  int64_t at = 0;
  std::optional<int64_t> found;
  for (;;) {
    const std::string b = ReadAt(at, kBlock);
    if (b.empty()) break;
    if (help::FindNoCase(b, "TABLE OF CONTENTS") != std::string::npos) {
      found = at;
      break;
    }
    if (static_cast<int64_t>(b.size()) < kBlock) break;
    at += kBlock - kOverlap;
  }
  if (found) {
    // The contents are read up to kContentsSpan bytes past the first 78 of
    // the block, but from the block's start: a table of contents within the
    // first bytes of the file would otherwise lose its first entries.
    std::string text = ReadAt(*found, kContentsSkip + kContentsSpan);
    const size_t toc = help::FindNoCase(text, "TABLE OF CONTENTS");
    if (toc != std::string::npos) text.erase(0, toc);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    chapters_ = help::ChapterList(text);
  } else {
    chapters_ = {help::kFindAnyString};
  }
  var::CC_HELP.Set(s_, true);
  search_ = "TABLE OF CONTENTS";
}

// Looks for `text` from `from` to the end, then from the start until the
// position `back_to` is passed. Found: the block holding it is shown from
// row 1 and the pager goes on after it.
bool ManualViewer::Search(const std::string& text, int64_t from, int64_t back_to) {
  const term::SavedRegion saved = con_.Save({12, 35, 14, 46});
  s_.UseColour("BINVERSE2");
  con_.ClearRect({12, 35, 14, 46});
  con_.Frame({12, 35, 14, 46}, term::FrameStyle::kDouble);
  con_.Say(13, 36, "Searching!");
  s_.UseColour("CYAN");
  // `limit` < 0: no limit.
  auto pass = [&](int64_t at, int64_t limit) -> bool {
    for (;;) {
      if (limit >= 0 && at > limit) return false;
      std::string b = ReadAt(at, kBlock);
      if (b.empty()) return false;
      if (help::FindNoCase(b, text) != std::string::npos) {
        pos_ = at + static_cast<int64_t>(b.size());
        block_ = std::move(b);
        return true;
      }
      if (static_cast<int64_t>(b.size()) < kBlock) return false;
      at += kBlock - kOverlap;
    }
  };
  // A position before the start (after paging back too far) limits nothing.
  if (pass(from, -1) || (from != 0 && pass(0, back_to))) {
    Clear();
    KeyLine();
    Write(block_);
    return true;
  }
  con_.Restore(saved);
  GoTo(back_to);
  return false;
}

bool ManualViewer::ChapterOrSearch() {
  const term::SavedRegion saved = con_.Save({3, 0, 21, 79});
  s_.UseColour("BLUE");
  con_.ClearRect({3, 7, 21, 72});
  con_.Frame({3, 7, 21, 72}, term::FrameStyle::kDouble);
  s_.UseColour("INVERSE");
  CENTER1(s_, term::Utf8ToCp437("▌ Select Chapter or Find A String ▐"), 3);
  s_.UseColour("RBLINK");
  con_.Say(13, 35, "Standby!");
  const int64_t p = pos_;
  if (!var::CC_HELP(s_) || chapters_.empty()) BuildChapters();

  GoTo(0);
  s_.UseColour("WHITE");
  con_.ShowCursor(false);
  ui::PickListOptions list;
  list.rect = {4, 9, 20, 70};
  list.entries = chapters_;
  const int choice = ui::PickList(con_, list);
  if (choice == 0) {
    con_.Restore(saved);
    return false;
  }
  bool escaped = false;
  int64_t from = 0;
  if (choice == 1) {
    con_.Say(4, 5, std::string(72, ' '));
    con_.Say(4, 5, "Find String: ");
    std::string padded = search_.substr(0, kFindWidth);
    padded.resize(kFindWidth, ' ');
    expr::Value value = expr::Value::Character(padded);
    ui::Form form(con_);
    form.Get(4, 18, ui::BindValue("SEARCH", &value), std::string(kFindWidth, '!'));
    escaped = form.Read() == key::kEsc;
    if (!escaped) search_ = value.text();
    from = p;
    GoTo(p);
  } else {
    search_ = help::kChapterMark + chapters_[static_cast<size_t>(choice - 1)];
  }
  con_.Restore(saved);
  search_ = ALLTRIM(search_);
  s_.UseColour("CYAN");
  if (!escaped && !search_.empty()) Search(search_, from, p);
  return true;
}

void ManualViewer::Run() {
  const term::SavedRegion screen = con_.SaveAll();
  term::Keyboard& kb = con_.keyboard();
  kb.Unbind(key::kF1);
  con_.ShowCursor(false);
  s_.UseColour("CYAN");
  Clear();
  var::CC_HELP.Set(s_, false);

  const std::string name = ALLTRIM(var::D_MODULE(s_)) + ".DOC";
  file_ = sys::ByteFile::Open(name);
  if (file_.is_open()) {
    // First screen: blocks until the text reaches row 7, then one more.
    int64_t n = ReadNext();
    while (n == kBlock && out_row_ < 7) {
      ShowBlock();
      n = ReadNext();
    }
    ShowBlock();
    for (bool open = true; open;) {
      if (ReadNext() < kBlock) {
        ShowEnd();
      } else {
        ShowBlock();
      }
      KeyLine();
      const int k = con_.WaitKey(kKeyWait);
      switch (k) {
        case key::kNone:
        case key::kEsc:
          open = false;
          break;
        case key::kHome:
          GoTo(0);
          Clear();
          FillFrom(8);
          break;
        case key::kEnd:
          GoTo(std::max<int64_t>(0, file_.Seek(0, sys::SeekFrom::kEnd)) - kBlock);
          Clear();
          kb.Push(key::kEnter);
          break;
        case key::kPgUp:
          GoTo(pos_ - kPageBack);
          Clear();
          FillFrom(7);
          break;
        case key::kF1:
          KeyHelp();
          break;
        case key::kF5:
          open = ChapterOrSearch();
          break;
        default:
          break;  // any other key pages down
      }
    }
    file_.Close();
  }

  con_.Restore(screen);
  // The help editor redraws on Left and Right; with no stored text it is
  // left as well, so reading the manual from the empty-text box ends help.
  bool stored_empty = false;
  if (table::WorkArea* help = s_.areas().Area(WorkAreaNo::kHelp)) {
    const MemoField note = HelpFields(*help, Need::kPresent).help_note;
    stored_empty = note.found() && note(*help).find_first_not_of(" \r\n\t") == std::string::npos;
  }
  if (stored_empty) {
    kb.Push(key::kEsc);
  } else {
    kb.Push(key::kLeft);
    kb.Push(key::kRight);
  }
  s_.UseColour("WHITE");
  con_.ShowCursor(true);
  kb.Bind(key::kF1, [this_session = &s_](const term::WaitContext&) { SHOWDOC(*this_session); });
}

}  // namespace

void SHOWDOC(Session& s) {
  VARN_PROC(s, "SHOWDOC");
  ManualViewer viewer(s);
  viewer.Run();
}

}  // namespace varn::app
