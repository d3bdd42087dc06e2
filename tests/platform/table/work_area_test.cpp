/*
 * Tests WorkArea against files on disk: the header Create writes and the field lists it rejects,
 * field values through close and reopen, and navigation flags. It also covers delete, recall, pack
 * and zap, record locks on a shared open, the header count under an append hold, numeric overflow
 * and damaged files. The last test checks that the independent python3 dbfread reader can read the
 * files. Tables live in a per-test TempDir and are opened through OpenArea, which also expects no
 * network flag. Fill appends named records and Walk lists them in order.
 */
#include "platform/table/work_area.h"

#include <gtest/gtest.h>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

const int32_t kToday = sys::DayNumber(2024, 3, 15);

// D, L and M are given width 0 here, which Create accepts although it rejects C of width 0; the
// memo field ends up 10 bytes wide, as the memo-pointer case below relies on.
std::vector<FieldDef> PeopleFields() {
  return {{"name", 'C', 10, 0},
          {"amount", 'N', 8, 2},
          {"joined", 'D', 0, 0},
          {"active", 'L', 0, 0},
          {"notes", 'M', 0, 0}};
}

std::unique_ptr<WorkArea> OpenArea(const std::string& path, bool exclusive = true) {
  OpenOptions o;
  o.exclusive = exclusive;
  bool net = false;
  auto area = WorkArea::Open(path, o, kToday, &net);
  // Local scratch files are never reported as networked.
  EXPECT_FALSE(net);
  return area;
}

// Appends records named by `names`; amount = position.
void Fill(WorkArea& area, const std::vector<std::string>& names) {
  for (size_t i = 0; i < names.size(); ++i) {
    area.AppendBlank();
    area.PutString(0, names[i]);
    area.PutNumber(1, static_cast<double>(i + 1));
  }
  // Commit at the end so the last appended record is in the file before callers read it.
  area.Commit();
}

// Names of records in the current order, "*" marking deleted ones.
std::string Walk(WorkArea& area) {
  std::string out;
  for (area.GoTop(); !area.Eof(); area.Skip()) {
    std::string n = area.GetString(0);
    // Trailing blanks are trimmed; for an all-blank name find_last_not_of gives npos, and npos + 1
    // wraps to 0, leaving it empty.
    n.erase(n.find_last_not_of(' ') + 1);
    out += (area.Deleted() ? "*" : "") + n + " ";
  }
  return out;
}

TEST(WorkAreaTest, CreateWritesExactHeaderAndEmptyFile) {
  TempDir dir;
  WorkArea::Create(dir / "people", PeopleFields(), kToday);
  std::string dbf = ReadFile(dir / "people.DBF");
  // Header and five field descriptors of 32 bytes each plus three more bytes: no record bytes yet.
  ASSERT_EQ(dbf.size(), 32u * 6 + 2 + 1);
  EXPECT_EQ(static_cast<unsigned char>(dbf[0]), 0x83);
  EXPECT_EQ(dbf[1], 124);  // 2024 - 1900
  EXPECT_EQ(dbf[2], 3);
  EXPECT_EQ(dbf[3], 15);
  // The lowercase name is stored upper-cased and zero-padded.
  EXPECT_EQ(dbf.substr(32, 5), std::string("NAME\0", 5));
  EXPECT_EQ(dbf[32 * 6], 0x0D);
  EXPECT_EQ(dbf.back(), 0x1A);
  std::string dbt = ReadFile(dir / "people.DBT");
  ASSERT_EQ(dbt.size(), 512u);
  EXPECT_EQ(dbt[0], 1);
}

TEST(WorkAreaTest, RejectsBadFieldLists) {
  TempDir dir;
  // In turn: no fields, a name starting with a digit, unknown type X, C of width 0, three decimals
  // in a width of 4, two names differing only in case, an 11-letter name.
  const std::vector<std::vector<FieldDef>> bad = {
      {},
      {{"1ABC", 'C', 5, 0}},
      {{"A", 'X', 5, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'N', 4, 3}},
      {{"A", 'C', 5, 0}, {"a", 'N', 5, 0}},
      {{"TOOLONGNAME", 'C', 5, 0}},
  };
  for (const auto& fields : bad) {
    EXPECT_THROW(WorkArea::Create(dir / "bad", fields, kToday), sys::RunError);
  }
}

