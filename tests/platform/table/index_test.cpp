// Indexes, relations and conditions through the work areas of a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/table/ntx/key_encoding.h"
#include "platform/table/work_areas.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::Fixture;
using testing::ReadFile;
using testing::TempDir;

// The fixed day the session clock reports and that each table is created with.
const int32_t kToday = sys::DayNumber(2024, 3, 15);

// Fixture for one session: a scratch directory, a fixed clock and a set of work areas whose
// expression context reads variables from vars_.
class IndexTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so clock_ and context_ already exist when areas_ is
  // given them; the variable store is attached afterwards.
  IndexTest() : clock_(kToday, 0), areas_(clock_, context_) { context_.variables = &vars_; }

  OpenOptions Exclusive() {
    OpenOptions o;
    o.exclusive = true;
    return o;
  }

  // A table with a record per row: NAME, AMT N(8,2), WHEN D, OK L.
  void MakeTable(const std::vector<std::tuple<std::string, double, int32_t, bool, bool>>& rows) {
    // Creates t.DBF and fills it in the current area, opened exclusively; each tuple is name,
    // amount, date, logical, and a flag that marks the record deleted, and a date of 0 is the
    // empty date.
    WorkArea::Create(
        dir_ / "t",
        {{"NAME", 'C', 10, 0}, {"AMT", 'N', 8, 2}, {"WHEN", 'D', 8, 0}, {"OK", 'L', 1, 0}}, kToday);
    ASSERT_TRUE(areas_.Use(dir_ / "t", Exclusive()));
    WorkArea& t = areas_.Current();
    for (const auto& [name, amt, when, ok, deleted] : rows) {
      t.AppendBlank();
      t.PutString(0, name);
      t.PutNumber(1, amt);
      t.PutDate(2, when);
      t.PutLogical(3, ok);
      if (deleted) t.Delete();
    }
    // Writes out the last appended record, which no later move has written.
    t.Commit();
  }

  // Record numbers in the controlling order.
  std::vector<uint32_t> Walk() {
    // Deleted records are not skipped: the first test's model includes the deleted records 2 and
    // 5, and Walk must match it.
    std::vector<uint32_t> out;
    WorkArea& t = areas_.Current();
    for (t.GoTop(); !t.Eof(); t.Skip()) out.push_back(t.RecNo());
    return out;
  }
  std::vector<uint32_t> WalkBack() {
    std::vector<uint32_t> out;
    WorkArea& t = areas_.Current();
    // Inserting at the front keeps the result in forward order, so it compares directly with Walk
    // and Model.
    for (t.GoBottom(); !t.Bof(); t.Skip(-1)) out.insert(out.begin(), t.RecNo());
    return out;
  }

  // The order a correct index gives: key bytes, then record number.
  std::vector<uint32_t> Model(const std::function<std::string()>& key) {
    // Visits every record by number, deleted ones too, and sorts (key, record) pairs, so equal
    // keys fall back to record order: three "Bob" rows at records 2, 4 and 7 come out as 2, 4, 7.
    // The record pointer is left on the last record.
    std::vector<std::pair<std::string, uint32_t>> entries;
    WorkArea& t = areas_.Current();
    const uint32_t count = t.RecCount();
    for (uint32_t n = 1; n <= count; ++n) {
      t.Goto(n);
      entries.emplace_back(key(), n);
    }
    std::sort(entries.begin(), entries.end());
    std::vector<uint32_t> out;
    for (auto& e : entries) out.push_back(e.second);
    return out;
  }

  TempDir dir_;
  sys::FixedClock clock_;
  expr::VariableStore vars_;
  expr::Context context_;
  WorkAreas areas_;
};

// Two non-empty dates; kD2 is the earlier, so it sorts before kD1 in the WHEN order.
const int32_t kD1 = sys::DayNumber(2020, 1, 2), kD2 = sys::DayNumber(1999, 12, 31);

