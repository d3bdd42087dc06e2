/*
 * Holds the text as a vector of paragraphs split at hard breaks, each with a cached list of the
 * byte offsets where its wrapped display lines start. Every display-line query goes through
 * Starts, which wraps a paragraph only when its cache is empty; every edit calls Touch to empty
 * the cache of the paragraph it changed. A LineRef is a paragraph index and a sub-line index, so
 * callers derive a fresh one with LineOf after any edit that can rewrap a paragraph or shift
 * paragraph indices.
 */
#include "platform/ui/text_buffer.h"

#include <algorithm>

#include "platform/ui/memo_lines.h"

namespace varn::ui {

// The width is clamped to at least 1. The one empty paragraph made first means empty text still
// gives one paragraph. For example, "a\r\nb\nc" gives "a", "b", "c", and a text ending in CR gives
// a last empty paragraph.
TextBuffer::TextBuffer(std::string_view text, int width, int tab_size, bool wrap)
    : width_(std::max(width, 1)), tab_size_(tab_size), wrap_(wrap) {
  paras_.emplace_back();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only 0x8D followed by LF is dropped; a lone 0x8D byte is kept as text.
    if (c == '\x8D' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;  // a soft break: wrapping is recomputed
    } else if (c == '\r' || c == '\n') {
      // A CR LF pair makes one break, not two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      paras_.emplace_back();
    } else {
      paras_.back().text += c;
    }
  }
}

std::string TextBuffer::Text() const {
  std::string out;
  for (size_t p = 0; p < paras_.size(); ++p) {
    if (p) out += "\r\n";
    out += paras_[p].text;
  }
  return out;
}

// An empty list also means "not computed", so a paragraph is wrapped again on the next query after
// any Touch.
const std::vector<size_t>& TextBuffer::Starts(size_t p) {
  Paragraph& para = paras_[p];
  if (para.starts.empty()) para.starts = WrapStarts(para.text, width_, tab_size_, wrap_);
  return para.starts;
}

LineRef TextBuffer::LineOf(const TextPos& pos) {
  const std::vector<size_t>& s = Starts(pos.para);
  // upper_bound finds the first start past the offset, and the line before it holds the offset.
  // With starts {0, 10, 20}, offset 10 gives index 2 and so sub 1: an offset equal to a start
  // belongs to the line that begins there.
  size_t sub = std::upper_bound(s.begin(), s.end(), pos.offset) - s.begin();
  return LineRef{pos.para, sub > 0 ? sub - 1 : 0};
}

size_t TextBuffer::LineBegin(const LineRef& line) { return Starts(line.para)[line.sub]; }

size_t TextBuffer::LineEnd(const LineRef& line) {
  const std::vector<size_t>& s = Starts(line.para);
  // The last line of a paragraph ends at the paragraph's size.
  return line.sub + 1 < s.size() ? s[line.sub + 1] : paras_[line.para].text.size();
}

bool TextBuffer::Next(LineRef* line) {
  // Next crosses into the next paragraph's first line; at the very last line it returns false and
  // leaves `line` as it was.
  if (line->sub + 1 < Starts(line->para).size()) {
    ++line->sub;
  } else if (line->para + 1 < paras_.size()) {
    *line = LineRef{line->para + 1, 0};
  } else {
    return false;
  }
  return true;
}

bool TextBuffer::Prev(LineRef* line) {
  if (line->sub > 0) {
    --line->sub;
  } else if (line->para > 0) {
    *line = LineRef{line->para - 1, Starts(line->para - 1).size() - 1};
  } else {
    return false;
  }
  return true;
}

size_t TextBuffer::Absolute(const LineRef& line) {
  size_t n = line.sub;
  // The cost grows with the paragraphs before the line, wrapping any whose cache is empty.
  for (size_t p = 0; p < line.para; ++p) n += Starts(p).size();
  return n;
}

LineRef TextBuffer::LineAt(size_t absolute) {
  for (size_t p = 0; p < paras_.size(); ++p) {
    const size_t count = Starts(p).size();
    if (absolute < count) return LineRef{p, absolute};
    absolute -= count;
  }
  // A number past the last line clamps to the last display line of the last paragraph.
  const size_t last = paras_.size() - 1;
  return LineRef{last, Starts(last).size() - 1};
}

int TextBuffer::Column(const TextPos& pos) {
  const size_t begin = LineBegin(LineOf(pos));
  return DisplayWidth(std::string_view(paras_[pos.para].text).substr(begin, pos.offset - begin),
                      tab_size_);
}

TextPos TextBuffer::AtColumn(const LineRef& line, int col) {
  const std::string& text = paras_[line.para].text;
  const size_t begin = LineBegin(line);
  // Only the last line of a paragraph holds the position after its end.
  const size_t end = IsLastOfParagraph(line) ? text.size() : LineEnd(line) - 1;
  size_t i = begin;
  int at = 0;
  while (i < end) {
    // A tab advances to the next multiple of tab_size (at 5 with tab 4, next is 8). The loop stops
    // before a character that would pass `col`, so a column inside a tab lands before the tab.
    const int next = text[i] == '\t' && tab_size_ > 0 ? (at / tab_size_ + 1) * tab_size_ : at + 1;
    if (next > col) break;
    at = next;
    ++i;
  }
  return TextPos{line.para, i};
}

void TextBuffer::Insert(TextPos* pos, char c) {
  paras_[pos->para].text.insert(pos->offset, 1, c);
  Touch(pos->para);
  ++pos->offset;
}

void TextBuffer::Overwrite(TextPos* pos, char c) {
  std::string& text = paras_[pos->para].text;
  // Overwriting at the paragraph's end appends instead.
  if (pos->offset < text.size()) {
    text[pos->offset] = c;
  } else {
    text += c;
  }
  Touch(pos->para);
  ++pos->offset;
}

void TextBuffer::Split(TextPos* pos) {
  std::string& text = paras_[pos->para].text;
  // The tail after the cursor becomes a new paragraph, and the cursor moves to its start.
  Paragraph tail{text.substr(pos->offset), {}};
  text.erase(pos->offset);
  Touch(pos->para);
  paras_.insert(paras_.begin() + pos->para + 1, std::move(tail));
  *pos = TextPos{pos->para + 1, 0};
}

void TextBuffer::DeleteBefore(TextPos* pos) {
  // At offset 0 the cursor moves to the end of the previous paragraph, and DeleteAt joins the two.
  // At the very start of the text nothing happens.
  if (pos->offset > 0) {
    --pos->offset;
    DeleteAt(*pos);
  } else if (pos->para > 0) {
    *pos = TextPos{pos->para - 1, paras_[pos->para - 1].text.size()};
    DeleteAt(*pos);
  }
}

void TextBuffer::DeleteAt(const TextPos& pos) {
  std::string& text = paras_[pos.para].text;
  if (pos.offset < text.size()) {
    text.erase(pos.offset, 1);
  } else if (pos.para + 1 < paras_.size()) {
    text += paras_[pos.para + 1].text;  // join with the next paragraph
    paras_.erase(paras_.begin() + pos.para + 1);
  }
  Touch(pos.para);
}

void TextBuffer::Erase(size_t para, size_t begin, size_t end) {
  paras_[para].text.erase(begin, end - begin);
  Touch(para);
}

void TextBuffer::RemoveParagraph(size_t para) {
  // The last paragraph is emptied instead of removed, so paras_ always keeps one paragraph.
  if (paras_.size() == 1) {
    paras_[0].text.clear();
    Touch(0);
  } else {
    paras_.erase(paras_.begin() + para);
  }
}

}  // namespace varn::ui