TEST(WorkAreaTest, RecordsRoundTripThroughReopen) {
  TempDir dir;
  WorkArea::Create(dir / "people", PeopleFields(), kToday);
  {
    auto area = OpenArea(dir / "people");
    area->AppendBlank();
    // Cut to the 10-byte width: "Ann, \"Q\" t".
    area->PutString(0, "Ann, \"Q\" toolongname");
    // Rounded to two decimals and right-aligned in 8: "  -12.35".
    area->PutNumber(1, -12.345);
    area->PutDate(2, sys::DayNumber(2023, 7, 4));
    area->PutLogical(3, true);
    // 1500 bytes, more than one 512-byte memo block.
    area->PutMemo(4, std::string(1500, 'x'));
    // Left blank; destroying the area at the end of the block writes both records and the count.
    area->AppendBlank();
  }
  std::string dbf = ReadFile(dir / "people.DBF");
  EXPECT_EQ(dbf[4], 2);  // header count
  EXPECT_EQ(dbf.back(), 0x1A);
  auto area = OpenArea(dir / "people");
  EXPECT_EQ(area->RecCount(), 2u);
  EXPECT_EQ(area->GetString(0), "Ann, \"Q\" t");
  EXPECT_EQ(area->Raw(1), "  -12.35");
  EXPECT_EQ(area->GetDate(2), sys::DayNumber(2023, 7, 4));
  EXPECT_TRUE(area->GetLogical(3));
  EXPECT_EQ(area->GetMemo(4), std::string(1500, 'x'));
  area->Skip();
  EXPECT_EQ(area->Raw(1), "        ");  // a blank record stays blank
  EXPECT_EQ(area->GetDate(2), 0);
  EXPECT_FALSE(area->GetLogical(3));
  EXPECT_EQ(area->GetMemo(4), "");
}

TEST(WorkAreaTest, NavigationFlags) {
  TempDir dir;
  WorkArea::Create(dir / "t", PeopleFields(), kToday);
  auto area = OpenArea(dir / "t");
  EXPECT_TRUE(area->Eof());
  // An empty table is at both Eof and Bof, on record 1.
  EXPECT_TRUE(area->Bof());
  EXPECT_EQ(area->RecNo(), 1u);
  Fill(*area, {"a", "b", "c", "d"});
  area->GoTop();
  // Moving before the top sets Bof and stays on record 1.
  area->Skip(-1);
  EXPECT_TRUE(area->Bof());
  EXPECT_EQ(area->RecNo(), 1u);
  area->Skip(2);
  EXPECT_EQ(area->RecNo(), 3u);
  EXPECT_FALSE(area->Bof());
  // Skipping past the end stops on RecCount + 1 = 5 with Eof.
  area->Skip(5);
  EXPECT_TRUE(area->Eof());
  EXPECT_EQ(area->RecNo(), 5u);
  area->Skip(-1);
  EXPECT_EQ(area->RecNo(), 4u);
  area->Goto(9);
  EXPECT_TRUE(area->Eof());
  area->GoBottom();
  EXPECT_EQ(area->RecNo(), 4u);
  // Reaching record 1 from 4 does not set Bof; only trying to move before it does.
  area->Skip(-3);
  EXPECT_EQ(area->RecNo(), 1u);
  EXPECT_FALSE(area->Bof());
}

TEST(WorkAreaTest, DeleteRecallPackZap) {
  TempDir dir;
  WorkArea::Create(dir / "t", PeopleFields(), kToday);
  auto area = OpenArea(dir / "t");
  Fill(*area, {"a", "b", "c", "d", "e"});
  for (uint32_t n : {2u, 4u, 5u}) {
    area->Goto(n);
    area->Delete();
  }
  area->Goto(5);
  // Recalling 5 leaves only b and d marked.
  area->Recall();
  area->Goto(1);
  area->PutMemo(4, "memo of a");
  area->Goto(4);
  area->PutMemo(4, "memo of d");
  area->Goto(5);
  area->PutMemo(4, "memo of e");
  EXPECT_EQ(Walk(*area), "a *b c *d e ");
  // Pack removes b and d, renumbers e as 3, and its memo follows it.
  area->Pack();
  EXPECT_EQ(Walk(*area), "a c e ");
  EXPECT_EQ(area->RecCount(), 3u);
  area->Goto(3);
  EXPECT_EQ(area->GetMemo(4), "memo of e");
  area->Goto(1);
  EXPECT_EQ(area->GetMemo(4), "memo of a");
  // Only the memos of a and e remain; d's went with its record.
  EXPECT_EQ(ReadFile(dir / "t.DBT").size(), 512u * 2 + 11);  // dead memo gone
  area->Zap();
  EXPECT_EQ(area->RecCount(), 0u);
  EXPECT_TRUE(area->Eof());
  area.reset();
  // After Zap and close the DBF is back to the size Create wrote.
  EXPECT_EQ(ReadFile(dir / "t.DBF").size(), 32u * 6 + 2 + 1);
}

