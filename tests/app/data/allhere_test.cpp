/*
 * Tests ALLHERE, the start-up step that creates missing data files with their sample records,
 * writes the side settings files, and builds or rebuilds index groups. Files lists a directory and
 * IndexTimes records each index file's modification time. Rebuilt compares two such snapshots to
 * name the groups whose files changed. NextRun starts a new session on a fixed clock, so each
 * rebuild stamps a distinct time. Later tests cover a data directory elsewhere, a shared
 * installation directory, and groups left alone because their tables are open or held exclusively
 * at another station.
 */
#include "app/data/allhere.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/settings.h"
#include "app/data/data_test_util.h"
#include "app/data/open.h"
#include "app/data/table_layouts.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/table/work_area.h"

namespace varn::app::testing {
namespace {

class AllHereTest : public AppTest {
 protected:
  int32_t Today() const { return sys::DayNumber(kYear, kMonth, kDay); }

  // Lists file names in a subdirectory of the test directory. rfind at position 0 is a prefix
  // test, so printer port output files starting with LPT are left out.
  std::set<std::string> Files(const std::string& sub = "") {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Path(sub))) {
      std::string n = e.path().filename().string();
      if (n.rfind("LPT", 0) != 0) names.insert(n);
    }
    return names;
  }

  // The time of day the next build stamps: rebuilt files get a new time.
  void NextRun(int32_t today, double seconds) {
    NewSession(today);
    clock_->Set(today, seconds);
  }

  // The dir prefix is joined without a separator, so a subdirectory must be passed with its
  // trailing slash, e.g. "DATA/".
  std::map<std::string, int64_t> IndexTimes(const std::string& dir = "") {
    std::map<std::string, int64_t> times;
    for (const IndexGroup& g : IndexGroups()) {
      for (const IndexFile& f : g.files) times[f.file] = MTimeNs(dir + f.file);
    }
    return times;
  }

  // Groups whose first index file changed between two snapshots.
  static std::set<std::string> Rebuilt(const std::map<std::string, int64_t>& before,
                                       const std::map<std::string, int64_t>& after) {
    // A group is listed if any of its files changed. Both snapshots come from IndexGroups, so at()
    // always finds each file.
    std::set<std::string> groups;
    for (const IndexGroup& g : IndexGroups()) {
      for (const IndexFile& f : g.files) {
        if (before.at(f.file) != after.at(f.file)) groups.insert(g.table);
      }
    }
    return groups;
  }

  void SetStartupSetting(const std::string& name, bool value) {
    s().SetFlag(name, value);
    // All D_* variables go to the start-up file, which the next session reads.
    SaveVars(s(), kStartupSettingsFile, "D_*");
  }
};

