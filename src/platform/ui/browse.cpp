/*
 * Runs a table browse over a RowSource. The source holds the current row, and the browse keeps
 * only the highlight's window row and the sideways scroll. Run loops over drawing, reading keys
 * and calling the key procedure through Ask, which resynchronises with the source after each call.
 */
#include "platform/ui/browse.h"

#include <algorithm>

#include "platform/term/keys.h"

namespace varn::ui {

namespace key = term::key;

Browse::Browse(term::Console& console, RowSource& source, BrowseOptions options)
    : console_(console), source_(source), options_(std::move(options)) {}

void Browse::Run(const BrowseProcedure& procedure) {
  term::WaitName wait_name(console_.keyboard(), "DBEDIT");
  // Order matters: Layout measures widths from the current row only when empty_ says rows exist,
  // and KeepColumnInView needs those widths.
  SyncPosition();
  Layout();
  KeepColumnInView();
  // One idle call is owed at the start and after each key, and it is made only once the type-ahead
  // is drained.
  bool need_idle = true;
  for (;;) {
    // While keys wait in the type-ahead the screen is not redrawn, so a
    // burst of queued movement keys costs one redraw.
    const bool keys_waiting = console_.keyboard().pending() > 0;
    if (!keys_waiting) Draw();
    if (need_idle && !keys_waiting) {
      need_idle = false;
      if (procedure && Ask(procedure, empty_ ? kBrowseEmpty : kBrowseIdle) == kBrowseClose) return;
      continue;
    }
    const int k = console_.WaitKey(0);
    need_idle = true;
    const Move move = HandleKey(k);
    int answer = kBrowseContinue;
    if (move == Move::kHitTop || move == Move::kHitBottom) {
      if (procedure) {
        answer = Ask(procedure, move == Move::kHitTop ? kBrowseAtTop : kBrowseAtBottom);
      }
    } else if (move == Move::kNotAMove) {
      if (procedure) {
        answer = Ask(procedure, kBrowseKey);
      } else if (k == key::kEsc || k == key::kEnter) {
        answer = kBrowseClose;
      }
    }
    // Reread and Continue both loop on, since Ask has already resynchronised with the source.
    if (answer == kBrowseClose) return;
  }
}

int Browse::Ask(const BrowseProcedure& procedure, int status) {
  Draw();
  // column() is 1-based, as the protocol expects.
  const int answer = procedure(status, column());
  // The procedure may have moved the source, added rows or emptied it;
  // whatever it answered, the next drawing reads the rows afresh.
  SyncPosition();
  return answer;
}

void Browse::SyncPosition() {
  empty_ = source_.IsEmpty();
  // A source reporting AtEnd is put on its bottom row, so a real row is highlighted.
  if (!empty_ && source_.AtEnd()) source_.GoBottom();
}

void Browse::Layout() {
  const term::Rect& r = options_.rect;
  widths_.clear();
  bool any_heading = false, any_footing = false;
  for (const BrowseColumn& c : options_.columns) {
    int w = c.width;
    // A width of 0 or less is measured. For example, heading "Name" with a first cell "Smithers"
    // gives 8.
    if (w <= 0) {
      w = static_cast<int>(std::max(c.heading.size(), c.footing.size()));
      if (!empty_ && c.cell) w = std::max(w, static_cast<int>(c.cell().size()));
    }
    // Never below 1, so a column with no text still takes a cell.
    widths_.push_back(std::max(w, 1));
    any_heading |= !c.heading.empty();
    any_footing |= !c.footing.empty();
  }
  int top = r.top, bottom = r.bottom;
  // Each row is taken from the edge before it moves inward. For example, top 2 and bottom 20 with
  // heading, rule, footing and rule give data rows 4 to 18, which is 15 rows.
  heading_row_ = any_heading ? top++ : -1;
  heading_rule_row_ = options_.heading_separator.empty() ? -1 : top++;
  footing_row_ = any_footing ? bottom-- : -1;
  footing_rule_row_ = options_.footing_separator.empty() ? -1 : bottom--;
  first_data_row_ = top;
  // At least one data row, even when the rectangle is too short.
  data_rows_ = std::max(1, bottom - top + 1);
}

// The first column always counts, even when wider than the rectangle. For example, left 0, right
// 79, widths 30, 30, 30 and separator 1: column 1 ends at 60 and fits, column 2 would end at 91,
// so 1 is returned.
int Browse::LastVisibleColumn(int first) const {
  const term::Rect& r = options_.rect;
  const int sep = static_cast<int>(options_.column_separator.size());
  int x = r.left + widths_[first];
  int last = first;
  for (int i = first + 1; i < static_cast<int>(widths_.size()); ++i) {
    if (x + sep + widths_[i] - 1 > r.right) break;
    x += sep + widths_[i];
    last = i;
  }
  return last;
}

void Browse::KeepColumnInView() {
  const int n = static_cast<int>(widths_.size());
  if (n == 0) return;
  cur_col_ = std::clamp(cur_col_, 0, n - 1);
  // The current column must not lie left of the view; the loop then scrolls right until it fits.
  left_col_ = std::clamp(left_col_, 0, cur_col_);
  while (cur_col_ > LastVisibleColumn(left_col_)) ++left_col_;
}

Browse::Move Browse::HandleKey(int k) {
  switch (k) {
    case key::kUp:
    case key::kDown:
    case key::kPgUp:
    case key::kPgDn:
    case key::kCtrlPgUp:
    case key::kCtrlPgDn:
      // On an empty source, row keys are swallowed, so they reach neither the procedure nor the
      // top and bottom statuses.
      return empty_ ? Move::kMoved : MoveRows(k);
    case key::kLeft:
    case key::kRight:
    case key::kHome:
    case key::kEnd:
    case key::kCtrlHome:
    case key::kCtrlEnd:
    case key::kCtrlLeft:
    case key::kCtrlRight:
      MoveColumns(k);
      return Move::kMoved;
    default:
      return Move::kNotAMove;
  }
}

Browse::Move Browse::MoveRows(int k) {
  const int rows = data_rows_;
  switch (k) {
    case key::kUp:
      if (source_.Skip(-1) == 0) return Move::kHitTop;
      // The highlight moves within the window and stops at its edge, where the rows scroll under
      // it instead.
      row_pos_ = std::max(0, row_pos_ - 1);
      break;
    case key::kDown:
      if (source_.Skip(1) == 0) return Move::kHitBottom;
      row_pos_ = std::min(rows - 1, row_pos_ + 1);
      break;
    case key::kPgUp: {
      // Skip counts negatively going up. Fewer rows than a page means the first row was reached.
      const int64_t moved = -source_.Skip(-rows);
      if (moved == 0) return Move::kHitTop;
      if (moved < rows) row_pos_ = 0;  // reached the first row
      break;
    }
    case key::kPgDn: {
      const int64_t moved = source_.Skip(rows);
      if (moved == 0) return Move::kHitBottom;
      if (moved < rows) row_pos_ = rows - 1;  // reached the last row
      break;
    }
    case key::kCtrlPgUp:
      // A one-row probe tells whether the top is already reached before jumping.
      if (source_.Skip(-1) == 0) return Move::kHitTop;
      source_.GoTop();
      row_pos_ = 0;
      break;
    case key::kCtrlPgDn:
      if (source_.Skip(1) == 0) return Move::kHitBottom;
      source_.GoBottom();
      row_pos_ = rows - 1;
      break;
  }
  return Move::kMoved;
}

void Browse::MoveColumns(int k) {
  const int n = static_cast<int>(widths_.size());
  if (n == 0) return;
  switch (k) {
    case key::kLeft:
      cur_col_ = std::max(0, cur_col_ - 1);
      break;
    case key::kRight:
      cur_col_ = std::min(n - 1, cur_col_ + 1);
      break;
    case key::kHome:
      cur_col_ = left_col_;
      break;
    case key::kEnd:
      cur_col_ = LastVisibleColumn(left_col_);
      break;
    case key::kCtrlHome:
      cur_col_ = 0;
      break;
    case key::kCtrlEnd:
      cur_col_ = n - 1;
      break;
    case key::kCtrlLeft:
      if (left_col_ > 0) {
        --left_col_;
        // Scrolling left can push the current column off the right, so it is pulled back.
        cur_col_ = std::min(cur_col_, LastVisibleColumn(left_col_));
      }
      break;
    case key::kCtrlRight:
      if (LastVisibleColumn(left_col_) < n - 1) {
        ++left_col_;
        cur_col_ = std::max(cur_col_, left_col_);
      }
      break;
  }
  KeepColumnInView();
}

Browse::Cell Browse::current_cell() const {
  // Starts at the left edge of the highlight's row, with width 0 when there are no columns.
  Cell cell{first_data_row_ + row_pos_, options_.rect.left, 0};
  if (widths_.empty()) return cell;
  const int sep = static_cast<int>(options_.column_separator.size());
  // For example, widths 10 and 8 with separator " " put the second column at left + 11.
  for (int i = left_col_; i < cur_col_; ++i) cell.col += widths_[i] + sep;
  const int window = options_.rect.right - options_.rect.left + 1;
  // A current column wider than the rectangle is cut to the rectangle's width.
  cell.width = std::min(widths_[cur_col_], window);
  return cell;
}

}  // namespace varn::ui