TEST(WorkAreaTest, SharedWriteNeedsLock) {
  TempDir dir;
  WorkArea::Create(dir / "t", PeopleFields(), kToday);
  auto area = OpenArea(dir / "t", false);
  // AppendBlank on a shared open locks the new record.
  area->AppendBlank();  // the new record is locked
  area->PutString(0, "x");
  area->Unlock();
  // Once unlocked, a write on a shared open throws.
  EXPECT_THROW(area->PutString(0, "y"), sys::RunError);
  ASSERT_TRUE(area->LockRecord());
  area->PutString(0, "y");
  area->Unlock();
  // GetString returns the field padded to its width of 10.
  EXPECT_EQ(area->GetString(0), "y         ");
}

// Appends under a held append byte leave the header's count to the end of
// the hold; a second station counts them by the length meanwhile, and the
// header is exact once the hold is released, with the table still open.
TEST(WorkAreaTest, HeldAppendsWriteTheCountWhenReleased) {
  TempDir dir;
  WorkArea::Create(dir / "t", PeopleFields(), kToday);
  auto area = OpenArea(dir / "t", false);
  auto other = OpenArea(dir / "t", false);
  // The count as the header states it: bytes 4 and 5, little-endian.
  const auto stated = [&] {
    const std::string bytes = ReadFile(dir / "t.DBF");
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[4]) |
                                 static_cast<unsigned char>(bytes[5]) << 8);
  };
  ASSERT_TRUE(area->LockFile());
  // The hold is taken while the file lock is held.
  area->HoldForAppend();
  Fill(*area, {"a", "b", "c"});
  EXPECT_EQ(other->RecCount(), 3u);
  area->Unlock();
  // Releasing the lock ends the hold and writes the count with area still open.
  EXPECT_EQ(stated(), 3u);
  Fill(*area, {"d"});  // no hold: the count at once
  EXPECT_EQ(stated(), 4u);
}

// A number too wide for its field is refused whole: no asterisks on disk.
TEST(WorkAreaTest, NumberTooWideRaisesOverflowAndWritesNothing) {
  TempDir dir;
  WorkArea::Create(dir / "t", PeopleFields(), kToday);
  auto area = OpenArea(dir / "t");
  Fill(*area, {"a"});
  // 99999.99 is 8 characters with the point, the most the field holds.
  area->PutNumber(1, 99999.99);  // the widest N 8.2 takes
  area->Commit();
  const std::string before = ReadFile(dir / "t.DBF");
  // Each needs more than 8 characters: 100000.00 and -10000.00 are 9.
  for (double bad : {100000.0, -10000.0, 1e300}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(area->NumberFits(1, bad));
    try {
      area->PutNumber(1, bad);
      ADD_FAILURE() << "no error";
    } catch (const sys::RunError& e) {
      EXPECT_EQ(e.kind(), sys::ErrorKind::kDatabase);
      EXPECT_EQ(e.description(), "field numeric overflow");
      EXPECT_EQ(e.operation(), "AMOUNT");
      // The subject is the full path with the .DBF extension Open added.
      EXPECT_EQ(e.subject(), dir / "t.DBF");
    }
    // Committing after the refusal leaves the file and the old value as they were.
    area->Commit();
    EXPECT_EQ(ReadFile(dir / "t.DBF"), before);
    EXPECT_DOUBLE_EQ(area->GetNumber(1), 99999.99);
  }
  // -9999.99 is exactly 8 characters, so it fits.
  EXPECT_TRUE(area->NumberFits(1, -9999.99));
}

TEST(WorkAreaTest, BadFilesRaiseNamedErrorsAndStayUnchanged) {
  TempDir dir;
  WorkArea::Create(dir / "t", PeopleFields(), kToday);
  {
    auto area = OpenArea(dir / "t");
    Fill(*area, {"a", "b"});
    area->PutMemo(4, "hello");
  }
  const std::string good = ReadFile(dir / "t.DBF");
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string count_past = good;
  // A count of 9 with only 2 records in the file.
  count_past[4] = 9;
  std::string bad_version = good;
  bad_version[0] = 0x42;
  std::string bad_type = good;
  // The type byte of the first field descriptor, at offset 11 within it.
  bad_type[32 + 11] = 'X';
  std::string bad_hdrlen = good;
  // Header length set to 0x7FFF, far beyond the file.
  bad_hdrlen[8] = static_cast<char>(0xFF);
  bad_hdrlen[9] = 0x7F;
  const Case cases[] = {{"truncated", good.substr(0, 20)},
                        {"count past end", count_past},
                        {"version", bad_version},
                        {"field type", bad_type},
                        {"header length", bad_hdrlen}};
  for (const Case& c : cases) {
    WriteFile(dir / "bad.DBF", c.bytes);
    // A good memo file beside each broken table, so only the DBF is at fault.
    WriteFile(dir / "bad.DBT", ReadFile(dir / "t.DBT"));
    try {
      OpenArea(dir / "bad");
      ADD_FAILURE() << c.what << ": no error";
    } catch (const sys::RunError& e) {
      EXPECT_EQ(e.kind(), sys::ErrorKind::kDatabase) << c.what;
      EXPECT_EQ(e.subject(), dir / "bad.DBF") << c.what;
    }
    // A failed open must not alter the file.
    EXPECT_EQ(ReadFile(dir / "bad.DBF"), c.bytes) << c.what;
  }
  // A memo pointer past the end of the memo file.
  std::string memo_past = good;
  // The 10 bytes before the trailing byte are the last record's memo pointer, rewritten
  // right-aligned.
  memo_past.replace(good.size() - 1 - 10, 10, "       999");
  WriteFile(dir / "bad.DBF", memo_past);
  // The open succeeds; the bad pointer shows only when the memo is read.
  auto area = OpenArea(dir / "bad");
  area->GoBottom();
  EXPECT_THROW(area->GetMemo(4), sys::RunError);
  // A missing table is an open error naming it.
  try {
    OpenArea(dir / "missing");
    ADD_FAILURE();
  } catch (const sys::RunError& e) {
    EXPECT_EQ(e.kind(), sys::ErrorKind::kOpen);
    // The operating system's error code from the failed open is kept.
    EXPECT_NE(e.os_error(), 0);
  }
}