TEST_F(AllHereTest, FirstRunCreatesTheFilesWithTheirSampleRecords) {
  ALLHERE(s());
  EXPECT_EQ(Files(),
            (std::set<std::string>{
                "VARNMEM.CFG",  "dates.cfg",    "invoice.cfg",  "numlines.cfg", "MINVOICE.DBF",
                "PAYMENTS.DBF", "MEMBERS.DBF",  "MEMBMEMO.DBF", "MEMBMEMO.DBT", "PDRIVER.CFG",
                "PDRIVER.DBF",  "varnhelp.dbf", "varnhelp.dbt", "MEMBERS.BAT",  "MEMBERS.NTX",
                "MEMBNAME.NTX", "MEMB1ST.NTX",  "MEMBPHON.NTX", "MEMBZIP.NTX",  "MEMBGRP.NTX",
                "MEMBMEMO.NTX", "PAYMENTS.NTX", "PAYMEMB.NTX",  "MINVOICE.NTX", "MINVMEMB.NTX"}));
  // A first run queues the configuration menu.
  EXPECT_EQ(s().con().keyboard().pending(), 1u);
  // The queued choice is '3'.
  EXPECT_EQ(s().con().Inkey(), '3');
  // Row 24 keeps the last progress message, so the invoice group is built last.
  EXPECT_EQ(Row(24), "Making/Reindexing the Invoice (MINVOICE.DBF) Indexes");

  struct Want {
    const char* table;
    uint32_t records;
    const char* field;
    std::string value;  // as stored
  };
  const int32_t today = Today();
  // Converts a day number to the date text as stored in the table.
  auto d = [](int32_t jdn) { return sys::ToDtos(jdn); };
  // Values are compared as stored, padded to their field widths. Dates are relative to today: 730
  // days before, 30 before and 30 after.
  const std::vector<Want> wants = {
      {"MEMBERS", 1, "MEMBER", "TW-5555     "},
      {"MEMBERS", 1, "FIRSTNAME", "BLOCKHEAD      "},
      {"MEMBERS", 1, "PHONE1", "(800) 555-5555"},
      {"MEMBERS", 1, "DATE", d(today - 730)},
      {"MEMBERS", 1, "LASTDATE", d(today - 30)},
      {"MEMBERS", 1, "NEXTDATE", d(today + 30)},
      {"MEMBERS", 1, "BALANCE", "    120.00"},
      {"MEMBERS", 1, "ACTIVE", "T"},
      {"MEMBERS", 1, "GROUP", "GROUP A "},
      {"MEMBERS", 1, "COMMENT", std::string(50, ' ')},
      {"PAYMENTS", 1, "PAYMENT", "     0"},
      {"PAYMENTS", 1, "DATE", d(today - 30)},
      {"PAYMENTS", 1, "CHECK", "Check # 33838  (Late!)        "},
      {"MINVOICE", 1, "AMOUNT", "     12.99"},
      {"MINVOICE", 1, "DATE", d(today)},
      {"MINVOICE", 1, "DESC", "Monthly Dues                  "},
      {"MEMBMEMO", 0, "MEMBER", ""},
      {"PDRIVER", 4, "NAME", "Epson & Compatibles           "},
      {"PDRIVER", 4, "LANDSCAPE", std::string(50, ' ')},
      {"varnhelp", 0, "HELP_NOTE", ""},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(std::string(w.table) + "." + w.field);
    bool net = false;
    auto t = table::WorkArea::Open(w.table, table::OpenOptions{}, today, &net);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->RecCount(), w.records);
    ASSERT_GE(t->FieldIndex(w.field), 0);
    // Empty tables only check that the field exists.
    if (w.records == 0) continue;
    t->GoTop();
    EXPECT_EQ(t->GetString(t->FieldIndex(w.field)), w.value);
  }
  // The HP row sets the orientation fields; the last row a special string.
  {
    bool net = false;
    auto t = table::WorkArea::Open("PDRIVER", table::OpenOptions{}, today, &net);
    t->Goto(2);
    EXPECT_EQ(t->GetString(t->FieldIndex("LANDSCAPE")).substr(0, 10), "CHR(27)+CH");
    t->Goto(4);
    EXPECT_EQ(t->GetString(t->FieldIndex("NAME")).substr(0, 7), "Okidata");
    EXPECT_EQ(t->GetString(t->FieldIndex("SPEC_STR1")).substr(0, 15), "CHR(27)+CHR(24)");
    EXPECT_EQ(t->fields().size(), 17u);
  }

  for (const IndexGroup& g : IndexGroups()) {
    // Each index file stores the key expression its group defines.
    for (const IndexFile& f : g.files) EXPECT_EQ(StoredKey(f.file), f.key) << f.file;
  }
  // Only the text after the first 26 bytes of the batch file is checked.
  EXPECT_EQ(sys::ReadWholeFile("MEMBERS.BAT").value_or("").substr(26),
            "\r\nVARNMEM%1 %2 %3 %4\r\n");

  // Side files hold only their own variables.
  NewSession();
  LoadVars(s(), "dates.cfg");
  LoadVars(s(), "numlines.cfg");
  LoadVars(s(), "PDRIVER.CFG");
  // The default period runs from a year before today to today.
  EXPECT_EQ(s().Date("DA_START"), today - 365);
  EXPECT_EQ(s().Date("DA_END"), today);
  EXPECT_EQ(s().Num("NUMLINES"), 55);
  EXPECT_EQ(s().Text("PD_NAME"), "NO Printer Selected");
  EXPECT_EQ(s().Text("PD_16"), "");
  EXPECT_FALSE(s().vars().Has("INVOICE"));
}

