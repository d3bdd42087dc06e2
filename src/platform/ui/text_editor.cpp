/*
 * Runs one edit: EditText builds an EditorRun that owns a TextBuffer of the text, with the cursor
 * as a TextPos and the window's first display line as a LineRef. Run waits for keys, redrawing and
 * calling the procedure's idle mode only when the type-ahead is empty. Each key goes through Act:
 * movement first, then editing, then the procedure, then the five keys the procedure may
 * reconfigure. Draw moves the window and the sideways scroll so the cursor stays visible, and
 * PlaceCursor turns the cursor into a screen position. Saving returns the buffer's text only if an
 * edit happened, otherwise the original text.
 */
#include "platform/ui/text_editor.h"

#include <algorithm>

#include "platform/term/keys.h"
#include "platform/ui/memo_lines.h"
#include "platform/ui/text_buffer.h"

namespace varn::ui {
namespace {

using term::Console;
namespace key = term::key;

class EditorRun {
 public:
  // rows_ and cols_ are at least 1, and the wrap width falls back to the window width. insert_
  // binds either to the caller's flag, so toggles outlive this edit, or to local_insert_.
  EditorRun(Console& console, std::string_view text, const TextEditorOptions& options,
            const EditorProcedure& procedure)
      : console_(console),
        original_(text),
        options_(options),
        procedure_(procedure),
        rows_(std::max(1, options.rect.bottom - options.rect.top + 1)),
        cols_(std::max(1, options.rect.right - options.rect.left + 1)),
        buffer_(text, options.line_length > 0 ? options.line_length : cols_, options.tab_size,
                options.word_wrap),
        insert_(options.insert_mode ? *options.insert_mode : local_insert_) {}

  EditResult Run();

 private:
  enum class Outcome { kGoOn, kSave, kAbandon };

  Outcome Act(int k, bool ask);
  bool Move(int k);
  bool Edit(int k);
  void Type(char c);
  void DeleteLine();
  void DeleteWordRight();
  void WordLeft();
  void WordRight();
  void MoveLines(int n);
  int Call(int mode);
  void Draw();
  void PlaceCursor();

