// Table browse: rows of a source in a rectangle, one column per cell
// function, with headings, footings and separators, and the key-procedure
// protocol the screens are written against.
//
// Layout, top to bottom: the heading row (when any column has a heading),
// the heading separator row (when one is given), the data rows, the footing
// separator row and the footing row. Columns stand side by side with the
// column separator between them; when they are wider together than the
// rectangle, the browse shows the columns that fit and scrolls sideways to
// keep the current one in view (a single column wider than the rectangle is
// cut). The current cell is drawn in the enhanced colour, the rest in the
// standard colour. Separator strings are CP437 bytes: a heading separator
// like "═╤═" is drawn with its own text under each column separator and its
// last character along the columns.
//
// Keys the browse handles: Up, Down, PgUp, PgDn, Ctrl-PgUp (first row),
// Ctrl-PgDn (last row), Left, Right, Home (leftmost column in view), End
// (rightmost column in view), Ctrl-Home (first column), Ctrl-End (last
// column), Ctrl-Left / Ctrl-Right (scroll sideways by a column). Every
// other key goes to the key procedure; without one, Esc and Enter close.
// The wait is named "DBEDIT" so context help knows where it is.
//
// Key procedure protocol. The browse calls the procedure with a status and
// the current column (1-based):
//   0 idle: the keys typed so far are handled and the type-ahead is empty
//     (also once when the browse starts);
//   1 a move above the first row was tried (the browse stays);
//   2 a move below the last row was tried (the browse stays);
//   3 the source is empty (instead of idle);
//   4 a key the browse does not handle (console last_key() tells which).
// It answers 0 to close the browse, 1 to go on, 2 to re-read the rows from
// the source's current row (the procedure may have moved it, added or
// changed rows) and go on. The source stands on the highlighted row during
// every call, and the procedure may move it: the browse always shows the
// source's current row as the highlighted one.
#ifndef VARN_PLATFORM_UI_BROWSE_H_
#define VARN_PLATFORM_UI_BROWSE_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/term/console.h"
#include "platform/ui/row_source.h"

namespace varn::ui {

enum BrowseStatus {
  kBrowseIdle = 0,
  kBrowseAtTop = 1,
  kBrowseAtBottom = 2,
  kBrowseEmpty = 3,
  kBrowseKey = 4,
};

enum BrowseAnswer {
  kBrowseClose = 0,
  kBrowseContinue = 1,
  kBrowseReread = 2,
};

struct BrowseColumn {
  std::string heading;
  std::string footing;
  /// Display width; 0 takes the widest of heading, footing and the first
  /// row's cell.
  int width = 0;
  /// The text of this column for the source's current row.
  std::function<std::string()> cell;
};

struct BrowseOptions {
  term::Rect rect;
  std::vector<BrowseColumn> columns;
  std::string heading_separator;
  std::string column_separator = " ";
  std::string footing_separator;
};

/// Called with (status, column); answers a BrowseAnswer.
using BrowseProcedure = std::function<int(int status, int column)>;

class Browse {
 public:
  /// The console and source must outlive the browse.
  Browse(term::Console& console, RowSource& source, BrowseOptions options);
  Browse(const Browse&) = delete;
  Browse& operator=(const Browse&) = delete;

  /// Runs until the procedure answers 0 (or, without one, Esc or Enter).
  /// The source is left on the highlighted row.
  void Run(const BrowseProcedure& procedure = nullptr);

  /// The current column, 1-based.
  int column() const { return cur_col_ + 1; }
  /// Where the current cell is on the screen, so a key procedure can edit
  /// it in place.
  struct Cell {
    int row = 0, col = 0, width = 0;
  };
  Cell current_cell() const;

 private:
  enum class Move { kMoved, kHitTop, kHitBottom, kNotAMove };

  void Layout();
  void SyncPosition();
  Move HandleKey(int k);
  Move MoveRows(int k);
  void MoveColumns(int k);
  void KeepColumnInView();
  int LastVisibleColumn(int first) const;
  int Ask(const BrowseProcedure& procedure, int status);
  void Draw();
  void DrawRuleRow(int row, const std::string& separator);
  void DrawTextRow(int row, const std::function<std::string(int)>& text, bool data_row,
                   bool current_row);

  term::Console& console_;
  RowSource& source_;
  BrowseOptions options_;
  std::vector<int> widths_;
  int heading_row_ = -1, heading_rule_row_ = -1, footing_rule_row_ = -1, footing_row_ = -1;
  int first_data_row_ = 0, data_rows_ = 1;
  int row_pos_ = 0;   // window row of the current row
  int cur_col_ = 0;   // current column index
  int left_col_ = 0;  // first column in view
  bool empty_ = false;
};

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_BROWSE_H_