TEST_F(AllHereTest, IndependentReaderSeesTheSampleRecords) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no python3";
  ALLHERE(s());
  const char* script =
      "/usr/bin/python3 -c \"import dbfread,sys\n"
      "for n in ['MEMBERS','PAYMENTS','MINVOICE','MEMBMEMO','PDRIVER']:\n"
      "  t=dbfread.DBF(n+'.DBF')\n"
      "  r=list(t)\n"
      "  print(n,len(r),','.join(t.field_names))\n"
      "m=list(dbfread.DBF('MEMBERS.DBF'))[0]\n"
      "print(m['NAME'],m['BALANCE'],m['ACTIVE'],m['DATE'])\n"
      "\" 2>&1";
  // dbfread reads the tables independently of this program. 2>&1 captures error text in the output
  // as well.
  FILE* p = popen(script, "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  // Only a missing module skips the test. Any other failure reaches the comparison with its output
  // shown.
  if (pclose(p) != 0 && out.find("No module named") != std::string::npos) {
    GTEST_SKIP() << "python3-dbfread not installed";
  }
  EXPECT_EQ(out,
            "MEMBERS 1 MEMBER,NAME,FIRSTNAME,ADDRESS1,ADDRESS2,CITY,STATE,ZIP,PHONE1,PHONE2,DATE,"
            "LASTDATE,NEXTDATE,BALANCE,DUES,PAYHIST,GROUP,TYPE,CLASS,CUSTOMER,FAX,COMMENT,"
            "PMETHOD,ACTIVE\n"
            "PAYMENTS 1 PAYMENT,MEMBER,AMOUNT,DATE,TYPE,CLASS,GROUP,CHECK\n"
            "MINVOICE 1 INVOICE,MEMBER,AMOUNT,DESC,DATE,TYPE,CLASS,GROUP\n"
            "MEMBMEMO 0 MEMBER,NOTES\n"
            "PDRIVER 4 NAME,LINEFEED,NORMAL,SMALL,BOLDON,BOLDOFF,_6LPI,_8LPI,PORTRAIT,LANDSCAPE,"
            "RESET,SPEC_STR1,SPEC_STR2,SPEC_STR3,SPEC_STR4,SPEC_STR5,RUN_CMD\n"
            "TONY WATCHER 120.0 True 2024-12-12\n");
}

TEST_F(AllHereTest, IndexGroupsAreRebuiltWhenMissingStaleOrForced) {
  ALLHERE(s());
  const int32_t today = Today();
  const std::set<std::string> all = {"MEMBERS", "MEMBMEMO", "PAYMENTS", "MINVOICE"};
  struct Case {
    const char* name;
    int32_t day;  // today of the next run
    std::vector<const char*> erase;
    bool auto_index;
    bool force;
    std::set<std::string> rebuilt;
  };
  // The cases run in order on the same files. Losing the name or zip index alone does not trigger
  // a rebuild, while losing the group or payment member index rebuilds that group only.
  const std::vector<Case> cases = {
      {"same day", today, {}, true, false, {}},
      {"name index alone missing", today, {"MEMBNAME.NTX"}, true, false, {}},
      {"zip index alone missing", today, {"MEMBZIP.NTX"}, true, false, {}},
      {"group index missing", today, {"MEMBGRP.NTX"}, true, false, {"MEMBERS"}},
      {"payments member index missing", today, {"PAYMEMB.NTX"}, true, false, {"PAYMENTS"}},
      {"next day", today + 1, {}, true, false, all},
      {"next day without daily indexing", today + 2, {}, false, false, {}},
      {"forced", today, {}, false, true, all},
  };
  // Each run is a minute later than the last, so a rebuilt file always gets a new time.
  double seconds = 11 * 3600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetStartupSetting("D_AINDEX", c.auto_index);
    for (const char* f : c.erase) std::remove(f);
    auto before = IndexTimes();
    NextRun(c.day, seconds += 60);
    ALLHERE(s(), c.force);
    EXPECT_EQ(Rebuilt(before, IndexTimes()), c.rebuilt);
    for (const char* f : c.erase) {
      // A file that does not trigger its group waits for the group's rebuild.
      EXPECT_EQ(sys::FileExists(f), !c.rebuilt.empty());
      // A file still missing is restored by a forced rebuild, so the next case starts with every
      // index present.
      if (!sys::FileExists(f)) {
        NextRun(c.day, seconds += 60);
        ALLHERE(s(), true);
      }
    }
  }
  // Later starts never add the sample records again.
  bool net = false;
  // After all those starts, MEMBERS still holds its single sample record.
  EXPECT_EQ(table::WorkArea::Open("MEMBERS", {}, today, &net)->RecCount(), 1u);
}

