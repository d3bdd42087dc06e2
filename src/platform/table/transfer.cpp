/*
 * Moves records between tables and text files. Copies to a new table, to SDF text (fixed columns
 * as wide as the fields) or to DELIMITED text (comma-separated, text quoted) visit matching source
 * records through ForMatching; appends add a blank target record, fill it field by field with type
 * conversion and commit it, counting cut and unconvertible values in AppendCounts. Sorting holds
 * one key per record, then copies records in key order, and the structure-table functions describe
 * fields as records and build a table back from them.
 */
#include "platform/table/transfer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numeric>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/ntx/key_encoding.h"

namespace varn::table {

namespace {

// Marks the end of text: written after the last line and, when read, cuts off everything from it
// on.
constexpr char kEof = 0x1A;

// Any null result from WorkArea::Open becomes an open error carrying EAGAIN.
std::unique_ptr<WorkArea> OpenExclusive(const std::string& path, int32_t today) {
  OpenOptions o;
  o.exclusive = true;
  bool net = false;
  auto area = WorkArea::Open(path, o, today, &net);
  if (!area) {
    throw sys::RunError(sys::ErrorKind::kOpen, "open error", "open", path, EAGAIN);
  }
  return area;
}

// In each trim helper all-blank or empty input gives an empty result; the View forms return slices
// of their input and must not outlive it.
std::string TrimRight(std::string_view s) {
  size_t end = s.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

std::string_view TrimRightView(std::string_view s) {
  const size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

std::string_view TrimView(std::string_view s) {
  const size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : TrimRightView(s.substr(start));
}

std::string TrimLeft(std::string_view s) {
  size_t start = s.find_first_not_of(' ');
  return std::string(start == std::string_view::npos ? std::string_view() : s.substr(start));
}

// Fields of a new table like `source`.
std::vector<FieldDef> DefsOf(const WorkArea& source) {
  std::vector<FieldDef> defs;
  for (const FieldInfo& f : source.fields()) defs.push_back(f);
  return defs;
}

// Copies the current record of `from` into a new record of `to` (same
// structure), memo texts included.
void CopyRecord(WorkArea& from, WorkArea& to) {
  to.AppendBlank();
  const auto& fields = from.fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    int f = static_cast<int>(i);
    // Memo fields are copied by text and every other field by its stored bytes, which holds only
    // because both tables share one structure; the deleted flag follows.
    if (fields[i].type == 'M') {
      to.PutMemo(f, from.GetMemo(f));
    } else {
      to.PutRaw(f, from.Raw(f));
    }
  }
  if (from.Deleted()) to.Delete();
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Whether `text` (blanks around it allowed) is a number as the text forms
// write one: an optional sign, then digits with at most one ".".
bool ReadsAsNumber(std::string_view text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  const size_t end = text.find_last_not_of(' ');
  if (text[i] == '-' || text[i] == '+') ++i;
  bool digit = false, dot = false;
  // E.g. ' -12.5 ' passes, while '.', '+', '1.2.3' and '1e5' fail; blank text fails too, so
  // callers test IsBlank separately.
  for (; i <= end; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Whether a logical field can read a text starting with `c`.
bool ReadsAsLogical(char c) { return c != '\0' && std::strchr("TtYyFfNn?", c) != nullptr; }

void PutCut(WorkArea& dst, int f, std::string_view text, AppendCounts& counts) {
  // Only non-blank characters beyond the field width count as cut: 'AB   ' into a 2-byte field is
  // not counted, 'ABC' is.
  if (TrimRightView(text).size() > static_cast<size_t>(dst.fields()[f].len)) ++counts.cut;
  dst.PutString(f, text);
}

// The engine refuses a number too wide for its field; such a value is left
// out (and counted) instead of ending the run.
void PutNumberIfFits(WorkArea& dst, int f, double value, AppendCounts& counts) {
  if (dst.NumberFits(f, value)) {
    dst.PutNumber(f, value);
  } else {
    ++counts.unconvertible;
  }
}

// Puts the value of field `sf` of `src` into field `df` of `dst`, converted
// to the target's type and width.
void ConvertField(WorkArea& src, int sf, WorkArea& dst, int df, AppendCounts& counts) {
  const char from = src.fields()[sf].type;
  const char to = dst.fields()[df].type;
  // A memo source gives its text, any other its stored bytes.
  const std::string text = from == 'M' ? src.GetMemo(sf) : std::string(src.Raw(sf));
  if (to == 'C' || to == 'M') {
    // A numeric source drops its leading blanks, so '   12' becomes '12'; a memo target also drops
    // trailing blanks unless the source was a memo.
    const std::string value = from == 'N' ? TrimLeft(text) : text;
    if (to == 'M') {
      dst.PutMemo(df, from == 'M' ? value : TrimRight(value));
    } else {
      PutCut(dst, df, value, counts);
    }
    return;
  }
  const std::string_view word = TrimView(text);
  // Character text becomes a number only when blank or shaped like one; 'abc' is counted
  // unconvertible below, and so are type pairs with no branch here, such as a date into a number.
  if (to == 'N' && (from == 'N' || (from == 'C' && (word.empty() || ReadsAsNumber(word))))) {
    PutNumberIfFits(dst, df, ParseNumber(word), counts);
  } else if (to == 'D' && from == 'D') {
    dst.PutDate(df, src.GetDate(sf));
  } else if (to == 'D' && from == 'C') {
    int32_t jdn = ParseDate(word);
    // ParseDate is tried first and sys::FromMdy second; 0 from both means no date, counted only
    // when the text was not blank.
    if (jdn == 0) jdn = sys::FromMdy(std::string(word));
    if (jdn != 0) {
      dst.PutDate(df, jdn);
    } else if (!word.empty()) {
      ++counts.unconvertible;
    }
  } else if (to == 'L' && from == 'L') {
    dst.PutLogical(df, ParseLogical(text[0]));
  } else if (to == 'L' && from == 'C' && (word.empty() || ReadsAsLogical(word[0]))) {
    dst.PutLogical(df, !word.empty() && ParseLogical(word[0]));
  } else if (!word.empty()) {
    ++counts.unconvertible;  // the field's type has no form for this value
  }
}

// Visits the records of `source` that meet `condition`, from the top.
uint32_t ForMatching(WorkArea& source, const std::function<bool()>& condition,
                     const std::function<void()>& visit) {
  uint32_t n = 0;
  source.ForEach([&] {
    // An empty condition accepts every record; the result counts visited records only.
    if (condition && !condition()) return;
    visit();
    ++n;
  });
  return n;
}

class TextOut {
 public:
  explicit TextOut(const std::string& path)
      : path_(ResolvePath(path, ".TXT")), out_(path_, std::ios::binary | std::ios::trunc) {
    if (!out_) throw sys::RunError(sys::ErrorKind::kOpen, "create error", "copy", path_, errno);
  }
  void Line(const std::string& line) { out_ << line << "\r\n"; }
  void Close() {
    out_ << kEof;
    out_.close();
    // Line never checks the stream, and a stream's error state persists, so a failure in any
    // earlier write shows up here.
    if (!out_) throw sys::RunError(sys::ErrorKind::kDatabase, "write error", "copy", path_, errno);
  }

 private:
  std::string path_;
  std::ofstream out_;
};

// The lines of a text file, read a piece at a time: any line end (CR, LF,
// CR LF or LF CR), the text ending at 0x1A; a last empty line is not a
// line. A line is valid until the next call.
class LineReader {
 public:
  explicit LineReader(const std::string& path)
      : path_(ResolvePath(path, ".TXT")), in_(path_, std::ios::binary) {
    if (!in_) throw sys::RunError(sys::ErrorKind::kOpen, "open error", "append", path_, errno);
  }

  bool Next(std::string_view* line) {
    for (;;) {
      const size_t end = buffer_.find_first_of("\r\n", pos_);
      // A line end counts only once a byte follows it in the buffer or the input is done, so a CR
      // at a piece's end waits for the next piece to learn whether an LF pairs with it.
      if (end != std::string::npos && (end + 1 < buffer_.size() || done_)) {
        *line = std::string_view(buffer_).substr(pos_, end - pos_);
        size_t next = end + 1;
        // A second end byte joins the first only when it differs: CR LF and LF CR are one end,
        // while CR CR or LF LF leave an empty line between them.
        if (next < buffer_.size() && (buffer_[next] == '\r' || buffer_[next] == '\n') &&
            buffer_[next] != buffer_[end]) {
          ++next;
        }
        pos_ = next;
        return true;
      }
      if (done_) {
        // Text after the last line end is one more line; when nothing is left there is none, so a
        // trailing line end adds no empty line.
        if (pos_ >= buffer_.size()) return false;
        *line = std::string_view(buffer_).substr(pos_);
        pos_ = buffer_.size();
        return true;
      }
      Fill();
    }
  }

 private:
  static constexpr size_t kPiece = 1 << 20;

  void Fill() {
    // Read bytes are dropped first, which invalidates the view the previous Next returned; the
    // buffer holds the unread tail plus at most one piece.
    buffer_.erase(0, pos_);
    pos_ = 0;
    const size_t had = buffer_.size();
    buffer_.resize(had + kPiece);
    in_.read(buffer_.data() + had, static_cast<std::streamsize>(kPiece));
    const size_t got = static_cast<size_t>(in_.gcount());
    buffer_.resize(had + got);
    const size_t eof = buffer_.find(kEof, had);
    if (eof != std::string::npos) {
      buffer_.resize(eof);
      done_ = true;
    }
    // A short read is end of file unless the stream is bad.
    if (got < kPiece) {
      if (in_.bad()) {
        throw sys::RunError(sys::ErrorKind::kOpen, "read error", "append", path_, errno);
      }
      done_ = true;
    }
  }

  std::string path_;
  std::ifstream in_;
  std::string buffer_;
  size_t pos_ = 0;
  bool done_ = false;
};

// Stores `text` from a text file into field f, by the field's type.
void PutText(WorkArea& dst, int f, std::string_view text, bool delimited, AppendCounts& counts) {
  switch (dst.fields()[f].type) {
    case 'C':
      PutCut(dst, f, text, counts);
      break;
    case 'N':
      if (IsBlank(text) || ReadsAsNumber(text)) {
        PutNumberIfFits(dst, f, ParseNumber(text), counts);
      } else {
        ++counts.unconvertible;
      }
      break;
    case 'D': {
      // Only a valid YYYYMMDD is a date; anything else stays blank.
      if (IsBlank(text)) break;
      // Delimited text must be exactly 8 characters before ParseDate sees it; SDF text arrives
      // already cut to the field width.
      const int32_t jdn = delimited && text.size() != 8 ? 0 : ParseDate(text);
      if (jdn != 0) {
        dst.PutDate(f, jdn);
      } else {
        ++counts.unconvertible;
      }
      break;
    }
    case 'L':
      if (IsBlank(text) || ReadsAsLogical(text[0])) {
        dst.PutLogical(f, !text.empty() && ParseLogical(text[0]));
      } else {
        ++counts.unconvertible;
      }
      break;
    default:
      break;
  }
}

// Splits one DELIMITED line into fields (views into `line`, trailing
// blanks dropped).
void SplitDelimited(std::string_view line, std::vector<std::string_view>* out) {
  out->clear();
  size_t i = 0;
  // The <= gives a line ending in a comma, and an empty line, one last empty field: '"Smith, J" ,
  // 12,' splits into 'Smith, J', '12' and ''.
  while (i <= line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::string_view field;
    if (i < line.size() && line[i] == '"') {
      size_t j = i + 1;
      for (;;) {
        size_t q = line.find('"', j);
        if (q == std::string_view::npos) {
          field = line.substr(i + 1);
          i = line.size();
          break;
        }
        size_t after = q + 1;
        while (after < line.size() && line[after] == ' ') ++after;
        // A quote closes the field only when blanks and then a comma or the line end follow; any
        // other quote is kept as text, and an unclosed quote takes the rest of the line.
        if (after >= line.size() || line[after] == ',') {
          field = line.substr(i + 1, q - i - 1);
          i = q + 1;
          break;
        }
        j = q + 1;  // an inner quote, part of the text
      }
      // Anything between the closing quote and the next comma is skipped.
      size_t comma = line.find(',', i);
      i = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
    } else {
      size_t comma = line.find(',', i);
      field = line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
      i = comma == std::string_view::npos ? line.size() + 1 : comma + 1;
    }
    out->push_back(TrimRightView(field));
  }
}

}  // namespace

uint32_t CopyToTable(WorkArea& source, const std::string& target,
                     const std::function<bool()>& condition, int32_t today) {
  WorkArea::Create(target, DefsOf(source), today);
  // The target is made first and then opened with the exclusive option; the result is the number
  // of records copied.
  auto out = OpenExclusive(target, today);
  return ForMatching(source, condition, [&] { CopyRecord(source, *out); });
}

void CopyStructure(WorkArea& source, const std::string& target, int32_t today) {
  WorkArea::Create(target, DefsOf(source), today);
}

uint32_t CopyToSdf(WorkArea& source, const std::string& target,
                   const std::function<bool()>& condition) {
  TextOut out(target);
  const auto& fields = source.fields();
  uint32_t n = ForMatching(source, condition, [&] {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldInfo& f = fields[i];
      if (f.type == 'M') continue;
      std::string_view raw = source.Raw(static_cast<int>(i));
      if (f.type == 'N') {
        line += FormatNumber(ParseNumber(raw), f.len, f.dec);  // blank exports as 0
      } else if (f.type == 'L') {
        line += ParseLogical(raw[0]) ? 'T' : 'F';
      } else {
        // Character, date and any other type go out as stored, so each column is as wide as its
        // field, the widths AppendFromSdf cuts by; memo fields are left out.
        line += raw;
      }
    }
    out.Line(line);
  });
  out.Close();
  return n;
}

uint32_t CopyToDelimited(WorkArea& source, const std::string& target,
                         const std::function<bool()>& condition) {
  TextOut out(target);
  const auto& fields = source.fields();
  uint32_t n = ForMatching(source, condition, [&] {
    std::string line;
    bool first = true;
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldInfo& f = fields[i];
      if (f.type == 'M') continue;
      if (!first) line += ',';
      first = false;
      std::string_view raw = source.Raw(static_cast<int>(i));
      // Text is quoted without its trailing blanks, numbers lose their leading blanks, dates go
      // out as stored, and a type with no case writes nothing but keeps its comma.
      switch (f.type) {
        case 'C':
          line += '"' + TrimRight(raw) + '"';
          break;
        case 'N':
          line += TrimLeft(FormatNumber(ParseNumber(raw), f.len, f.dec));
          break;
        case 'D':
          line += TrimRight(raw);
          break;
        case 'L':
          line += ParseLogical(raw[0]) ? 'T' : 'F';
          break;
      }
    }
    out.Line(line);
  });
  out.Close();
  return n;
}

uint32_t AppendFromTable(WorkArea& target, const std::string& source, int32_t today,
                         AppendCounts* counts) {
  AppendCounts ignored;
  // Without a counts pointer the counting goes to a local that is dropped.
  AppendCounts& c = counts != nullptr ? *counts : ignored;
  OpenOptions o;
  bool net = false;
  auto in = WorkArea::Open(source, o, today, &net);
  if (!in) throw sys::RunError(sys::ErrorKind::kOpen, "open error", "append", source, EAGAIN);
  std::vector<std::pair<int, int>> pairs;
  for (size_t i = 0; i < target.fields().size(); ++i) {
    // Fields are paired by name: a target field without a namesake in the source stays blank, and
    // unpaired source fields are ignored.
    int s = in->FieldIndex(target.fields()[i].name);
    if (s >= 0) pairs.emplace_back(s, static_cast<int>(i));
  }
  // The records there now: a source that grows meanwhile (the target
  // itself under another name) must not make the run endless.
  const uint32_t last = in->RecCount();
  uint32_t n = 0;
  for (uint32_t r = 1; r <= last; ++r) {
    in->Goto(r);
    // An end-of-file position after Goto ends the run before `last`.
    if (in->Eof()) break;
    target.AppendBlank();
    for (auto [s, d] : pairs) ConvertField(*in, s, target, d, c);
    if (in->Deleted()) target.Delete();
    target.Commit();
    ++n;
  }
  return n;
}

uint32_t AppendFromSdf(WorkArea& target, const std::string& source, AppendCounts* counts) {
  AppendCounts ignored;
  AppendCounts& c = counts != nullptr ? *counts : ignored;
  LineReader lines(source);
  uint32_t n = 0;
  for (std::string_view line; lines.Next(&line);) {
    target.AppendBlank();
    size_t at = 0;
    for (size_t i = 0; i < target.fields().size(); ++i) {
      const FieldInfo& f = target.fields()[i];
      if (f.type == 'M') continue;
      // Columns are cut by the target's widths in field order, memos skipped; past the line's end
      // a field gets empty text. With C5 and N3, 'ABC   42' gives 'ABC  ' and ' 42'.
      const std::string_view text = at < line.size() ? line.substr(at, f.len) : std::string_view();
      at += f.len;
      // Character text keeps its blanks; other types are trimmed on both sides first.
      PutText(target, static_cast<int>(i), f.type == 'C' ? text : TrimView(text), false, c);
    }
    target.Commit();
    ++n;
  }
  return n;
}

uint32_t AppendFromDelimited(WorkArea& target, const std::string& source, AppendCounts* counts) {
  AppendCounts ignored;
  AppendCounts& c = counts != nullptr ? *counts : ignored;
  LineReader lines(source);
  std::vector<std::string_view> values;
  uint32_t n = 0;
  for (std::string_view line; lines.Next(&line);) {
    SplitDelimited(line, &values);
    target.AppendBlank();
    size_t v = 0;
    // Values fill the non-memo fields in order; extra values are ignored and fields past the last
    // value stay blank. A blank line still adds a record, since it splits into one empty value.
    for (size_t i = 0; i < target.fields().size() && v < values.size(); ++i) {
      if (target.fields()[i].type == 'M') continue;
      PutText(target, static_cast<int>(i), values[v++], true, c);
    }
    target.Commit();
    ++n;
  }
  return n;
}

void SortToTable(WorkArea& source, const std::string& field, const std::string& target,
                 int32_t today) {
  int f = source.FieldIndex(field);
  if (f < 0) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "no such field " + field, "sort", source.path());
  }
  const FieldInfo& info = source.fields()[f];
  if (info.type == 'M') {
    throw sys::RunError(sys::ErrorKind::kDatabase, "memo field " + field + " cannot be a sort key",
                        "sort", source.path());
  }
  // Only the keys are held, one after the other, as bytes that compare in
  // the wanted order (numbers in the form an index stores them); the
  // records are read again, one at a time, while the new table is written.
  // A big table is sorted in the room of one field, not of every record.
  const size_t len = static_cast<size_t>(info.len);
  const uint32_t count = source.RecCount();
  std::vector<char> keys(static_cast<size_t>(count) * len);
  for (uint32_t n = 1; n <= count; ++n) {
    source.Goto(n);
    char* key = keys.data() + static_cast<size_t>(n - 1) * len;
    if (info.type == 'N') {
      // A number is formatted from its value at the field's width and decimals before
      // EncodeNumericText turns it into the key.
      FormatNumberInto(source.GetNumber(f), info.len, info.dec, key);
      ntx::EncodeNumericText(key, info.len, info.dec);
    } else {
      // Other keys compare by their stored bytes, so case and leading blanks count in character
      // order.
      std::memcpy(key, source.Raw(f).data(), len);
    }
  }
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int c = std::memcmp(keys.data() + a * len, keys.data() + b * len, len);
    return c != 0 ? c < 0 : a < b;  // equal keys keep record order
  });
  // The keys are released before the copy; only the order is kept.
  keys = {};
  WorkArea::Create(target, DefsOf(source), today);
  auto out = OpenExclusive(target, today);
  // Each record is fetched again by number in key order, deleted flag included, so deleted records
  // are sorted with the rest.
  for (uint32_t i : order) {
    source.Goto(i + 1);
    CopyRecord(source, *out);
  }
  if (count > 0) out->Commit();
}