  Console& console_;
  // A view of the caller's text, returned on Esc and on a save with no edit.
  const std::string_view original_;
  const TextEditorOptions& options_;
  const EditorProcedure& procedure_;
  const int rows_, cols_;
  TextBuffer buffer_;
  bool local_insert_ = true;
  bool& insert_;
  TextPos cursor_;
  LineRef top_;
  int hscroll_ = 0;
  // -1 means no column is held, and the next vertical move measures it afresh.
  int want_col_ = -1;  // column kept over a run of vertical moves
  // Edit reads this to drop the LF that follows an Enter.
  int previous_key_ = 0;
  // Set by any edit, even one that leaves the text as it was.
  bool changed_ = false;
};

EditResult EditorRun::Run() {
  term::WaitName wait_name(console_.keyboard(), "MEMOEDIT");
  // A start_line below 1 counts as 1, and one past the end clamps to the last line through LineAt.
  top_ = buffer_.LineAt(static_cast<size_t>(std::max(1, options_.start_line) - 1));
  cursor_ = TextPos{top_.para, buffer_.LineBegin(top_)};
  Draw();
  // The init call comes after the first drawing, so the procedure sees the window filled.
  if (procedure_) Call(kEditInit);
  bool need_idle = true;
  for (;;) {
    // Redrawing waits until the type-ahead is empty, so queued keys cost no screen work. need_idle
    // limits the idle call to one per key, and `continue` checks the type-ahead again before
    // waiting.
    if (console_.keyboard().pending() == 0) {
      Draw();
      if (need_idle && procedure_) {
        need_idle = false;
        Call(kEditIdle);
        continue;
      }
    }
    const int k = console_.WaitKey(0);
    need_idle = true;
    const Outcome outcome = Act(k, true);
    // Stored after Act, so Edit compares each key with the one before it.
    previous_key_ = k;
    if (outcome == Outcome::kSave) {
      // The last key is set here because the ending key may have come from the procedure's answer
      // rather than from the keyboard.
      console_.keyboard().set_last_key(key::kCtrlW);
      // With no edit, the original is returned byte for byte, not rejoined with CR LF.
      return EditResult{changed_ ? buffer_.Text() : std::string(original_), true};
    }
    if (outcome == Outcome::kAbandon) {
      console_.keyboard().set_last_key(key::kEsc);
      return EditResult{std::string(original_), false};
    }
  }
}

int EditorRun::Call(int mode) {
  const LineRef line = buffer_.LineOf(cursor_);
  // The display line is passed 1-based, the column 0-based.
  const int answer =
      procedure_(mode, static_cast<int>(buffer_.Absolute(line)) + 1, buffer_.Column(cursor_));
  // Placing the cursor again after the call keeps it on the edit position.
  PlaceCursor();  // the procedure may have written elsewhere on the screen
  return answer;
}

EditorRun::Outcome EditorRun::Act(int k, bool ask) {
  // These five keys skip Move and Edit, so the procedure sees them before the editor acts.
  const bool configurable =
      k == key::kCtrlW || k == key::kEsc || k == key::kIns || k == key::kCtrlY || k == key::kCtrlT;
  // Any key other than a vertical move drops the held column.
  if (k != key::kUp && k != key::kDown && k != key::kPgUp && k != key::kPgDn) want_col_ = -1;
  if (!configurable) {
    if (Move(k)) return Outcome::kGoOn;
    // When editing is not allowed, editing keys fall through to the procedure like unhandled keys.
    if (options_.editable && Edit(k)) return Outcome::kGoOn;
  }
  if (ask && procedure_) {
    const int answer = Call(changed_ ? kEditKeyChanged : kEditKey);
    if (answer == kEditIgnore) return Outcome::kGoOn;
    if (answer == kEditData) {
      // kEditData types only codes 1 to 255; other codes are dropped.
      if (options_.editable && k > 0 && k < 256) Type(static_cast<char>(k));
      return Outcome::kGoOn;
    }
    // ask is false on the second pass, so the procedure is not asked about its own answer and the
    // answer is acted on as a key.
    if (answer != kEditDefault) return Act(answer, false);
  }
  // Keys that reach here and are none of these cases do nothing.
  switch (k) {
    case key::kCtrlW:
      return Outcome::kSave;
    case key::kEsc:
      return Outcome::kAbandon;
    case key::kIns:
      insert_ = !insert_;
      break;
    case key::kCtrlY:
      if (options_.editable) DeleteLine();
      break;
    case key::kCtrlT:
      if (options_.editable) DeleteWordRight();
      break;
  }
  return Outcome::kGoOn;
}

bool EditorRun::Edit(int k) {
  // A literal key types any byte, control bytes included, in the current insert or overwrite mode.
  if (k >= kLiteralKeyBase && k < kLiteralKeyBase + 256) {
    Type(static_cast<char>(k - kLiteralKeyBase));
  } else if ((k >= 32 && k <= 255) || k == key::kTab) {
    Type(static_cast<char>(k));
  } else if (k == key::kEnter || (k == '\n' && previous_key_ != key::kEnter)) {
    // In overwrite mode Enter only moves to the next paragraph. On the last paragraph it splits at
    // the end instead, so a new empty line is added without moving any text.
    if (insert_ || cursor_.para + 1 == buffer_.paragraphs()) {
      if (!insert_) cursor_.offset = buffer_.paragraph(cursor_.para).size();
      buffer_.Split(&cursor_);
      changed_ = true;
    } else {
      cursor_ = TextPos{cursor_.para + 1, 0};
    }
  } else if (k == '\n') {
    // The LF of a CR LF pair: the CR already broke the line.
  } else if (k == key::kBackspace) {
    // Nothing is marked changed at the very start of the text, where DeleteBefore removes nothing.
    if (cursor_.offset > 0 || cursor_.para > 0) changed_ = true;
    buffer_.DeleteBefore(&cursor_);
  } else if (k == key::kDel) {
    // Marked changed even at the end of the text, where DeleteAt removes nothing.
    changed_ = true;
    buffer_.DeleteAt(cursor_);
  } else {
    return false;
  }
  return true;
}

void EditorRun::Type(char c) {
  if (insert_) {
    buffer_.Insert(&cursor_, c);
  } else {
    buffer_.Overwrite(&cursor_, c);
  }
  changed_ = true;
}

void EditorRun::DeleteLine() {
  const LineRef line = buffer_.LineOf(cursor_);
  const size_t begin = buffer_.LineBegin(line), end = buffer_.LineEnd(line);
  changed_ = true;
  // A display line that is its whole paragraph is removed with its break. The cursor goes to the
  // paragraph now at that index, or to the last one when the removed one was last. Otherwise only
  // the line's bytes go, and the rest of the paragraph wraps again.
  if (begin == 0 && buffer_.IsLastOfParagraph(line)) {
    buffer_.RemoveParagraph(line.para);
    cursor_ = TextPos{std::min(line.para, buffer_.paragraphs() - 1), 0};
  } else {
    buffer_.Erase(line.para, begin, end);
    cursor_ = TextPos{line.para, begin};
  }
}

void EditorRun::DeleteWordRight() {
  const std::string& text = buffer_.paragraph(cursor_.para);
  // Skips the word, then the blanks after it: in "ab  cd", from offset 0 end becomes 4 and "ab  "
  // is erased. Starting on a blank only the blanks go.
  size_t end = cursor_.offset;
  while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  changed_ = true;
  // end equals the cursor only at the paragraph's end, where Ctrl-T joins the next paragraph.
  if (end == cursor_.offset) {
    buffer_.DeleteAt(cursor_);  // at the end of the line: join the next one
  } else {
    buffer_.Erase(cursor_.para, cursor_.offset, end);
  }
}

bool EditorRun::Move(int k) {
  // Only the keys that need the display line ask for it: wrapping a long
  // paragraph after every typed key would make queued input quadratic.
  switch (k) {
    case key::kLeft:
      if (cursor_.offset > 0) {
        --cursor_.offset;
      } else if (cursor_.para > 0) {
        cursor_ = TextPos{cursor_.para - 1, buffer_.paragraph(cursor_.para - 1).size()};
      }
      break;
    case key::kRight:
      if (cursor_.offset < buffer_.paragraph(cursor_.para).size()) {
        ++cursor_.offset;
      } else if (cursor_.para + 1 < buffer_.paragraphs()) {
        cursor_ = TextPos{cursor_.para + 1, 0};
      }
      break;
    case key::kUp:
      MoveLines(-1);
      break;
    case key::kDown:
      MoveLines(1);
      break;
    case key::kPgUp:
    case key::kPgDn: {
      // The window moves by up to a page first and the cursor by a page after it, so the cursor
      // keeps about its row. Near either end the window stops early, and Draw then keeps the
      // cursor in view.
      const int n = k == key::kPgUp ? -rows_ : rows_;
      for (int i = 0; i < rows_; ++i) {
        if (!(n < 0 ? buffer_.Prev(&top_) : buffer_.Next(&top_))) break;
      }
      MoveLines(n);
      break;
    }
    case key::kHome:
      cursor_.offset = buffer_.LineBegin(buffer_.LineOf(cursor_));
      break;
    case key::kEnd:
      // A huge column makes AtColumn stop at the last position of the display line.
      cursor_ = buffer_.AtColumn(buffer_.LineOf(cursor_), 1 << 30);
      break;
    case key::kCtrlPgUp:
      cursor_ = TextPos{0, 0};
      break;
    case key::kCtrlPgDn:
      cursor_ =
          TextPos{buffer_.paragraphs() - 1, buffer_.paragraph(buffer_.paragraphs() - 1).size()};
      break;
    case key::kCtrlHome:
      cursor_ = TextPos{top_.para, buffer_.LineBegin(top_)};
      break;
    case key::kCtrlLeft:
      WordLeft();
      break;
    case key::kCtrlRight:
      WordRight();
      break;
    default:
      return false;
  }
  return true;
}

void EditorRun::MoveLines(int n) {
  // The column is measured at the first vertical move of a run and reused after it. A cursor at
  // column 30 passing a 5-column line stops at 5 there, and returns to 30 on the next long line.
  if (want_col_ < 0) want_col_ = buffer_.Column(cursor_);
  LineRef line = buffer_.LineOf(cursor_);
  for (int i = 0; i < std::abs(n); ++i) {
    if (!(n < 0 ? buffer_.Prev(&line) : buffer_.Next(&line))) break;
  }
  cursor_ = buffer_.AtColumn(line, want_col_);
}

void EditorRun::WordLeft() {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  if (cursor_.offset == 0) {
    // At the start of a paragraph Ctrl-Left acts as Left, going to the end of the previous
    // paragraph.
    Move(key::kLeft);
    return;
  }
  const std::string& text = buffer_.paragraph(cursor_.para);
  // Skips blanks leftward, then the word: in "ab cd" from offset 5 the cursor lands on 3.
  size_t i = cursor_.offset;
  while (i > 0 && blank(text[i - 1])) --i;
  while (i > 0 && !blank(text[i - 1])) --i;
  cursor_.offset = i;
}

void EditorRun::WordRight() {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const std::string& text = buffer_.paragraph(cursor_.para);
  if (cursor_.offset >= text.size()) {
    // At the end of a paragraph Ctrl-Right acts as Right, going to the start of the next one.
    Move(key::kRight);
    return;
  }
  size_t i = cursor_.offset;
  while (i < text.size() && !blank(text[i])) ++i;
  while (i < text.size() && blank(text[i])) ++i;
  cursor_.offset = i;
}

void EditorRun::Draw() {
  // Keep the cursor's line inside the window.
  const LineRef line = buffer_.LineOf(cursor_);
  // A cursor above the window makes its line the new top. A cursor rows_ or more lines below it
  // gets a top rows_ - 1 lines back, which puts the cursor on the bottom row.
  if (line < top_) {
    top_ = line;
  } else {
    LineRef probe = top_;
    int steps = 0;
    while (!(probe == line) && steps < rows_ && buffer_.Next(&probe)) ++steps;
    if (steps >= rows_) {
      top_ = line;
      for (int i = 0; i < rows_ - 1; ++i) buffer_.Prev(&top_);
    }
  }
  // Keep the cursor's column in view; prefer no sideways scroll at all.
  const int col = buffer_.Column(cursor_);
  // A column that fits the window needs no sideways scroll. Otherwise the view scrolls only when
  // the cursor leaves it, and then puts the cursor on the last column: column 100 in 80 columns
  // gives hscroll_ 21.
  if (col < cols_) {
    hscroll_ = 0;
  } else if (col < hscroll_ || col >= hscroll_ + cols_) {
    hscroll_ = col - cols_ + 1;
  }
  const term::Rect& r = options_.rect;
  LineRef row_line = top_;
  bool have = true;
  for (int row = 0; row < rows_; ++row) {
    std::string shown;
    if (have) {
      const size_t begin = buffer_.LineBegin(row_line), end = buffer_.LineEnd(row_line);
      shown =
          ExpandTabs(std::string_view(buffer_.paragraph(row_line.para)).substr(begin, end - begin),
                     buffer_.tab_size());
      // The scroll is applied after tabs are expanded, so it counts screen columns, not bytes.
      shown = static_cast<int>(shown.size()) > hscroll_ ? shown.substr(hscroll_) : std::string();
      // After the text's last line, the remaining rows stay blank.
      have = buffer_.Next(&row_line);
    }
    // Padding to the full width clears what an earlier drawing left on the row.
    shown.resize(cols_, ' ');
    console_.screen().Put(r.top + row, r.left, shown, console_.standard_attr());
  }
  PlaceCursor();
}

void EditorRun::PlaceCursor() {
  const LineRef line = buffer_.LineOf(cursor_);
  LineRef probe = top_;
  // The row is counted from top_ and kept inside the window. The column is the display column
  // minus the sideways scroll.
  int row = 0;
  while (!(probe == line) && row < rows_ && buffer_.Next(&probe)) ++row;
  console_.SetCursor(options_.rect.top + std::min(row, rows_ - 1),
                     options_.rect.left + buffer_.Column(cursor_) - hscroll_);
}

}  // namespace

EditResult EditText(Console& console, std::string_view text, const TextEditorOptions& options,
                    const EditorProcedure& procedure) {
  return EditorRun(console, text, options, procedure).Run();
}

}  // namespace varn::ui
