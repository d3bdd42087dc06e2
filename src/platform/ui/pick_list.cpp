/*
 * Runs a scrolling pick list inside a rectangle and returns the chosen entry's 1-based number, or
 * 0. PickListRun keeps the current entry and the first entry shown, moves only among selectable
 * entries and keeps the current one in view. With a PickProcedure, the idle state, running against
 * either end and every key that is not a move go to that procedure, and its answer decides whether
 * the list leaves, selects or goes on. Without one, Esc gives 0, Enter selects and a character
 * jumps by first letter. The wait is named "ACHOICE" for key bindings.
 */
#include "platform/ui/pick_list.h"

#include <algorithm>
#include <cctype>

#include "platform/term/keys.h"

namespace varn::ui {
namespace {

using term::Console;
namespace key = term::key;

class PickListRun {
 public:
  PickListRun(Console& console, const PickListOptions& options, const PickProcedure& procedure)
      : console_(console),
        options_(options),
        procedure_(procedure),
        n_(static_cast<int>(options.entries.size())),
        rows_(std::max(1, options.rect.bottom - options.rect.top + 1)),
        width_(std::max(1, options.rect.right - options.rect.left + 1)) {}

  int Run();

 private:
  enum class Move { kMoved, kHitTop, kHitBottom, kNotAMove };
  // -1 means the list keeps running; it cannot be mistaken for 0 (leave) or an entry number (1 and
  // up).
  static constexpr int kRunning = -1;

  bool Selectable(int i) const {
    // The selectable test takes 1-based numbers. Without a test, every entry in range can be
    // chosen.
    return i >= 0 && i < n_ && (!options_.selectable || options_.selectable(i + 1));
  }
  /// The first selectable entry from `i` on in direction `dir`; -1 if none.
  int Find(int i, int dir) const {
    // The search includes `i` itself, and a start out of range gives -1 at once, for example cur_
    // - 1 when cur_ is 0.
    for (; i >= 0 && i < n_; i += dir) {
      if (Selectable(i)) return i;
    }
    return -1;
  }
  bool AnySelectable() const { return Find(0, 1) >= 0; }
  // MoveTo scrolls just enough to keep the current entry inside the window and ignores -1, the
  // result of Find when it finds nothing.
  void MoveTo(int i) {
    if (i < 0) return;
    cur_ = i;
    if (cur_ < top_) top_ = cur_;
    if (cur_ >= top_ + rows_) top_ = cur_ - rows_ + 1;
  }
  Move HandleMove(int k);
  bool JumpToLetter(int k);
  int Ask(int mode);
  void Draw();

