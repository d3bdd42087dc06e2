// The text of the editor: hard lines (paragraphs) and their wrapped display
// lines. Each paragraph keeps its wrap points until it changes, so typing
// into a long text costs only the paragraph being typed into, and a queued
// text of tens of thousands of keys is taken in without quadratic work.
//
// Soft line breaks are never stored: the text holds only the hard breaks
// (CR LF), and wrapping is recomputed for the window. Lone LF and lone CR
// read as hard breaks; soft breaks (0x8D 0x0A) are dropped on reading.
#ifndef VARN_PLATFORM_UI_TEXT_BUFFER_H_
#define VARN_PLATFORM_UI_TEXT_BUFFER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varn::ui {

/// A place in the text: paragraph and byte offset in it.
struct TextPos {
  size_t para = 0;
  size_t offset = 0;
};

/// A display line: paragraph and which of its wrapped lines.
struct LineRef {
  size_t para = 0;
  size_t sub = 0;
  bool operator==(const LineRef&) const = default;
  bool operator<(const LineRef& o) const {
    return para < o.para || (para == o.para && sub < o.sub);
  }
};

class TextBuffer {
 public:
  TextBuffer(std::string_view text, int width, int tab_size, bool wrap);

  /// The paragraphs joined by CR LF.
  std::string Text() const;
  size_t paragraphs() const { return paras_.size(); }
  const std::string& paragraph(size_t p) const { return paras_[p].text; }
  int tab_size() const { return tab_size_; }

  // Display lines.
  LineRef LineOf(const TextPos& pos);
  size_t LineBegin(const LineRef& line);
  /// One past the line's last byte (the next line's first byte).
  size_t LineEnd(const LineRef& line);
  bool IsLastOfParagraph(const LineRef& line) { return line.sub + 1 == Starts(line.para).size(); }
  /// Moves to the next / previous display line; false (unchanged) at the end.
  bool Next(LineRef* line);
  bool Prev(LineRef* line);
  /// 0-based number of the display line in the whole text.
  size_t Absolute(const LineRef& line);
  /// The display line with this 0-based number (the last one when beyond).
  LineRef LineAt(size_t absolute);
  /// Display column of a position within its display line.
  int Column(const TextPos& pos);
  /// The position on `line` nearest to display column `col`.
  TextPos AtColumn(const LineRef& line, int col);

  // Edits; each keeps `pos` at the place the cursor belongs.
  void Insert(TextPos* pos, char c);
  void Overwrite(TextPos* pos, char c);
  void Split(TextPos* pos);
  void DeleteBefore(TextPos* pos);
  void DeleteAt(const TextPos& pos);
  void Erase(size_t para, size_t begin, size_t end);
  /// Removes a whole paragraph (the last one left is only emptied).
  void RemoveParagraph(size_t para);

 private:
  struct Paragraph {
    std::string text;
    std::vector<size_t> starts;  // empty until wrapped
  };
  const std::vector<size_t>& Starts(size_t p);
  void Touch(size_t p) { paras_[p].starts.clear(); }

  std::vector<Paragraph> paras_;
  int width_, tab_size_;
  bool wrap_;
};

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_TEXT_BUFFER_H_
