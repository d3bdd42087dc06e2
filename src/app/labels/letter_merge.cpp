/*
 * Turns a letter's text into a template that is parsed once and then filled for each member
 * record. WrapLetter splits the text into lines, drops carriage returns, expands tabs and wraps
 * long lines. The LetterTemplate constructor finds the phone and address fields by name and cuts
 * each line into text, field, phone, date and address pieces, marking lines of plain text as
 * fixed. MergeLetter and MergeLine fill those pieces from the current record through AppendLine,
 * which turns each address slot into ADDRESS1 and adds indented lines for ADDRESS2 and for city,
 * state and zip. AppendFieldText formats any one field by its type, and FieldText and FGETSTR
 * build on it.
 */
#include "app/labels/letter_merge.h"

#include <algorithm>
#include <array>

#include "app/billing/print_blocks.h"
#include "platform/sys/date.h"

namespace varn::app {
namespace {

// Only spaces are trimmed; an empty or all-blank text gives an empty view.
std::string_view TrimRightView(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string_view TrimView(std::string_view text) {
  text = TrimRightView(text);
  const size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// One line of the file, tabs expanded, split where it wraps.
void WrapLine(std::string_view raw, int width, int tab, std::vector<std::string>* out) {
  std::string line;
  for (char c : raw) {
    if (c == '\t') {
      // Pads to the next tab stop. For example, with tab 8 and "ab" already in the line, 8 - 2 = 6
      // spaces go in.
      line.append(static_cast<size_t>(tab - static_cast<int>(line.size()) % tab), ' ');
    } else {
      line += c;
    }
  }
  const size_t w = static_cast<size_t>(width);
  std::string_view rest = line;
  while (rest.size() > w) {
    // The last blank at or before the width ends the piece that fits.
    const size_t blank = rest.substr(0, w + 1).find_last_of(' ');
    // With no blank, or a blank only at the start, the piece would be empty, so the line is cut
    // hard at the width.
    if (blank == std::string_view::npos || blank == 0) {
      out->emplace_back(rest.substr(0, w));
      rest.remove_prefix(w);
    } else {
      out->emplace_back(rest.substr(0, blank));
      rest.remove_prefix(blank + 1);
    }
  }
  // The remainder is always emitted, even when empty, so a blank line stays a blank line.
  out->emplace_back(rest);
}

constexpr std::string_view kPhone = "<PHONE>", kToday = "<TODAY>", kAddress = "<ADDRESS>";

}  // namespace

void AppendFieldText(table::WorkArea& t, int field, std::string* out) {
  // A negative field index or a record past the end adds nothing.
  if (field < 0 || t.Eof()) return;
  const table::FieldInfo& f = t.fields()[static_cast<size_t>(field)];
  switch (f.type) {
    case 'N':
    case 'F': {
      char number[64];
      // The width is clamped to 1..64 to fit the buffer, and the formatted number is then trimmed
      // on both sides.
      const int len = std::clamp(f.len, 1, static_cast<int>(sizeof number));
      table::FormatNumberInto(t.GetNumber(field), len, f.dec, number);
      out->append(TrimView(std::string_view(number, static_cast<size_t>(len))));
      break;
    }
    case 'C':
      out->append(TrimRightView(t.Raw(field)));
      break;
    case 'D':
      out->append(sys::ToMdy(t.GetDate(field)));
      break;
    case 'L':
      out->append(t.GetLogical(field) ? "YES" : "NO");
      break;
    case 'M':
      out->append(t.GetMemo(field));
      break;
    default:
      break;
  }
}

std::string FieldText(table::WorkArea& t, int field) {
  std::string text;
  AppendFieldText(t, field, &text);
  return text;
}

std::string FGETSTR(Session& s, std::string_view name) {
  table::WorkArea* t = s.areas().Area();
  if (t == nullptr) return {};
  return FieldText(*t, t->FieldIndex(name));
}

std::vector<std::string> WrapLetter(std::string_view text, int width, int tab) {
  std::vector<std::string> lines;
  // "a\n\nb" gives "a", "" and "b"; a final LF adds no empty line after it.
  while (!text.empty()) {
    const size_t lf = text.find('\n');
    std::string_view raw = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    WrapLine(raw, width, tab, &lines);
  }
  return lines;
}

LetterTemplate::LetterTemplate(std::string_view text, const std::vector<table::FieldInfo>& fields) {
  auto find = [&fields](std::string_view name) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  phone1_ = find("PHONE1");
  address1_ = find("ADDRESS1");
  address2_ = find("ADDRESS2");
  city_ = find("CITY");
  state_ = find("STATE");
  zip_ = find("ZIP");

  // WrapLetter's default width and tab apply here.
  for (const std::string& raw : WrapLetter(text)) {
    Line line;
    // Only the first field (in field order) whose code the line holds is
    // filled; codes of later fields print as typed.
    int field = -1;
    std::string code;
    // code keeps the code of the field found; when no field matches, field stays -1 and code goes
    // unused.
    for (size_t i = 0; i < fields.size() && field < 0; ++i) {
      code = "<" + fields[i].name + ">";
      if (raw.find(code) != std::string::npos) field = static_cast<int>(i);
    }
    std::string text_piece;
    auto flush = [&] {
      if (!text_piece.empty()) line.pieces.push_back({Slot::kText, std::move(text_piece), -1});
      text_piece.clear();
    };
    std::string_view rest = raw;
    while (!rest.empty()) {
      if (rest[0] == '<') {
        // The field code is tried before the specials, so if the field chosen for the line is
        // named PHONE, TODAY or ADDRESS, that code is filled from the field.
        if (field >= 0 && rest.starts_with(code)) {
          flush();
          line.pieces.push_back({Slot::kField, {}, field});
          rest.remove_prefix(code.size());
          continue;
        }
        const std::pair<std::string_view, Slot> specials[] = {
            {kPhone, Slot::kPhone}, {kToday, Slot::kToday}, {kAddress, Slot::kAddress}};
        bool matched = false;
        for (const auto& [special, slot] : specials) {
          if (rest.starts_with(special)) {
            flush();
            line.pieces.push_back({slot, {}, -1});
            if (slot == Slot::kAddress) line.address = true;
            rest.remove_prefix(special.size());
            matched = true;
            break;
          }
        }
        if (matched) continue;
      }
      // A '<' that starts no known code is kept as text.
      text_piece += rest[0];
      rest.remove_prefix(1);
    }
    flush();
    // Fixed lines need no work per record and lose their trailing blanks once, here.
    if (line.pieces.empty() || (line.pieces.size() == 1 && line.pieces[0].slot == Slot::kText)) {
      line.fixed = true;
      if (!line.pieces.empty()) line.text = std::string(TrimRightView(line.pieces[0].text));
    }
    lines_.push_back(std::move(line));
  }
}

void LetterTemplate::MergeLine(size_t i, table::WorkArea& t, int32_t today,
                               std::string* out) const {
  out->clear();
  AppendLine(i, t, sys::ToMdy(today), out);
}

void LetterTemplate::MergeLetter(table::WorkArea& t, std::string_view today,
                                 std::string* out) const {
  out->clear();
  for (size_t i = 0; i < lines_.size(); ++i) {
    out->append("\r\n");
    AppendLine(i, t, today, out);
  }
}

void LetterTemplate::AppendLine(size_t i, table::WorkArea& t, std::string_view today,
                                std::string* out) const {
  const Line& line = lines_[i];
  if (line.fixed) {
    out->append(line.text);
    return;
  }
  const size_t start = out->size();
  // Where the address slots stand in `out`; a line of 80 holds at most 8.
  std::array<size_t, 9> address_at{};
  size_t addresses = 0;
  for (const Piece& p : line.pieces) {
    switch (p.slot) {
      case Slot::kText:
        out->append(p.text);
        break;
      case Slot::kField:
        AppendFieldText(t, p.field, out);
        break;
      case Slot::kPhone:
        if (phone1_ >= 0) out->append(TrimView(t.Raw(phone1_)));
        break;
      case Slot::kToday:
        out->append(today);
        break;
      case Slot::kAddress:
        // Address slots beyond the array's nine are dropped.
        if (addresses < address_at.size()) address_at[addresses++] = out->size();
        break;
    }
  }
  auto trim_to = [out](size_t floor) {
    size_t end = out->size();
    while (end > floor && (*out)[end - 1] == ' ') --end;
    out->resize(end);
  };
  if (addresses > 0) {
    // The line's trailing blanks go first (an address slot at the end
    // stands for text, so the trim stops there).
    trim_to(address_at[addresses - 1]);
    auto raw = [&t](int f) { return f < 0 ? std::string_view() : TrimView(t.Raw(f)); };
    std::string first(raw(address1_));
    first += "\r\n";
    // Inserting from the last slot back keeps the earlier offsets valid. Each slot becomes
    // ADDRESS1 followed by CR LF.
    for (size_t k = addresses; k-- > 0;) out->insert(address_at[k], first);
    // For example, "      <ADDRESS>" puts the slot at 6, so the ADDRESS2 and city lines start 6
    // blanks in, under ADDRESS1.
    const size_t indent = address_at[0] - start;
    if (!raw(address2_).empty()) {
      out->append(indent, ' ').append(raw(address2_)).append("\r\n");
    }
    // The city line is added only when the city, state or zip is non-empty, as CITY, then a comma
    // and space, then STATE, two spaces and ZIP.
    if (!raw(city_).empty() || !raw(state_).empty() || !raw(zip_).empty()) {
      out->append(indent, ' ').append(raw(city_)).append(", ").append(raw(state_));
      out->append("  ").append(raw(zip_)).append("\r\n");
    }
  }
  // The final trim removes trailing blanks but never goes back past the start of this line in out.
  trim_to(start);
}

}  // namespace varn::app