  Console& console_;
  const PickListOptions& options_;
  const PickProcedure& procedure_;
  const int n_, rows_, width_;
  int cur_ = 0, top_ = 0;
};

int PickListRun::Run() {
  term::WaitName wait_name(console_.keyboard(), "ACHOICE");
  // The 1-based start becomes an index clamped to the entries; with no entries it is 0.
  cur_ = std::clamp(options_.start - 1, 0, std::max(0, n_ - 1));
  // An unselectable start moves to the next selectable entry below it, else to the nearest one
  // above, else to 0.
  if (!Selectable(cur_)) {
    int next = Find(cur_, 1);
    cur_ = next >= 0 ? next : std::max(0, Find(cur_, -1));
  }
  // With 50 entries and 10 rows, current 20 gives top 20 and current 45 gives top 40, so the last
  // page stays full.
  top_ = cur_ < rows_ ? 0 : std::max(0, std::min(cur_, n_ - rows_));
  // Without a procedure and with nothing selectable, the list is shown once and 0 is returned.
  if (!procedure_ && !AnySelectable()) {
    Draw();
    return 0;
  }
  bool need_idle = true;
  for (;;) {
    Draw();
    // The idle call comes only when no key is queued and at most once after each key, so
    // type-ahead is worked through without idle calls.
    if (procedure_ && need_idle && console_.keyboard().pending() == 0) {
      need_idle = false;
      int result = Ask(AnySelectable() ? kPickIdle : kPickNoEntry);
      if (result != kRunning) return result;
      continue;
    }
    int k = console_.WaitKey(0);
    need_idle = true;
    Move move = HandleMove(k);
    int result = kRunning;
    // Without a procedure, running against an end does nothing.
    if (move == Move::kHitTop || move == Move::kHitBottom) {
      if (procedure_) result = Ask(move == Move::kHitTop ? kPickTop : kPickBottom);
    } else if (move == Move::kNotAMove) {
      if (procedure_) {
        result = Ask(kPickKey);
      } else if (k == key::kEsc) {
        result = 0;
      } else if (k == key::kEnter && Selectable(cur_)) {
        result = cur_ + 1;
      } else {
        JumpToLetter(k);
      }
    }
    if (result != kRunning) {
      Draw();
      return result;
    }
  }
}

PickListRun::Move PickListRun::HandleMove(int k) {
  // With nothing selectable, every key counts as no move and goes to the procedure as a key.
  if (!AnySelectable()) return Move::kNotAMove;
  int first = Find(0, 1), last = Find(n_ - 1, -1);
  switch (k) {
    case key::kUp:
      if (Find(cur_ - 1, -1) < 0) return Move::kHitTop;
      MoveTo(Find(cur_ - 1, -1));
      return Move::kMoved;
    case key::kDown:
      if (Find(cur_ + 1, 1) < 0) return Move::kHitBottom;
      MoveTo(Find(cur_ + 1, 1));
      return Move::kMoved;
    case key::kPgUp: {
      if (Find(cur_ - 1, -1) < 0) return Move::kHitTop;
      // With 10 rows, current 25 and top 20, the target is 15. The first selectable entry from 15
      // down that lies before 25 becomes current, else the nearest above 15, and the window
      // scrolls up a page to top 10.
      int target = std::max(0, cur_ - rows_);
      int i = Find(target, 1);
      if (i < 0 || i >= cur_) i = Find(target, -1);
      top_ = std::max(0, top_ - rows_);
      MoveTo(i >= 0 ? i : first);
      return Move::kMoved;
    }
    case key::kPgDn: {
      if (Find(cur_ + 1, 1) < 0) return Move::kHitBottom;
      int target = std::min(n_ - 1, cur_ + rows_);
      int i = Find(target, -1);
      if (i <= cur_) i = Find(target, 1);
      // The window scrolls a page down but never past n_ - rows_, so the last page stays full.
      top_ = std::max(0, std::min(top_ + rows_, n_ - rows_));
      MoveTo(i >= 0 ? i : last);
      return Move::kMoved;
    }
    case key::kHome:
    case key::kCtrlPgUp:
      MoveTo(first);
      return Move::kMoved;
    case key::kEnd:
    case key::kCtrlPgDn:
      MoveTo(last);
      return Move::kMoved;
    case key::kCtrlHome: {
      // Ctrl-Home goes to the first selectable entry inside the window, or stays put when the
      // window has none.
      int i = Find(top_, 1);
      MoveTo(i >= 0 && i < top_ + rows_ ? i : cur_);
      return Move::kMoved;
    }
    case key::kCtrlEnd: {
      // Ctrl-End goes to the last selectable entry inside the window, or stays put.
      int i = Find(std::min(n_ - 1, top_ + rows_ - 1), -1);
      MoveTo(i >= top_ ? i : cur_);
      return Move::kMoved;
    }
    default:
      return Move::kNotAMove;
  }
}

bool PickListRun::JumpToLetter(int k) {
  if (k < 32 || k > 255) return false;
  const int wanted = std::toupper(k);
  // The search starts after the current entry and wraps around, checking the current entry last,
  // so repeated presses cycle through entries with the same first letter.
  for (int step = 1; step <= n_; ++step) {
    int i = (cur_ + step) % n_;
    if (!Selectable(i)) continue;
    const std::string& text = options_.entries[i];
    size_t p = text.find_first_not_of(' ');
    if (p != std::string::npos && std::toupper(static_cast<unsigned char>(text[p])) == wanted) {
      MoveTo(i);
      return true;
    }
  }
  return false;
}

int PickListRun::Ask(int mode) {
  // The list is drawn before the call, so the procedure sees the screen as it stands. It gets the
  // mode, the 1-based current entry and that entry's row inside the window.
  Draw();
  switch (procedure_(mode, cur_ + 1, cur_ - top_)) {
    case kPickLeave:
      return 0;
    case kPickSelect:
      return cur_ + 1;
    case kPickJump:
      JumpToLetter(console_.last_key());
      return kRunning;
    default:
      return kRunning;
  }
}

void PickListRun::Draw() {
  const term::Rect& r = options_.rect;
  for (int row = 0; row < rows_; ++row) {
    int i = top_ + row;
    // Rows past the last entry are drawn blank in the standard colour.
    std::string text = i < n_ ? options_.entries[i] : std::string();
    text.resize(width_, ' ');
    uint8_t attr = console_.standard_attr();
    // The current entry is drawn in the enhanced colour and unselectable entries in the unselected
    // colour.
    if (i == cur_ && i < n_) {
      attr = console_.enhanced_attr();
    } else if (i < n_ && !Selectable(i)) {
      attr = console_.unselected_attr();
    }
    console_.screen().Put(r.top + row, r.left, text, attr);
  }
  // The cursor sits at the start of the current entry's row.
  console_.SetCursor(r.top + cur_ - top_, r.left);
}

}  // namespace

int PickList(Console& console, const PickListOptions& options, const PickProcedure& procedure) {
  return PickListRun(console, options, procedure).Run();
}

}  // namespace varn::ui
