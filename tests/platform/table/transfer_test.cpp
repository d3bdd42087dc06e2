/*
 * Tests the transfer functions that move records between a work area and SDF text, delimited text,
 * other tables and structure tables. Several results are checked byte for byte against reference
 * files made by another xBase tool. Each test opens tables through Use, copies or appends into
 * tables in a scratch directory, and then compares raw record bytes with Dump or reads fields
 * back. The append tests also check the AppendCounts tallies of values that were cut or could not
 * be stored. One test checks that a line end split across read pieces counts once.
 */
#include "platform/table/transfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::CopyFixtures;
using testing::Fixture;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Passed as the current day to every call that takes one, so results do not depend on the real
// date.
const int32_t kToday = sys::DayNumber(2024, 3, 15);

// An exclusive open is writable and a shared one read-only, so fixtures, always opened with false,
// are never changed; the network flag Open reports is dropped.
std::unique_ptr<WorkArea> Use(const std::string& path, bool exclusive = true) {
  OpenOptions o;
  o.exclusive = exclusive;
  o.read_only = !exclusive;
  bool net;
  return WorkArea::Open(path, o, kToday, &net);
}

// Every record of a table as "flag|raw fields" lines, for comparisons.
std::string Dump(WorkArea& area, bool with_flag = true) {
  std::string out;
  // Starts from record 1 with Goto and stops at Eof.
  for (area.Goto(1); !area.Eof(); area.Skip()) {
    std::string_view rec = area.RecordBytes();
    // Without the flag the first byte is dropped, so tables whose flags differ can still compare
    // equal.
    out += std::string(with_flag ? rec : rec.substr(1)) + "\n";
  }
  return out;
}

TEST(TransferTest, TextCopiesMatchTheOtherToolByteForByte) {
  TempDir dir;
  auto pay = Use(Fixture("PAYMENTS.DBF"), false);
  // CopyToSdf returns the number of records written: all 50 of the fixture.
  EXPECT_EQ(CopyToSdf(*pay, dir / "pay.txt", nullptr), 50u);
  EXPECT_EQ(ReadFile(dir / "pay.txt"), ReadFile(Fixture("PAYSDF.TXT")));
  // Given no extension, the delimited copy writes payd.TXT.
  CopyToDelimited(*pay, dir / "payd", nullptr);
  EXPECT_EQ(ReadFile(dir / "payd.TXT"), ReadFile(Fixture("PAYDELIM.TXT")));
}

TEST(TransferTest, AppendFromTheOtherToolsTextFiles) {
  TempDir dir;
  auto pay = Use(Fixture("PAYMENTS.DBF"), false);
  // Flags are left out because the text files carry none, and the fixture has deleted records
  // (record 40 among them).
  const std::string expected = Dump(*pay, false);
  for (const char* text : {"PAYSDF.TXT", "PAYSDFLF.TXT", "PAYDELIM.TXT", "PAYDELLF.TXT"}) {
    // A fresh empty copy of the structure each pass, so every append starts from zero records.
    CopyStructure(*pay, dir / "copy", kToday);
    auto copy = Use(dir / "copy");
    std::string name = text;
    // Names containing SDF go to the fixed-width reader, the rest to the delimited one.
    uint32_t n = name.find("SDF") != std::string::npos ? AppendFromSdf(*copy, Fixture(text))
                                                       : AppendFromDelimited(*copy, Fixture(text));
    EXPECT_EQ(n, 50u) << text;
    EXPECT_EQ(Dump(*copy, false), expected) << text;
  }
}

TEST(TransferTest, TextRoundTripKeepsCommasAndQuotes) {
  TempDir dir;
  WorkArea::Create(dir / "t",
                   {{"NAME", 'C', 20, 0},
                    {"AMT", 'N', 8, 2},
                    {"D", 'D', 8, 0},
                    {"OK", 'L', 1, 0},
                    {"M", 'M', 10, 0}},
                   kToday);
  // Quotes, commas, an empty name and leading blanks, all of which the delimited form must write
  // and read back unchanged.
  const char* names[] = {"Ann, \"Q\" Smith", "\"quoted\"", "a,b,,c", "", "  lead"};
  {
    auto t = Use(dir / "t");
    double amt = -3.5;
    for (const char* name : names) {
      t->AppendBlank();
      t->PutString(0, name);
      // amt grows before each use: -2.25, -1.0, 0.25, 1.5, 2.75.
      t->PutNumber(1, amt += 1.25);
      // The record with the empty name also gets the empty date 0, so a blank date must survive
      // both text forms.
      t->PutDate(2, name[0] ? sys::DayNumber(2020, 2, 29) : 0);
      // Only "a,b,,c" starts with a lowercase 'a', so one record is true.
      t->PutLogical(3, name[0] == 'a');
      t->PutMemo(4, "memo text");
    }
  }
  // Reopened after the writing area is destroyed at the end of the block above.
  auto t = Use(dir / "t");
  const std::string before = Dump(*t);
  for (bool sdf : {true, false}) {
    if (sdf) {
      CopyToSdf(*t, dir / "out.txt", nullptr);
    } else {
      CopyToDelimited(*t, dir / "out.txt", nullptr);
    }
    CopyStructure(*t, dir / "back", kToday);
    auto back = Use(dir / "back");
    if (sdf) {
      AppendFromSdf(*back, dir / "out.txt");
    } else {
      AppendFromDelimited(*back, dir / "out.txt");
    }
    // Memo fields are not part of text files; all else comes back.
    std::string got = Dump(*back), want = before;
    // With a record length of 1+20+8+8+1+10 = 48, the memo pointer is the last 10 bytes of each
    // line, so those bytes are blanked in both dumps before comparing.
    for (std::string* s : {&got, &want}) {
      for (size_t at = 0; (at = s->find('\n', at)) != std::string::npos; ++at) {
        s->replace(at - 10, 10, "          ");
      }
    }
    EXPECT_EQ(got, want) << (sdf ? "SDF" : "DELIMITED");
  }
}