TEST_F(IndexTest, KeysOfEveryTypeSortWithDuplicatesAndDeletedRecords) {
  // Duplicate names and amounts, an empty name, empty dates, negative amounts, and records 2 and 5
  // deleted all have to land in model order.
  MakeTable({{"carol", 5, kD1, true, false},
             {"Bob", -12.5, 0, false, true},
             {"alice", 1234.56, kD2, true, false},
             {"Bob", -0.25, kD1, false, false},
             {"", 0, kD2, true, true},
             {"carol", 5, 0, false, false},
             {"Bob", 99999.99, kD1, true, false}});
  WorkArea& t = areas_.Current();
  // Each key expression with the function that rebuilds its key bytes from the current record;
  // "amt" is in lower case and IndexKey still reports it as written, and the product AMT*2 is
  // modelled with width 11 and 2 decimals.
  const struct {
    const char* key;
    std::function<std::string()> model;
  } cases[] = {
      {"NAME", [&] { return t.GetString(0); }},
      {"amt", [&] { return ntx::NumericKey(t.GetNumber(1), 8, 2); }},
      {"WHEN", [&] { return std::string(t.Raw(2)); }},
      {"OK", [&] { return std::string(t.Raw(3)); }},
      {"UPPER(NAME)+DTOS(WHEN)",
       [&] { return UpperAscii(t.GetString(0)) + std::string(t.Raw(2)); }},
      {"AMT*2", [&] { return ntx::NumericKey(t.GetNumber(1) * 2, 11, 2); }},
  };
  std::vector<std::string> files, keys;
  // Index k<i> holds case i, so once the files are opened in this order, order i + 1 uses it.
  for (size_t i = 0; i < std::size(cases); ++i) {
    files.push_back(dir_ / ("k" + std::to_string(i)));
    keys.push_back(cases[i].key);
  }
  int progress_calls = 0;
  // Seven calls for six indexes built together means the callback runs once per record, each time
  // with the record count.
  areas_.BuildIndexes(files, keys, [&](uint32_t, uint32_t count) {
    ++progress_calls;
    EXPECT_EQ(count, 7u);
  });
  EXPECT_EQ(progress_calls, 7);
  areas_.OpenIndexes(files);
  for (size_t i = 0; i < std::size(cases); ++i) {
    t.SetOrder(static_cast<int>(i) + 1);
    EXPECT_EQ(t.IndexKey(), cases[i].key);
    std::vector<uint32_t> want = Model(cases[i].model);
    EXPECT_EQ(Walk(), want) << cases[i].key;
    // Walking backward from the bottom must give the same sequence, duplicates included.
    EXPECT_EQ(WalkBack(), want) << cases[i].key;
    // The key text is stored as given from byte 22.
    EXPECT_EQ(ReadFile(files[i] + ".NTX").substr(22, keys[i].size() + 1), keys[i] + '\0');
  }
  // Order 0 is record-number order, deleted records still shown.
  t.SetOrder(0);
  EXPECT_EQ(Walk(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(IndexTest, SeekPrefixSoftAndNotFound) {
  MakeTable({{"Smith", 10, kD1, true, false},
             {"Smithers", 20, kD2, true, false},
             {"Jones", -5, 0, true, false},
             {"Smith", 30, kD1, true, false}});
  areas_.BuildIndexes({dir_ / "n", dir_ / "a", dir_ / "d"}, {"NAME", "AMT", "WHEN"});
  areas_.OpenIndexes({dir_ / "n", dir_ / "a", dir_ / "d"});
  WorkArea& t = areas_.Current();
  struct Case {
    const char* value;
    bool soft;
    bool found;
    // With four records, 5 is one past the last, where a failed seek leaves the pointer at end of
    // file.
    uint32_t recno;  // 5 = end of file
  };
  // Hard seeks match the text as a prefix of the key: "Smi" and "Smith " find record 1, the first
  // of the two Smiths, while "Smith  X" matches no key. The empty text finds the first key, Jones
  // at record 3, and text past the key's ten characters is ignored, so "Jones     Extra" also
  // finds it. A soft miss stops on the next greater key: "K" lands on Smith, "Zed" falls past the
  // end.
  const Case cases[] = {
      {"Smith", false, true, 1},     {"Smi", false, true, 1},
      {"Smithe", false, true, 2},    {"Smith ", false, true, 1},
      {"Smith  X", false, false, 5}, {"Zed", false, false, 5},
      {"Zed", true, false, 5},       {"K", true, false, 1},
      {"", false, true, 3},          {"Jones     Extra", false, true, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.Seek(c.value, c.soft), c.found) << c.value;
    EXPECT_EQ(t.RecNo(), c.recno) << c.value;
    EXPECT_EQ(t.Eof(), c.recno == 5) << c.value;
  }
  // Order 2 is AMT: keys 10, 20, -5 and 30 at records 1 to 4.
  t.SetOrder(2);
  EXPECT_TRUE(t.SeekNumber(-5));
  EXPECT_EQ(t.RecNo(), 3u);
  EXPECT_TRUE(t.SeekNumber(19.999));  // rounds to the key's decimals
  EXPECT_EQ(t.RecNo(), 2u);
  EXPECT_FALSE(t.SeekNumber(2));  // numbers match whole
  EXPECT_TRUE(t.Eof());
  // A soft miss stops on the next greater key: 15 lands on 20 at record 2.
  EXPECT_FALSE(t.SeekNumber(15, true));
  EXPECT_EQ(t.RecNo(), 2u);
  // Order 3 is WHEN; the empty date 0 is a key like any other and finds Jones at record 3.
  t.SetOrder(3);
  EXPECT_TRUE(t.SeekDate(kD2));
  EXPECT_EQ(t.RecNo(), 2u);
  EXPECT_TRUE(t.SeekDate(0));
  EXPECT_EQ(t.RecNo(), 3u);
}

TEST_F(IndexTest, OpenIndexesFollowReplaceAppendDeleteAndPack) {
  MakeTable({{"m", 1, kD1, true, false}, {"c", 2, kD1, true, false}, {"x", 3, kD1, true, false}});
  // Index n is by name and a by descending amount through the key -AMT.
  areas_.BuildIndexes({dir_ / "n", dir_ / "a"}, {"NAME", "-AMT"});
  areas_.OpenIndexes({dir_ / "n", dir_ / "a"});
  WorkArea& t = areas_.Current();
  // The area open at the time: after the reopen below `t` is gone.
  auto check = [&](const char* when) {
    WorkArea& now = areas_.Current();
    for (int order : {1, 2}) {
      now.SetOrder(order);
      // The descending order is modelled by the numeric key of the negated amount.
      auto want = Model(
          [&] { return order == 1 ? now.GetString(0) : ntx::NumericKey(-now.GetNumber(1), 8, 2); });
      EXPECT_EQ(Walk(), want) << when << " order " << order;
    }
  };
  t.Goto(2);
  t.PutString(0, "z");  // moves to the end of the name order
  // The new amount 50 moves record 2 to the front of the descending order.
  t.PutNumber(1, 50);
  t.Goto(1);  // leaving the record writes it
  check("after replace");
  // Each appended record's amount is its letter's character code, so "a", "q" and "b" get 97, 113
  // and 98.
  for (const char* n : {"a", "q", "b"}) {
    t.AppendBlank();
    t.PutString(0, n);
    t.PutNumber(1, n[0]);
  }
  t.Commit();
  check("after append");
  // Deleted records keep their place in both orders until the pack, so the check after delete
  // still expects all six.
  t.Goto(1);
  t.Delete();
  t.Goto(4);
  t.Delete();
  t.Commit();
  check("after delete");
  // Pack drops records 1 and 4 and renumbers the rest; the open indexes must follow, six records
  // becoming four.
  t.Pack();
  EXPECT_EQ(t.RecCount(), 4u);
  check("after pack");
  // The files themselves hold the same after reopening.
  areas_.Close();
  ASSERT_TRUE(areas_.Use(dir_ / "t", Exclusive()));
  areas_.OpenIndexes({dir_ / "n", dir_ / "a"});
  check("after reopen");
  // Zap removes every record, and the open index then gives an empty walk.
  areas_.Current().Zap();
  EXPECT_TRUE(Walk().empty());
}

TEST_F(IndexTest, SharedStationsSeeEachOthersIndexChanges) {
  MakeTable({{"b", 1, kD1, true, false}});
  areas_.BuildIndexes({dir_ / "n"}, {"NAME"});
  areas_.Close();
  OpenOptions shared;
  // Two areas of one session stand for two stations sharing the table and its index.
  areas_.Select(1);
  ASSERT_TRUE(areas_.Use(dir_ / "t", shared));
  areas_.OpenIndexes({dir_ / "n"});
  areas_.Select(2);
  ASSERT_TRUE(areas_.Use(dir_ / "t", shared, "OTHER"));
  areas_.OpenIndexes({dir_ / "n"});
  WorkArea& other = areas_.Current();
  // The appending station locks the file first; after Unlock the first area sees the new record
  // and its key.
  ASSERT_TRUE(other.LockFile());
  other.AppendBlank();
  other.PutString(0, "a");
  other.Unlock();
  areas_.Select(1);
  // In area 1 the new "a" at record 2 now comes before "b" at record 1.
  EXPECT_EQ(Walk(), (std::vector<uint32_t>{2, 1}));
  EXPECT_TRUE(areas_.Current().Seek("a"));
  EXPECT_EQ(areas_.Current().RecNo(), 2u);
}

TEST_F(IndexTest, RelationFilterAndLocate) {
  WorkArea::Create(dir_ / "notes", {{"MEMBER", 'C', 6, 0}, {"TEXT", 'C', 10, 0}}, kToday);
  areas_.Select(2);
  ASSERT_TRUE(areas_.Use(dir_ / "notes", Exclusive()));
  for (auto [m, text] : {std::pair{"B", "b first"}, {"A", "a note"}, {"B", "b second"}}) {
    areas_.Current().AppendBlank();
    areas_.Current().PutString(0, m);
    areas_.Current().PutString(1, text);
  }
  areas_.Index(dir_ / "notes", "MEMBER");
  areas_.Select(1);
  MakeTable({{"A", 1, kD1, true, false}, {"B", 2, kD1, false, false}, {"C", 3, kD1, true, false}});
  // Area 2 is indexed on MEMBER; the relation on NAME moves it to the first matching note whenever
  // area 1's record changes.
  areas_.SetRelation(2, "NAME");
  WorkArea& t = areas_.Current();
  WorkArea& notes = *areas_.Area(2);
  auto expect_note = [&](uint32_t member, const char* text) {
    t.Goto(member);
    if (text == nullptr) {
      EXPECT_TRUE(notes.Eof()) << member;
    } else {
      // GetString returns the field padded with spaces to its width of 10.
      EXPECT_EQ(notes.GetString(1), std::string(text) + std::string(10 - strlen(text), ' '));
    }
  };
  expect_note(1, "a note");
  expect_note(2, "b first");  // the first of equal keys
  expect_note(3, nullptr);    // no notes: the child is at end of file
  // alias->FIELD reads the child through the relation.
  t.Goto(2);
  // B is the letter of area 2 and notes its alias, so both names read the same child record.
  EXPECT_EQ(areas_.Compile("TRIM(B->TEXT)+'/'+TRIM(notes->TEXT)").Evaluate().text(),
            "b first/b first");

  // The filter OK hides record 2, whose logical is false.
  areas_.SetFilter("OK");
  EXPECT_EQ(Walk(), (std::vector<uint32_t>{1, 3}));
  areas_.SetFilter("");
  // Locate starts from the top and stops at the first record with AMT > 1; Continue goes on from
  // there, and running out leaves the pointer at end of file.
  EXPECT_TRUE(areas_.Locate("AMT > 1"));
  EXPECT_EQ(t.RecNo(), 2u);
  EXPECT_TRUE(areas_.Continue());
  EXPECT_EQ(t.RecNo(), 3u);
  EXPECT_FALSE(areas_.Continue());
  EXPECT_TRUE(t.Eof());
  // Locate honours the filter: record 2, named B, is hidden, so the search goes on to record 3.
  areas_.SetFilter("NAME <> 'B'");
  EXPECT_TRUE(areas_.Locate("AMT > 1"));
  EXPECT_EQ(t.RecNo(), 3u);
}

TEST_F(IndexTest, WorkAreasSelectByNumberLetterAndAlias) {
  MakeTable({{"A", 1, kD1, true, false}});
  // Areas are found by alias, by letter (A is 1, J is 10) or by number; an unknown name gives 0.
  EXPECT_EQ(areas_.AreaOf("T"), 1);
  EXPECT_EQ(areas_.AreaOf("a"), 1);
  EXPECT_EQ(areas_.AreaOf("J"), 10);
  EXPECT_EQ(areas_.AreaOf("12"), 12);
  EXPECT_EQ(areas_.AreaOf("nope"), 0);
  areas_.Select(12);
  EXPECT_EQ(areas_.Area(), nullptr);
  // Area 12 holds nothing, so Current throws.
  EXPECT_THROW(areas_.Current(), sys::RunError);
  EXPECT_FALSE(areas_.Use(dir_ / "t", OpenOptions{}, "OTHER"));  // area 1 holds it exclusively
  EXPECT_TRUE(areas_.net_error());
  areas_.Select(1);
  ASSERT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}));
  areas_.Select(12);
  ASSERT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}, "OTHER"));  // a second, shared open
  EXPECT_FALSE(areas_.net_error());
  EXPECT_EQ(areas_.AreaOf("other"), 12);
  EXPECT_TRUE(areas_.Select("t"));
  EXPECT_EQ(areas_.selected(), 1);
  // The compiled expression names OTHER; once area 12 is closed, evaluating it throws.
  auto stale = areas_.Compile("OTHER->NAME");
  areas_.Close(12);
  EXPECT_THROW(stale.Evaluate(), sys::RunError);
  areas_.Close(1);
  // Opening in an area closes what it held.
  ASSERT_TRUE(areas_.Use(dir_ / "t", Exclusive(), "AGAIN"));
  // Area 1 now answers to the alias AGAIN, so T no longer finds it.
  EXPECT_EQ(areas_.AreaOf("T"), 0);
  areas_.CloseAll();
  EXPECT_EQ(areas_.Area(1), nullptr);
}

