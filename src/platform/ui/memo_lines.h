// Lines of a text at a width: word wrap and tab expansion shared by the text
// editor (what it shows) and by printing (memo text broken into lines).
//
// Hard line breaks are CR LF; a lone LF or a lone CR counts as one too, so
// texts read from Unix or old Mac files split the same way. A soft break
// (0x8D 0x0A, the wrap point another editor once stored) is not a line
// break: the wrap is recomputed for the width asked for. A break at the very
// end of the text does not open an empty last line.
//
// Wrapping, per hard line: a line takes characters while they fit into
// `width` columns (a tab advances to the next multiple of `tab_size`). When
// the next character is a blank, the blanks that follow the word hang on this
// line (they never force a wrap). When it falls inside a word, the line ends
// after the last blank it holds and the word moves down; a word longer than
// the width is cut at the width.
#ifndef VARN_PLATFORM_UI_MEMO_LINES_H_
#define VARN_PLATFORM_UI_MEMO_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varn::ui {

/// Where each wrapped line of one hard line (no breaks inside) begins, as
/// offsets into `line`; the first is always 0. `width` < 1 counts as 1;
/// `wrap` false gives the single line.
std::vector<size_t> WrapStarts(std::string_view line, int width, int tab_size, bool wrap = true);

/// The display column after `text` starting at column 0 (tabs expanded).
int DisplayWidth(std::string_view text, int tab_size);

/// `text` with tabs expanded to blanks (stops every `tab_size` columns from 0).
std::string ExpandTabs(std::string_view text, int tab_size);

/// Splits a text into its hard lines (without their breaks), soft breaks
/// removed. An empty text has no lines.
std::vector<std::string> SplitHardLines(std::string_view text);

/// Every wrapped line of the text, tabs expanded, trailing blanks kept as
/// they stand (not padded).
std::vector<std::string> MemoLines(std::string_view text, int width, int tab_size);

/// How many lines the text has at this width.
int MemoLineCount(std::string_view text, int width, int tab_size);

/// Line n (1-based) padded with blanks or cut to `width`; blanks beyond the
/// last line.
std::string MemoLine(std::string_view text, int width, int n, int tab_size);

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_MEMO_LINES_H_