TEST_F(AllHereTest, NonVisualRebuildStoresTheSameKeys) {
  ALLHERE(s());
  SetStartupSetting("D_VISUAL", false);
  NextRun(Today() + 1, 12 * 3600);
  ALLHERE(s());
  for (const IndexGroup& g : IndexGroups()) {
    for (const IndexFile& f : g.files) {
      EXPECT_EQ(StoredKey(f.file), f.key) << f.file;
      // The silent rebuild stamps the files with the new run's date, as the visual one does.
      EXPECT_EQ(sys::FileDate(f.file), Today() + 1) << f.file;
    }
  }
}

TEST_F(AllHereTest, DataDirectoryElsewhereGetsTheDataFilesAndASettingsCopy) {
  std::filesystem::create_directory(Path("DATA"));
  ALLHERE(s());  // first run here: start-up copy with D_DBLOC empty
  NewSession();
  s().SetText("D_DBLOC", "DATA\\");
  s().SetText("D_NAME", "Club Elsewhere");
  SaveVars(s(), kStartupSettingsFile, "D_*");
  // A stale data copy is overwritten by the start-up copy.
  s().SetText("D_NAME", "Old Name");
  // A stale data copy is written with the old name. ALLHERE then overwrites it with the start-up
  // copy.
  SaveVars(s(), "DATA\\varnmem.cfg", "D_*");
  NewSession();
  ALLHERE(s());
  // This is not a first run, so no menu choice is queued.
  EXPECT_EQ(s().con().keyboard().pending(), 0u);
  NewSession();
  LoadVars(s(), "DATA\\varnmem.cfg");
  EXPECT_EQ(s().Text("D_NAME"), "Club Elsewhere");
  // The data directory gets the tables, indexes and settings files, but not the printer driver or
  // help files.
  EXPECT_EQ(Files("DATA"),
            (std::set<std::string>{
                "varnmem.cfg",  "dates.cfg",    "invoice.cfg",  "numlines.cfg", "MINVOICE.DBF",
                "PAYMENTS.DBF", "MEMBERS.DBF",  "MEMBMEMO.DBF", "MEMBMEMO.DBT", "MEMBERS.NTX",
                "MEMBNAME.NTX", "MEMB1ST.NTX",  "MEMBPHON.NTX", "MEMBZIP.NTX",  "MEMBGRP.NTX",
                "MEMBMEMO.NTX", "PAYMENTS.NTX", "PAYMEMB.NTX",  "MINVOICE.NTX", "MINVMEMB.NTX"}));
  EXPECT_EQ(StoredKey("DATA/MEMBPHON.NTX"), "RIGHT(space(4)+RTRIM(PHONE1),4)");
}

TEST_F(AllHereTest, SharedInstallationHoldsDriversAndHelp) {
  std::filesystem::create_directory(Path("VARN"));
  // The returned error is false on success. MENU.BAT is present in VARN before the run.
  ASSERT_FALSE(sys::WriteWholeFile("VARN/MENU.BAT", "").operator bool());
  SetSharedDirForTesting(dir() + "/VARN/");
  ALLHERE(s());
  // The default shared directory is restored so later tests do not use the test directory.
  SetSharedDirForTesting("\\VARN\\");
  EXPECT_EQ(Files("VARN"), (std::set<std::string>{"MENU.BAT", "PDRIVER.CFG", "PDRIVER.DBF",
                                                  "varnhelp.DBF", "varnhelp.DBT"}));
  for (const char* local : {"PDRIVER.CFG", "PDRIVER.DBF", "varnhelp.dbf"}) {
    EXPECT_FALSE(sys::FileExists(local)) << local;
  }
}