// Files made by another xBase tool: the table, its six indexes and seeks.
TEST_F(IndexTest, ReferenceFilesOpenSeekAndRead) {
  OpenOptions o;
  o.read_only = true;
  ASSERT_TRUE(areas_.Use(Fixture("MEMBERS.DBF"), o));
  const std::vector<std::string> names = {"MEMBER",   "MEMBNAME", "MEMBFRST",
                                          "MEMBPHON", "MEMBZIP",  "MEMBGRP"};
  std::vector<std::string> files;
  for (const auto& n : names) files.push_back(Fixture(n + ".NTX"));
  areas_.OpenIndexes(files);
  WorkArea& t = areas_.Current();
  EXPECT_EQ(t.RecCount(), 200u);
  // IndexKey(n) gives order n's key text as stored in its file.
  EXPECT_EQ(t.IndexKey(4), "RIGHT(space(4)+RTRIM(PHONE1),4)");
  // Rebuilds RIGHT(space(4)+RTRIM(PHONE1),4) from field 8: trailing spaces go, four spaces go in
  // front, and the last four characters stay, so a two-character phone gives two spaces then those
  // two.
  auto phone_key = [&] {
    std::string p = t.GetString(8);
    p.erase(p.find_last_not_of(' ') + 1);
    p = "    " + p;
    return p.substr(p.size() - 4);
  };
  // The field each order's key is built from, with -1 for the phone expression.
  const int fields[] = {0, 1, 2, -1, 7, 16};
  for (int order = 1; order <= 6; ++order) {
    t.SetOrder(order);
    int f = fields[order - 1];
    EXPECT_EQ(Walk(), Model([&] { return f < 0 ? phone_key() : t.GetString(f); })) << order;
  }
  // Our own build of the phone key gives the same order as theirs.
  OpenOptions mine = Exclusive();
  // The table is copied into the scratch directory so it can be opened exclusively and indexed
  // there.
  testing::CopyFixtures(dir_, {"MEMBERS.DBF"});
  areas_.Select(2);
  ASSERT_TRUE(areas_.Use(dir_ / "MEMBERS.DBF", mine, "COPY"));
  areas_.Index(dir_ / "phone", "RIGHT(space(4)+RTRIM(PHONE1),4)");
  std::vector<uint32_t> ours = Walk();
  areas_.Select(1);
  t.SetOrder(4);
  EXPECT_EQ(Walk(), ours);

  t.SetOrder(2);
  // A name seek and a prefix of it land on the same first Anderson.
  EXPECT_TRUE(t.Seek("Anderson"));
  EXPECT_EQ(t.RecNo(), 42u);
  EXPECT_TRUE(t.Seek("And"));
  EXPECT_EQ(t.RecNo(), 42u);
  EXPECT_FALSE(t.Seek("Zz"));
  EXPECT_TRUE(t.Eof());
  t.SetOrder(1);
  EXPECT_TRUE(t.Seek("M0048271"));
  EXPECT_EQ(t.RecNo(), 1u);
  EXPECT_EQ(t.GetString(1).substr(0, 9), "Kvhcwopil");
  EXPECT_EQ(t.GetNumber(13), -421.87);
  EXPECT_EQ(t.GetDate(10), sys::DayNumber(1983, 9, 9));
  EXPECT_TRUE(t.GetLogical(23));

  areas_.Select(3);
  ASSERT_TRUE(areas_.Use(Fixture("PAYMENTS.DBF"), o));
  areas_.OpenIndexes({Fixture("PAYMENTS.NTX"), Fixture("PAYMEMB.NTX")});
  WorkArea& pay = areas_.Current();
  // Amount keys in the payments index are modelled with width 6 and no decimals.
  EXPECT_TRUE(pay.SeekNumber(-12));
  EXPECT_EQ(pay.RecNo(), 50u);
  EXPECT_TRUE(pay.SeekNumber(0));
  EXPECT_EQ(pay.RecNo(), 49u);
  EXPECT_EQ(Walk(), Model([&] { return ntx::NumericKey(pay.GetNumber(0), 6, 0); }));

  areas_.Select(4);
  ASSERT_TRUE(areas_.Use(Fixture("MEMBMEMO.DBF"), o));
  areas_.OpenIndexes({Fixture("MEMBMEMO.NTX")});
  WorkArea& memo = areas_.Current();
  memo.GoTop();
  EXPECT_FALSE(memo.GetMemo(1).empty());
}