void CreateStructureTable(const std::string& path, int32_t today) {
  WorkArea::Create(path,
                   {{"FIELD_NAME", 'C', 10, 0},
                    {"FIELD_TYPE", 'C', 1, 0},
                    {"FIELD_LEN", 'N', 3, 0},
                    {"FIELD_DEC", 'N', 3, 0}},
                   today);
}

void WriteStructure(WorkArea& source, const std::string& path, int32_t today) {
  CreateStructureTable(path, today);
  auto out = OpenExclusive(path, today);
  for (const FieldInfo& f : source.fields()) {
    out->AppendBlank();
    out->PutString(0, f.name);
    out->PutString(1, std::string(1, f.type));
    // A character field's length is split: the low byte goes to FIELD_LEN and the high byte to
    // FIELD_DEC, so 300 is written as 44 and 1.
    out->PutNumber(2, f.len & (f.type == 'C' ? 0xFF : 0xFFFF));
    out->PutNumber(3, f.type == 'C' ? f.len >> 8 : f.dec);
  }
}

std::vector<FieldDef> ReadStructure(const std::string& path, int32_t today) {
  OpenOptions o;
  bool net = false;
  auto in = WorkArea::Open(path, o, today, &net);
  if (!in) throw sys::RunError(sys::ErrorKind::kOpen, "open error", "create", path, EAGAIN);
  int name = in->FieldIndex("FIELD_NAME"), type = in->FieldIndex("FIELD_TYPE");
  int len = in->FieldIndex("FIELD_LEN"), dec = in->FieldIndex("FIELD_DEC");
  if (name < 0 || type < 0 || len < 0) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "not a structure table", "create", in->path());
  }
  std::vector<FieldDef> defs;
  for (in->Goto(1); !in->Eof(); in->Skip(1)) {
    FieldDef d;
    d.name = TrimRight(in->Raw(name));
    std::string t = TrimRight(in->Raw(type));
    d.type = t.empty() ? ' ' : t[0];
    d.len = static_cast<int>(in->GetNumber(len));
    d.dec = dec >= 0 ? static_cast<int>(in->GetNumber(dec)) : 0;
    // Joins a split character length back: FIELD_LEN 44 with FIELD_DEC 1 gives 300 and no
    // decimals; a lower-case 'c' counts too.
    if ((d.type == 'C' || d.type == 'c') && d.dec > 0) d.len += 256 * d.dec, d.dec = 0;
    defs.push_back(std::move(d));
  }
  return defs;
}

void CreateFromStructure(const std::string& target, const std::string& structure, int32_t today) {
  WorkArea::Create(target, ReadStructure(structure, today), today);
}

}  // namespace varn::table