// Station A sits in the member screens since yesterday; station B starts
// today. B leaves the indexes A has open as they are, says so, and goes on;
// its next start, with A gone, rebuilds them.
TEST_F(AllHereTest, IndexesOpenAtAnotherStationAreNotReindexed) {
  ALLHERE(s());
  auto a = std::make_unique<Session>(std::make_unique<term::HeadlessBackend>(),
                                     std::make_unique<sys::FixedClock>(Today(), 11 * 3600));
  SetDefaultSettings(*a);
  // Station A opens the databases and keeps them open while station B starts the next day.
  ASSERT_TRUE(FOPENDB(*a));
  std::map<std::string, std::string> before;
  for (const IndexGroup& g : IndexGroups()) {
    for (const IndexFile& f : g.files) before[f.file] = sys::ReadWholeFile(f.file).value_or("");
  }
  NextRun(Today() + 1, 13 * 3600);
  constexpr int kPeek = 0x7777;  // bound: row 24 during a refusal's pause
  std::vector<std::string> seen;
  s().con().keyboard().Bind(kPeek, [&](const term::WaitContext&) { seen.push_back(Row(24)); });
  // Each refusal pauses once. The bound key records row 24, and the time-out ends the pause.
  for (int i = 0; i < 2; ++i) {
    keys().AddKey(kPeek);
    keys().AddTimeOut();
  }
  ALLHERE(s());
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Cannot Reindex PAYMENTS.DBF Indexes!  In Use at Another Station!",
                      "Cannot Reindex MINVOICE.DBF Indexes!  In Use at Another Station!"}));
  // The tone {2323, 3} is counted four times over the two refusals.
  EXPECT_EQ(std::count(keys().tones().begin(), keys().tones().end(),
                       term::HeadlessBackend::ToneRecord{2323, 3}),
            4);
  for (const auto& [file, bytes] : before) {
    EXPECT_EQ(sys::ReadWholeFile(file).value_or(""), bytes) << file;
  }
  EXPECT_FALSE(sys::FileExists("VARNERR.TXT"));
  // Both pauses consumed their key and time-out.
  EXPECT_EQ(keys().keys_left(), 0u);
  // A has left: the next start rebuilds them.
  a.reset();
  const auto times = IndexTimes();
  // Two hours later than A's clock, so rebuilt files get new times.
  NextRun(Today() + 1, 14 * 3600);
  ALLHERE(s());
  EXPECT_EQ(Rebuilt(times, IndexTimes()),
            (std::set<std::string>{"MEMBERS", "MEMBMEMO", "PAYMENTS", "MINVOICE"}));
}

TEST_F(AllHereTest, TableHeldExclusivelyIsNotReindexed) {
  ALLHERE(s());
  const int64_t before = MTimeNs("PAYMENTS.NTX");
  NextRun(Today() + 1, 13 * 3600);
  bool net = false;
  table::OpenOptions exclusive;
  exclusive.exclusive = true;
  // This handle holds PAYMENTS exclusively while ALLHERE runs.
  auto holder = table::WorkArea::Open("PAYMENTS", exclusive, Today(), &net);
  ASSERT_NE(holder, nullptr);
  ALLHERE(s());
  EXPECT_EQ(MTimeNs("PAYMENTS.NTX"), before);
  // The invoice group is still rebuilt after the payments group is refused.
  EXPECT_NE(MTimeNs("MINVOICE.NTX"), before);
  // Three attempts with their count-down tones, then the refusal tone.
  const auto& tones = keys().tones();
  ASSERT_EQ(tones.size(), 10u);
  EXPECT_EQ(tones[9], (term::HeadlessBackend::ToneRecord{2323, 3}));
  // After the refusal, no table is left open in area 1.
  EXPECT_EQ(s().areas().Area(1), nullptr);
  // The message stays until overwritten; here the next group overwrote it.
  EXPECT_EQ(Row(24), "Making/Reindexing the Invoice (MINVOICE.DBF) Indexes");
}

}  // namespace
}  // namespace varn::app::testing