TEST(TransferTest, CopyWithConditionAndSort) {
  TempDir dir;
  auto pay = Use(Fixture("PAYMENTS.DBF"), false);
  int amount = pay->FieldIndex("AMOUNT");
  // The condition reads pay, which sits on each source record in turn; 12 of the fixture's amounts
  // are negative.
  EXPECT_EQ(CopyToTable(
                *pay, dir / "neg", [&] { return pay->GetNumber(amount) < 0; }, kToday),
            12u);
  auto neg = Use(dir / "neg");
  EXPECT_EQ(neg->RecCount(), 12u);
  for (neg->GoTop(); !neg->Eof(); neg->Skip()) EXPECT_LT(neg->GetNumber(amount), 0);
  neg->Goto(10);  // pay record 40, deleted, keeps its mark
  EXPECT_TRUE(neg->Deleted());

  // A lowercase key name is accepted, while an unknown one throws below.
  SortToTable(*pay, "payment", dir / "sorted", kToday);
  auto sorted = Use(dir / "sorted");
  EXPECT_EQ(sorted->RecCount(), 50u);
  double last = -1e9;
  for (sorted->GoTop(); !sorted->Eof(); sorted->Skip()) {
    EXPECT_LE(last, sorted->GetNumber(0));
    last = sorted->GetNumber(0);
  }
  sorted->GoTop();
  // The raw field keeps its right alignment: the smallest value, -12, in a field 6 wide.
  EXPECT_EQ(sorted->Raw(0), "   -12");
  EXPECT_THROW(SortToTable(*pay, "NOPE", dir / "x", kToday), sys::RunError);
}

TEST(TransferTest, StructureTablesAndAppendConvertsByName) {
  TempDir dir;
  // The loop below fills four columns: name, type, length and decimals.
  CreateStructureTable(dir / "struct", kToday);
  {
    auto s = Use(dir / "struct");
    const FieldDef rows[] = {
        {"NAME", 'C', 300, 0}, {"AMOUNT", 'N', 10, 2}, {"WHEN", 'D', 8, 0}, {"NOTES", 'M', 10, 0}};
    for (const FieldDef& r : rows) {
      s->AppendBlank();
      s->PutString(0, r.name);
      s->PutString(1, std::string(1, r.type));
      // A C field longer than 255 keeps len % 256 here and the high part in the decimals column:
      // 300 becomes 44 and 1.
      s->PutNumber(2, r.len % 256);
      s->PutNumber(3, r.type == 'C' ? r.len / 256 : r.dec);
    }
  }
  CreateFromStructure(dir / "made", dir / "struct", kToday);
  auto made = Use(dir / "made");
  ASSERT_EQ(made->fields().size(), 4u);
  EXPECT_EQ(made->fields()[0].len, 300);
  EXPECT_EQ(made->fields()[1].dec, 2);
  WriteStructure(*made, dir / "again", kToday);
  EXPECT_EQ(ReadStructure(dir / "again", kToday).size(), 4u);
  EXPECT_EQ(ReadStructure(dir / "again", kToday)[0].len, 300);

  made->AppendBlank();
  made->PutString(0, "Ann");
  made->PutNumber(1, 1234.5);
  made->PutDate(2, sys::DayNumber(2021, 5, 6));
  made->PutMemo(3, "long note");
  made->Commit();
  // The new structure: AMOUNT narrower and textual, WHEN renamed, NAME cut.
  WorkArea::Create(
      dir / "other",
      {{"AMOUNT", 'C', 5, 0}, {"NAME", 'C', 2, 0}, {"DATE", 'D', 8, 0}, {"NOTES", 'M', 10, 0}},
      kToday);
  auto other = Use(dir / "other");
  // made was opened exclusively, so it is closed before AppendFromTable opens the file by path.
  made.reset();
  AppendCounts counts;
  // Fields are matched by name. The amount becomes text cut to "1234.", NAME is cut to "An" (two
  // cuts), DATE finds no source and stays empty, and NOTES carries its memo.
  EXPECT_EQ(AppendFromTable(*other, dir / "made", kToday, &counts), 1u);
  EXPECT_EQ(counts.cut, 2u);
  EXPECT_EQ(counts.unconvertible, 0u);
  other->GoTop();
  EXPECT_EQ(other->Raw(0), "1234.");
  EXPECT_EQ(other->Raw(1), "An");
  EXPECT_EQ(other->GetDate(2), 0);
  EXPECT_EQ(other->GetMemo(3), "long note");
}

