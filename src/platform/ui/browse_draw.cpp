// Drawing of the table browse: headings, rules, rows.
#include <algorithm>

#include "platform/ui/browse.h"

namespace varn::ui {

// Draws the heading and footing rows (a negative row number means the row is absent), then the
// data rows. When there is nothing to show, every data row is drawn blank as a data row, so the
// column separators still appear. Finally the cursor is put on the current cell.
void Browse::Draw() {
  const int n = static_cast<int>(widths_.size());
  if (heading_row_ >= 0) {
    DrawTextRow(
        heading_row_, [&](int i) { return options_.columns[i].heading; }, false, false);
  }
  if (heading_rule_row_ >= 0) DrawRuleRow(heading_rule_row_, options_.heading_separator);
  if (footing_rule_row_ >= 0) DrawRuleRow(footing_rule_row_, options_.footing_separator);
  if (footing_row_ >= 0) {
    DrawTextRow(
        footing_row_, [&](int i) { return options_.columns[i].footing; }, false, false);
  }
  auto cell_text = [&](int i) {
    return options_.columns[i].cell ? options_.columns[i].cell() : std::string();
  };
  auto blank = [](int) { return std::string(); };
  if (empty_ || n == 0) {
    for (int r = 0; r < data_rows_; ++r) DrawTextRow(first_data_row_ + r, blank, true, false);
    row_pos_ = 0;
    return;
  }
  // Read the rows from the window's first one down, then come back to the
  // current row: the source must stand on it when the browse goes on.
  const RowSource::Bookmark current = source_.bookmark();
  // Moves up to the window's first row and takes the distance actually moved as the new row_pos_.
  // If fewer rows lie above than row_pos_ says, the highlight follows the data. Example: row_pos_
  // is 5 but Skip(-5) reports -2, so row_pos_ becomes 2.
  row_pos_ = static_cast<int>(-source_.Skip(-row_pos_));
  bool have_row = true;
  for (int r = 0; r < data_rows_; ++r) {
    if (have_row) {
      DrawTextRow(first_data_row_ + r, cell_text, true, r == row_pos_);
      // No Skip is made after the window's last row, so the source is never moved past what is
      // drawn. Once Skip(1) falls short, the remaining rows are drawn blank and without
      // separators.
      have_row = r + 1 < data_rows_ && source_.Skip(1) == 1;
    } else {
      DrawTextRow(first_data_row_ + r, blank, false, false);
    }
  }
  // Restores the position saved before drawing, so the walk over the window leaves the source
  // where it was.
  source_.GoTo(current);
  const Cell cell = current_cell();
  console_.SetCursor(cell.row, cell.col);
}

// Builds one line exactly as wide as the window from the visible columns, starting at left_col_.
// Each cell is cut or padded to its width, and never wider than the window. Non-data rows get
// spaces where the separators go, so headings stay aligned with the cells below. The current
// column's span is remembered, then painted over with the enhanced attribute on the current row.
void Browse::DrawTextRow(int row, const std::function<std::string(int)>& text, bool data_row,
                         bool current_row) {
  const term::Rect& r = options_.rect;
  const int window = r.right - r.left + 1;
  const int n = static_cast<int>(widths_.size());
  const std::string& sep = options_.column_separator;
  std::string line;
  int current_start = -1, current_width = 0;
  if (n > 0) {
    const int last = LastVisibleColumn(left_col_);
    for (int i = left_col_; i <= last; ++i) {
      if (i > left_col_) line += data_row ? sep : std::string(sep.size(), ' ');
      std::string cell = text(i);
      const int w = std::min(widths_[i], window);
      cell.resize(w, ' ');
      if (i == cur_col_) {
        current_start = static_cast<int>(line.size());
        current_width = w;
      }
      line += cell;
    }
  }
  // Pads a short line with spaces, or cuts one that runs past the right edge.
  line.resize(window, ' ');
  console_.screen().Put(row, r.left, line, console_.standard_attr());
  if (current_row && current_start >= 0) {
    console_.screen().Put(row, r.left + current_start, line.substr(current_start, current_width),
                          console_.enhanced_attr());
  }
}

void Browse::DrawRuleRow(int row, const std::string& separator) {
  const term::Rect& r = options_.rect;
  const int window = r.right - r.left + 1;
  // The separator must be non-empty, as back() reads its last character; that character fills the
  // rule under each column.
  const char fill = separator.back();
  const size_t sep_width = options_.column_separator.size();
  // The crossing stands over the column separator: a wider rule separator
  // gives up its ends ("─╥─" over "║" is "╥"), a narrower one is filled out.
  std::string crossing = separator;
  // Example: separator "-+-" over a one-character column separator gives substr(1), which is "+-",
  // cut to "+". A separator "=" over a three-character column separator is filled out to "===".
  if (crossing.size() > sep_width) crossing = crossing.substr((crossing.size() - sep_width) / 2);
  crossing.resize(sep_width, fill);
  std::string line;
  if (!widths_.empty()) {
    const int last = LastVisibleColumn(left_col_);
    for (int i = left_col_; i <= last; ++i) {
      if (i > left_col_) line += crossing;
      line.append(std::min(widths_[i], window), fill);
    }
  }
  line.resize(window, ' ');
  console_.screen().Put(row, r.left, line, console_.standard_attr());
}

}  // namespace varn::ui
