/*
 * Sets up what the member tests work on: four tables are created on disk with fixed field layouts,
 * then opened in work areas 1, 2, 3 and 5 with their index files and a relation from members to
 * notes. AddRecord appends a row from name and text pairs. ReadPages and PageBuilder put a printed
 * file and an expected layout into the same vector-of-lines shape so tests can compare them.
 * CreateMemberTables must run before OpenMemberTables, and AddRecord needs the tables open.
 */
#include "app/members/member_tables.h"

#include <fstream>
#include <sstream>

#include "platform/table/work_areas.h"

namespace varn::app::testing {

using table::FieldDef;

// Each field is a name, a type letter and a width, with one more number on the money fields; the
// same `today` goes to every Create call.
void CreateMemberTables(int32_t today) {
  table::WorkArea::Create("MEMBERS",
                          {{"MEMBER", 'C', 12},     {"NAME", 'C', 30},       {"FIRSTNAME", 'C', 15},
                           {"ADDRESS1", 'C', 30},   {"ADDRESS2", 'C', 30},   {"CITY", 'C', 22},
                           {"STATE", 'C', 2},       {"ZIP", 'C', 10},        {"PHONE1", 'C', 14},
                           {"PHONE2", 'C', 14},     {"DATE", 'D', 8},        {"LASTDATE", 'D', 8},
                           {"NEXTDATE", 'D', 8},    {"BALANCE", 'N', 10, 2}, {"DUES", 'N', 10, 2},
                           {"PAYHIST", 'N', 10, 2}, {"GROUP", 'C', 8},       {"TYPE", 'C', 8},
                           {"CLASS", 'C', 8},       {"CUSTOMER", 'N', 6},    {"FAX", 'C', 14},
                           {"COMMENT", 'C', 50},    {"PMETHOD", 'N', 1},     {"ACTIVE", 'L', 1}},
                          today);
  table::WorkArea::Create("MEMBMEMO", {{"MEMBER", 'C', 12}, {"NOTES", 'M', 10}}, today);
  table::WorkArea::Create("PAYMENTS",
                          {{"PAYMENT", 'N', 6},
                           {"MEMBER", 'C', 12},
                           {"AMOUNT", 'N', 10, 2},
                           {"DATE", 'D', 8},
                           {"TYPE", 'C', 8},
                           {"CLASS", 'C', 8},
                           {"GROUP", 'C', 8},
                           {"CHECK", 'C', 30}},
                          today);
  table::WorkArea::Create("MINVOICE",
                          {{"INVOICE", 'N', 8},
                           {"MEMBER", 'C', 12},
                           {"AMOUNT", 'N', 10, 2},
                           {"DESC", 'C', 30},
                           {"DATE", 'D', 8},
                           {"TYPE", 'C', 8},
                           {"CLASS", 'C', 8},
                           {"GROUP", 'C', 8}},
                          today);
}

void OpenMemberTables(Session& s) {
  table::WorkAreas& a = s.areas();
  // Files and keys pair by position, e.g. PAYMEMB is built on MEMBER; the names are bare and get
  // ".NTX" below.
  const struct {
    int area;
    const char* table;
    std::vector<std::string> files, keys;
  } tables[] = {
      {1, "MEMBERS", {"MEMBERS", "MEMBNAME"}, {"MEMBER", "NAME"}},
      {2, "MEMBMEMO", {"MEMBMEMO"}, {"MEMBER"}},
      {3, "PAYMENTS", {"PAYMENTS", "PAYMEMB"}, {"PAYMENT", "MEMBER"}},
      {5, "MINVOICE", {"MINVOICE", "MINVMEMB"}, {"INVOICE", "MEMBER"}},
  };
  for (const auto& t : tables) {
    a.Select(t.area);
    a.Use(t.table, table::OpenOptions{});
    std::vector<std::string> files;
    for (const auto& f : t.files) files.push_back(f + ".NTX");
    // Only the first index file's existence is tested. If it is absent, the whole set is built
    // from the keys; otherwise every file is opened as it stands.
    if (!std::ifstream(files[0]).good()) a.BuildIndexes(files, t.keys);
    a.OpenIndexes(files);
    a.Current().GoTop();
  }
  // The relation is set once area 2 is open with its MEMBER index, and area 1 is left selected at
  // its top record.
  a.Select(1);
  a.SetRelation(2, "MEMBER");
  a.Current().GoTop();
}

// N values go through std::stod, which throws on text that is not a number, and D values go
// through sys::FromMdy. L is true only for exactly "T", and other types are stored as text. E.g.
// {"BALANCE","120"} stores 120 and {"ACTIVE","F"} stores false.
void AddRecord(Session& s, int area, const Fields& values) {
  table::WorkArea& t = *s.areas().Area(area);
  t.AppendBlank();
  t.LockRecord();
  for (const auto& [name, value] : values) {
    const int i = t.FieldIndex(name);
    switch (t.fields()[static_cast<size_t>(i)].type) {
      case 'N':
        t.PutNumber(i, std::stod(value));
        break;
      case 'D':
        t.PutDate(i, sys::FromMdy(value));
        break;
      case 'L':
        t.PutLogical(i, value == "T");
        break;
      default:
        t.PutString(i, value);
    }
  }
  t.Unlock();
  t.Goto(t.RecNo());
}

// Fields left out, such as ADDRESS2, FAX and CUSTOMER, keep whatever AppendBlank gave them.
Fields SmithMember() {
  return {{"MEMBER", "M-120"},      {"NAME", "SMITH"},
          {"FIRSTNAME", "ANNA"},    {"ADDRESS1", "12 ELM ST"},
          {"CITY", "SPRINGFIELD"},  {"STATE", "IL"},
          {"ZIP", "62701"},         {"PHONE1", "(217) 555-0001"},
          {"DATE", "01/02/90"},     {"LASTDATE", "01/15/95"},
          {"NEXTDATE", "02/15/95"}, {"BALANCE", "120"},
          {"DUES", "10"},           {"PAYHIST", "0"},
          {"GROUP", "GRP A"},       {"TYPE", "REGULAR"},
          {"CLASS", "GOLD"},        {"PMETHOD", "1"},
          {"ACTIVE", "T"}};
}

// Only a CR directly followed by LF ends a line, and a form feed ends the line and starts a page,
// so "AB  \r\nC\fD" gives {{"AB","C"},{"D"}}. A file ending in a form feed leaves an empty last
// page, which the tests count.
std::vector<std::vector<std::string>> ReadPages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string data = ss.str();
  // Starting with one page means an empty file gives one empty page.
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  auto end_line = [&] {
    const size_t e = line.find_last_not_of(' ');
    pages.back().push_back(e == std::string::npos ? std::string() : line.substr(0, e + 1));
    line.clear();
  };
  for (size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') {
      end_line();
      ++i;
    } else if (c == '\f') {
      end_line();
      pages.emplace_back();
    } else {
      line += c;
    }
  }
  if (!line.empty()) end_line();
  return pages;
}

// A row is padded with blanks up to col plus the text's length, then the text overwrites that
// span, so a later call wins where texts overlap; e.g. At(1, 5, "AB") on a new row gives five
// blanks then "AB".
PageBuilder& PageBuilder::At(int row, int col, const std::string& text) {
  std::string& r = rows_[row];
  if (r.size() < static_cast<size_t>(col) + text.size()) r.resize(col + text.size(), ' ');
  r.replace(static_cast<size_t>(col), text.size(), text);
  return *this;
}

// `rows` must exceed the highest row placed, e.g. rows 1 to 21 need Lines(22); rows never placed
// come out empty.
std::vector<std::string> PageBuilder::Lines(int rows) const {
  std::vector<std::string> out(static_cast<size_t>(rows));
  for (const auto& [row, text] : rows_) {
    const size_t e = text.find_last_not_of(' ');
    out[static_cast<size_t>(row)] = e == std::string::npos ? std::string() : text.substr(0, e + 1);
  }
  return out;
}

}  // namespace varn::app::testing