TEST(WorkAreaTest, HeaderCountShortOfFileIsReconciledFromLength) {
  TempDir dir;
  WorkArea::Create(dir / "t", PeopleFields(), kToday);
  {
    auto area = OpenArea(dir / "t");
    Fill(*area, {"a", "b", "c"});
  }
  std::string dbf = ReadFile(dir / "t.DBF");
  dbf[4] = 1;      // a crash after writing records 2 and 3
  dbf.pop_back();  // and before the end byte
  WriteFile(dir / "t.DBF", dbf);
  auto area = OpenArea(dir / "t");
  // The count comes from the file length: three whole records, despite the header's 1 and the
  // missing end byte.
  EXPECT_EQ(area->RecCount(), 3u);
  EXPECT_EQ(Walk(*area), "a b c ");
}

}  // namespace
}  // namespace varn::table

namespace varn::table {
namespace {

// An independent reader (python3-dbfread) sees what we wrote, memo included.
TEST(WorkAreaInteropTest, IndependentReaderReadsOurFiles) {
  // Debian's interpreter carries the package; a private python3 on PATH may not.
  std::string python;
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    std::string probe = std::string(candidate) + " -c 'import dbfread' 2>/dev/null";
    // A zero exit status means the interpreter could import dbfread.
    if (std::system(probe.c_str()) == 0) {
      python = candidate;
      break;
    }
  }
  if (python.empty()) GTEST_SKIP() << "python3-dbfread not installed";
  TempDir dir;
  WorkArea::Create(dir / "people", PeopleFields(), kToday);
  {
    auto area = OpenArea(dir / "people");
    area->AppendBlank();
    area->PutString(0, "Ann");
    area->PutNumber(1, -12.5);
    area->PutDate(2, sys::DayNumber(2023, 7, 4));
    area->PutLogical(3, true);
    area->PutMemo(4, std::string(600, 'm') + "\r\nend");
    // The second text replaces the first, and the reader must see only it.
    area->PutMemo(4, "second version");
    area->AppendBlank();
    area->PutString(0, "Bob");
    // Bob is deleted, so dbfread lists him among t.deleted with his blank fields.
    area->Delete();
  }
  const std::string script =
      "import dbfread,sys\n"
      "t=dbfread.DBF(sys.argv[1],load=True)\n"
      "print(len(t.records),len(t.deleted),[f.name for f in t.fields])\n"
      "r=t.records[0]\n"
      "print(r['NAME'],r['AMOUNT'],r['JOINED'],r['ACTIVE'],r['NOTES'])\n"
      "d=t.deleted[0]\n"
      "print(d['NAME'],d['AMOUNT'],d['JOINED'],d['ACTIVE'],repr(d['NOTES']))\n";
  testing::WriteFile(dir / "read.py", script);
  std::string cmd = python + " " + (dir / "read.py") + " " + (dir / "people.DBF") + " > " +
                    (dir / "out.txt") + " 2>&1";
  // A non-zero exit prints the reader's output, errors included.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFile(dir / "out.txt");
  // One live and one deleted record; Bob's blank number, date, logical and memo read as None.
  EXPECT_EQ(ReadFile(dir / "out.txt"),
            "1 1 ['NAME', 'AMOUNT', 'JOINED', 'ACTIVE', 'NOTES']\n"
            "Ann -12.5 2023-07-04 True second version\n"
            "Bob None None None None\n");
}

}  // namespace
}  // namespace varn::table