// Bytes of one entry of the single-page index written for a few records: the
// root is a leaf at 1024, its offset table at 1026, each slot holding child
// (4 bytes), record number (4) and the key.
size_t EntryOffset(const std::string& ntx, int i) {
  // Reads entry i's little-endian 16-bit offset from the table after the page's first two bytes
  // and adds the page start: bytes 0x20 and 0x01 would give 1024 + 288.
  const size_t page = 1024;
  const auto* b = reinterpret_cast<const unsigned char*>(ntx.data());
  return page + (b[page + 2 + 2 * i] | b[page + 3 + 2 * i] << 8);
}

// Each step of a walk moves on in the index's own order, whatever the
// records say now: a key left behind by a change cut short is passed, and
// the walk ends in both directions and in both kinds of use.
TEST_F(IndexTest, WalkPassesAStaleKeyAndEnds) {
  // Five records named a to e, so the name order equals record order.
  MakeTable({{"a", 1, kD1, true, false},
             {"b", 2, kD1, true, false},
             {"c", 3, kD1, true, false},
             {"d", 4, kD1, true, false},
             {"e", 5, kD1, true, false}});
  areas_.BuildIndexes({dir_ / "n"}, {"NAME"});
  areas_.Close();
  // Record 4 becomes "a0" in the table only, as a crash between the record
  // and the index write leaves it: seeking its key would land behind "d".
  std::string dbf = ReadFile(dir_ / "t.DBF");
  // The header is 32 * 5 + 2 = 162 bytes for four fields and each record 1 + 10 + 8 + 8 + 1 = 28;
  // skipping three records and the deletion flag lands on record 4's NAME.
  const size_t rec4 = 32 * 5 + 2 + 3 * 28 + 1;
  dbf.replace(rec4, 2, "a0");
  testing::WriteFile(dir_ / "t.DBF", dbf);
  // The same walks must hold whether the table is open exclusively or shared.
  for (bool exclusive : {true, false}) {
    OpenOptions o;
    o.exclusive = exclusive;
    ASSERT_TRUE(areas_.Use(dir_ / "t", o));
    areas_.OpenIndexes({dir_ / "n"});
    const std::vector<uint32_t> index_order{1, 2, 3, 4, 5};
    std::vector<uint32_t> forward, back;
    WorkArea& t = areas_.Current();
    // The cap of 20 steps stops a walk that would never end, so it shows up as a mismatch rather
    // than a hang.
    for (t.GoTop(); !t.Eof() && forward.size() < 20; t.Skip()) forward.push_back(t.RecNo());
    for (t.GoBottom(); !t.Bof() && back.size() < 20; t.Skip(-1))
      back.insert(back.begin(), t.RecNo());
    EXPECT_EQ(forward, index_order) << "exclusive " << exclusive;
    EXPECT_EQ(back, index_order) << "exclusive " << exclusive;
    areas_.Close();
  }
}

