/*
 * Breaks a text into display lines. SplitHardLines cuts it at CR, LF or CR LF and drops soft
 * breaks, WrapStarts finds where each hard line wraps, and MemoLines, MemoLineCount and MemoLine
 * combine the two, expanding tabs through Advance. Nothing is cached, so every call works again
 * from the text.
 */
#include "platform/ui/memo_lines.h"

#include <algorithm>

namespace varn::ui {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A tab jumps to the next multiple of tab_size: column 5 with tab_size 4 gives 8, and column 8
// gives 12, so a tab always moves at least one column; a tab_size of 0 or less makes a tab one
// column wide.
int Advance(int col, char c, int tab_size) {
  if (c == '\t' && tab_size > 0) return (col / tab_size + 1) * tab_size;
  return col + 1;
}

}  // namespace

// Worked case "ab cd ef", width 4, tab_size 8: the first pass fits "ab c" and stops inside "cd",
// so the line ends after the blank at offset 3; the next pass stops inside "ef" and ends at 6; the
// rest fits, giving starts {0, 3, 6} and lines "ab ", "cd ", "ef".
std::vector<size_t> WrapStarts(std::string_view line, int width, int tab_size, bool wrap) {
  std::vector<size_t> starts{0};
  if (!wrap) return starts;
  width = std::max(width, 1);
  size_t start = 0;
  while (start < line.size()) {
    // Take characters while they fit.
    size_t i = start;
    int col = 0;
    while (i < line.size() && Advance(col, line[i], tab_size) <= width) {
      col = Advance(col, line[i], tab_size);
      ++i;
    }
    if (i >= line.size()) break;
    size_t next;
    if (IsBlank(line[i])) {
      next = i;  // blanks after a word hang on this line
      while (next < line.size() && IsBlank(line[next])) ++next;
    } else {
      size_t last_blank = i;
      while (last_blank > start && !IsBlank(line[last_blank - 1])) --last_blank;
      // When the line holds no blank after `start`, the word is cut where it stopped fitting;
      // start + 1 makes sure a character wider than the width still moves on.
      next = last_blank > start ? last_blank : std::max(i, start + 1);
    }
    // Only blanks are left, and they hang on the current line instead of opening a new one.
    if (next >= line.size()) break;
    starts.push_back(next);
    start = next;
  }
  return starts;
}

int DisplayWidth(std::string_view text, int tab_size) {
  int col = 0;
  for (char c : text) col = Advance(col, c, tab_size);
  return col;
}

std::string ExpandTabs(std::string_view text, int tab_size) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t') {
      // out.size() is the current column because earlier tabs are already expanded: "ab\t" with
      // tab_size 4 appends two blanks.
      out.append(Advance(static_cast<int>(out.size()), c, tab_size) - out.size(), ' ');
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> SplitHardLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string current;
  bool open = false;  // a line has begun since the last break
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Both bytes of a soft break are dropped; a 0x8D byte not followed by LF stays in the text.
    if (c == '\x8D' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;  // a soft break: the wrap is recomputed
      continue;
    }
    if (c == '\r' || c == '\n') {
      // CR LF counts as one break, so "a\r\nb" gives two lines and not three.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.push_back(std::move(current));
      current.clear();
      open = false;
      continue;
    }
    current += c;
    open = true;
  }
  // After a final break nothing is open, so "a\n" gives one line, an empty text gives none, and
  // "a\n\nb" keeps its empty middle line.
  if (open) lines.push_back(std::move(current));
  return lines;
}

std::vector<std::string> MemoLines(std::string_view text, int width, int tab_size) {
  std::vector<std::string> out;
  for (const std::string& hard : SplitHardLines(text)) {
    std::vector<size_t> starts = WrapStarts(hard, width, tab_size);
    for (size_t k = 0; k < starts.size(); ++k) {
      // Each wrapped line runs up to the next start, so the blanks that hang on a line stay in it.
      size_t end = k + 1 < starts.size() ? starts[k + 1] : hard.size();
      out.push_back(
          ExpandTabs(std::string_view(hard).substr(starts[k], end - starts[k]), tab_size));
    }
  }
  return out;
}

int MemoLineCount(std::string_view text, int width, int tab_size) {
  int n = 0;
  for (const std::string& hard : SplitHardLines(text)) {
    // Counts the same lines MemoLines would build, without building them.
    n += static_cast<int>(WrapStarts(hard, width, tab_size).size());
  }
  return n;
}

std::string MemoLine(std::string_view text, int width, int n, int tab_size) {
  width = std::max(width, 1);
  std::vector<std::string> lines = MemoLines(text, width, tab_size);
  std::string line = n >= 1 && n <= static_cast<int>(lines.size()) ? lines[n - 1] : "";
  // An n outside 1..count gives a line of blanks. resize also cuts a line whose expanded tab runs
  // past the width.
  line.resize(width, ' ');
  return line;
}

}  // namespace varn::ui