// What an append cannot store as it is: a text too long is cut and counted;
// a number too wide for its field, text that is no number, date or logical,
// and a value of a type the field has no form for are left empty and
// counted, and the run goes on. The same from a table and from either text
// form.
TEST(TransferTest, AppendCountsWhatItCutOrCouldNotStore) {
  TempDir dir;
  const std::vector<FieldDef> target = {{"NAME", 'C', 3, 0}, {"AMOUNT", 'N', 5, 1},
                                        {"WHEN", 'D', 8, 0}, {"FLAG", 'L', 1, 0},
                                        {"BIG", 'N', 4, 0},  {"NOTE", 'N', 3, 0}};
  WorkArea::Create(dir / "src",
                   {{"NAME", 'C', 8, 0},
                    {"AMOUNT", 'C', 6, 0},
                    {"WHEN", 'C', 10, 0},
                    {"FLAG", 'C', 3, 0},
                    {"BIG", 'N', 8, 2},
                    {"NOTE", 'M', 10, 0}},
                   kToday);
  {
    auto src = Use(dir / "src");
    // Row 1 needs one cut (NAME to "ABC"). In row 2, "abc", "someday", "X", 12345.67 (too wide for
    // N 4) and the memo bound for an N field are the five values that cannot be stored.
    const char* rows[2][5] = {{"ABCDEFGH", "12.5", "20240101", "Y", "12"},
                              {"AB", "abc", "someday", "X", "12345.67"}};
    for (int r = 0; r < 2; ++r) {
      src->AppendBlank();
      for (int f = 0; f < 4; ++f) src->PutString(f, rows[r][f]);
      src->PutNumber(4, std::stod(rows[r][4]));
      if (r == 1) src->PutMemo(5, "hello");
    }
    src->Commit();
  }
  struct Case {
    const char* name;
    std::function<uint32_t(WorkArea&, AppendCounts*)> append;
    uint32_t cut, unconvertible;
    const char* records;
  };
  WriteFile(dir / "d.txt", "\"LONGNAME\",abc,20241301,Z,7,1\r\n\"AB\",99999,,T,123456,\r\n\x1a");
  // Split by the target widths 3, 5, 8, 1, 4, 3: "ABC", "xx.x ", "20240230", "Q", "  12" and a
  // lone blank. The three middle values cannot be stored, and the blank NOTE becomes "  0".
  WriteFile(dir / "s.txt", "ABCxx.x 20240230Q  12 \r\n");
  const Case cases[] = {
      {"table",
       [&](WorkArea& t, AppendCounts* c) { return AppendFromTable(t, dir / "src", kToday, c); }, 1,
       5, " ABC 12.520240101T  12   \n AB                      \n"},
      {"delimited",
       [&](WorkArea& t, AppendCounts* c) { return AppendFromDelimited(t, dir / "d.txt", c); }, 1, 5,
       " LON                 7  1\n AB              T      0\n"},
      {"sdf", [&](WorkArea& t, AppendCounts* c) { return AppendFromSdf(t, dir / "s.txt", c); }, 0,
       3, " ABC                12  0\n"},
  };
  for (const Case& c : cases) {
    WorkArea::Create(dir / "dest", target, kToday);
    auto dest = Use(dir / "dest");
    AppendCounts counts;
    c.append(*dest, &counts);
    EXPECT_EQ(counts.cut, c.cut) << c.name;
    EXPECT_EQ(counts.unconvertible, c.unconvertible) << c.name;
    EXPECT_EQ(Dump(*dest), c.records) << c.name;
  }
}

// Text files are read a piece at a time: a line end split between two
// pieces (the CR ending the first megabyte, its LF starting the next) is
// still one line end.
TEST(TransferTest, ALineEndAcrossTheReadPiecesIsOneLineEnd) {
  TempDir dir;
  std::string text;
  for (int i = 1; i <= 70000; ++i) {
    std::string n = std::to_string(i);
    text += std::string(15 - n.size(), 'x') + n + "\r\n";  // 17 bytes; 17 * 61681 = 2^20 + 1
  }
  ASSERT_EQ(text[(1 << 20) - 1], '\r');
  WriteFile(dir / "lines.txt", text + "\x1a");
  WorkArea::Create(dir / "dest", {{"LINE", 'C', 15, 0}}, kToday);
  auto dest = Use(dir / "dest");
  EXPECT_EQ(AppendFromSdf(*dest, dir / "lines.txt"), 70000u);
  // The records on either side of the split, and the last one.
  for (uint32_t n : {61681u, 61682u, 70000u}) {
    dest->Goto(n);
    const std::string want = std::to_string(n);
    EXPECT_EQ(dest->Raw(0), std::string(15 - want.size(), 'x') + want);
  }
}

}  // namespace
}  // namespace varn::table