// Damage that would cut a walk short or send it round for ever gives the
// named error instead.
TEST_F(IndexTest, OutOfOrderEntryOrRecordPastTheEndIsNamedCorruption) {
  struct Case {
    const char* what;
    int entry;
    size_t at;  // within the slot: 4 record number, 8 key
    std::string bytes;
  };
  // Key "z" at entry 0 sorts after the keys that follow it; the other cases give an entry record
  // number 0 or one beyond the table's three records.
  const Case cases[] = {
      {"key out of order", 0, 8, "z"},
      {"record past the end", 2, 4, std::string("\x63\0\0\0", 4)},
      {"record number 0", 1, 4, std::string(4, '\0')},
  };
  MakeTable({{"a", 1, kD1, true, false}, {"b", 2, kD1, true, false}, {"c", 3, kD1, true, false}});
  areas_.BuildIndexes({dir_ / "n"}, {"NAME"});
  areas_.Close();
  // Every case starts from the undamaged index.
  const std::string sound = ReadFile(dir_ / "n.NTX");
  for (const Case& c : cases) {
    std::string ntx = sound;
    ntx.replace(EntryOffset(ntx, c.entry) + c.at, c.bytes.size(), c.bytes);
    testing::WriteFile(dir_ / "n.NTX", ntx);
    ASSERT_TRUE(areas_.Use(dir_ / "t", OpenOptions{}));
    areas_.OpenIndexes({dir_ / "n"});
    try {
      Walk();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const sys::RunError& e) {
      EXPECT_EQ(e.description(), "index file corrupted") << c.what;
      EXPECT_NE(e.subject().find("n.NTX"), std::string::npos) << c.what << ": " << e.subject();
    }
    areas_.Close();
    // The error must leave the damaged index byte for byte as written.
    EXPECT_EQ(ReadFile(dir_ / "n.NTX"), ntx) << c.what;
  }
}

}  // namespace
}  // namespace varn::table
