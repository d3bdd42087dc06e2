/*
 * Tests the loading and saving of variable files between a VariableStore and disk. Fixture files
 * load into typed values and save back byte for byte when names are given in the order they were
 * read. Saves pick names by pattern, and loads add to or overwrite a store without clearing it. A
 * damaged or missing file throws and leaves the store empty. Forked processes check that
 * concurrent saves never fail or produce a mixed file, that stale temporaries are removed while
 * fresh ones stay, and that a permission failure reports the system error number.
 */
#include "platform/table/mem_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "temp_dir.h"

namespace varn::table {
namespace {

using expr::Value;
using testing::Fixture;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Repeats the 62-character cycle five times (310 characters) and cuts the result to 300.
std::string Pattern300() {
  const std::string cycle = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string s;
  while (s.size() < 300) s += cycle;
  return s.substr(0, 300);
}

TEST(MemFileTest, ReadsTheOtherToolsFilesAndWritesThemBackIdentically) {
  TempDir dir;
  expr::VariableStore vars;
  EXPECT_EQ(LoadMemFile(vars, Fixture("FIXT1.MEM")), 12);
  const struct {
    const char* name;
    Value value;
  } expected[] = {
      {"MC_EMPTY", Value::Character("")},
      {"MC_SHORT", Value::Character("Hello, Club!")},
      {"MC_LONG", Value::Character(Pattern300())},
      {"MN_INT", Value::Number(42)},
      {"MN_DEC2", Value::Number(1234.56, 2)},
      {"MN_NEG", Value::Number(-17.25, 2)},
      {"MN_LARGE", Value::Number(9876543210.0)},
      {"MN_ZERO", Value::Number(0)},
      {"MD_DATE", Value::Date(sys::DayNumber(2023, 7, 4))},
      {"MD_EMPTY", Value::Date(0)},
      {"ML_TRUE", Value::Logical(true)},
      {"ML_FALSE", Value::Logical(false)},
  };
  for (const auto& e : expected) {
    ASSERT_TRUE(vars.Has(e.name)) << e.name;
    EXPECT_TRUE(vars.Get(e.name).SameAs(e.value))
        << e.name << " " << vars.Get(e.name).DebugString();
  }
  // The width is checked apart from the value.
  EXPECT_EQ(vars.Get("MN_DEC2").width(), 13);
  // Saved in the order read, the bytes come out the same.
  EXPECT_EQ(SaveMemFile(vars, dir / "fixt1.mem", "M*"), 12);
  EXPECT_EQ(ReadFile(dir / "fixt1.mem"), ReadFile(Fixture("FIXT1.MEM")));

  expr::VariableStore config;
  LoadMemFile(config, Fixture("CONFIG.MEM"));
  EXPECT_EQ(config.GetNumber("BIGNEG"), -1234567.891);
  EXPECT_EQ(config.GetDate("YEAR2K"), sys::DayNumber(2000, 2, 29));
  EXPECT_EQ(config.GetText("CLUBNAME"), "Riverside Amateur Astronomers");
}

TEST(MemFileTest, SavesByPatternAndLoadsAdditively) {
  TempDir dir;
  expr::VariableStore vars;
  vars.Set("D_EMPTY", Value::Character(""));
  vars.Set("D_LONG", Value::Character(Pattern300()));
  vars.Set("D_NEG", Value::Number(-1234.5, 2));
  vars.Set("D_LARGE", Value::Number(123456789012.0));
  vars.Set("D_DATE", Value::Date(sys::DayNumber(1999, 12, 31)));
  vars.Set("D_NODATE", Value::Date(0));
  vars.Set("D_YES", Value::Logical(true));
  vars.Set("DA_START", Value::Date(sys::DayNumber(2024, 1, 1)));
  vars.Set("INVOICE", Value::Number(17));
  // "D_*" matches the seven D_ names but not DA_START, which has no underscore after the D, and
  // not INVOICE.
  EXPECT_EQ(SaveMemFile(vars, dir / "set.cfg", "D_*"), 7);
  EXPECT_EQ(SaveMemFile(vars, dir / "inv.cfg", "INVOICE"), 1);

  expr::VariableStore back;
  back.Set("D_NEG", Value::Number(5));        // overwritten
  back.Set("D_KEPT", Value::Character("x"));  // not in the file: stays
  // The result counts the variables in the file, not the eight now in the store.
  EXPECT_EQ(LoadMemFile(back, dir / "set.cfg"), 7);
  vars.ForEachMatching("D_*", [&](const std::string& name, const Value& v) {
    EXPECT_TRUE(back.Get(name).SameAs(v)) << name << " " << back.Get(name).DebugString();
  });
  EXPECT_EQ(back.GetText("D_KEPT"), "x");
  EXPECT_FALSE(back.Has("DA_START"));
  EXPECT_FALSE(back.Has("INVOICE"));
  // The file's two decimals replace those of the Number(5) it overwrote.
  EXPECT_EQ(back.Get("D_NEG").decimals(), 2);
}

TEST(MemFileTest, DamagedFileChangesNothing) {
  TempDir dir;
  const std::string good = ReadFile(Fixture("FIXT1.MEM"));
  std::string bad_type = good;
  // Damaging the second variable lets the first one parse first, so the empty store checked below
  // shows that nothing read before the fault is kept.
  bad_type[40 + 11] = 'X';  // second variable
  const std::string cases[] = {good.substr(0, 50), bad_type, good.substr(0, 391 + 40)};
  for (const std::string& bytes : cases) {
    WriteFile(dir / "bad.mem", bytes);
    expr::VariableStore vars;
    EXPECT_THROW(LoadMemFile(vars, dir / "bad.mem"), sys::RunError);
    // A failed load commits nothing, even after valid variables.
    EXPECT_EQ(vars.size(), 0u);
  }
  expr::VariableStore vars;
  EXPECT_THROW(LoadMemFile(vars, dir / "missing.mem"), sys::RunError);
}

// Runs `body` in a child process; true when it exited with 0.
bool InChild(const std::function<bool()>& body, pid_t* pid_out = nullptr) {
  pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);
  if (pid_out) {
    *pid_out = pid;
    return true;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal is not WIFEXITED, so it counts as a failure.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool Succeeded(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Two stations save one settings file over and over while a third loads
// it: no save fails, every load is one whole save, no temporary is left.
TEST(MemFileTest, StationsSavingAtOnceNeverFailOrMix) {
  TempDir dir;
  const std::string file = dir / "VARNMEM.CFG";
  // The stamp is station*100000+i. Because i stays below 1000, stamps never collide: station 2 at
  // step 7 gives 200007. D_A, D_B and D_C all carry it, so a loader can tell whether all three
  // came from one save.
  auto save = [&file](int station, int i) {
    expr::VariableStore vars;
    const std::string stamp = std::to_string(station * 100000 + i);
    vars.Set("D_A", Value::Character(stamp));
    vars.Set("D_B", Value::Character(Pattern300() + stamp));
    vars.Set("D_C", Value::Number(station * 100000 + i, 0));
    SaveMemFile(vars, file, "D_*");
  };
  // Saved before any child starts, so the loader's first load finds a file.
  save(0, 0);
  pid_t savers[2], loader;
  // Both savers and the loader are started before any is waited for, so they run at the same time.
  for (int station = 1; station <= 2; ++station) {
    InChild(
        [&] {
          try {
            for (int i = 0; i < 1000; ++i) save(station, i);
            return true;
          } catch (const sys::RunError&) {
            return false;
          }
        },
        &savers[station - 1]);
  }
  InChild(
      [&] {
        try {
          for (int i = 0; i < 2000; ++i) {
            expr::VariableStore vars;
            // A count other than 3 means a partial or mixed file was read.
            if (LoadMemFile(vars, file) != 3) return false;
            const std::string stamp = vars.GetText("D_A");
            if (vars.GetText("D_B") != Pattern300() + stamp) return false;
            // The whole-number D_C must print back as the same text as D_A, for example 200007 and
            // "200007".
            if (std::to_string(static_cast<long>(vars.GetNumber("D_C"))) != stamp) return false;
          }
          return true;
        } catch (const sys::RunError&) {
          return false;
        }
      },
      &loader);
  EXPECT_TRUE(Succeeded(savers[0]));
  EXPECT_TRUE(Succeeded(savers[1]));
  EXPECT_TRUE(Succeeded(loader));
  int files = 0;
  // Only the target file may remain, so no save may leave its temporary behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "VARNMEM.CFG");
  }
  EXPECT_EQ(files, 1);
}

// A temporary file a killed save left is never read, and the next save of
// the same file removes it once stale; a fresh one may be another
// station's save in progress and stays.
TEST(MemFileTest, TemporariesOfKilledSavesAreCleanedUp) {
  TempDir dir;
  const std::string stale = dir / "VARNMEM.CFG.4242-00000000abcd.tmp";
  const std::string fresh = dir / "VARNMEM.CFG.4243-00000000abce.tmp";
  WriteFile(stale, "half");
  WriteFile(fresh, "half");
  // The stale temporary is backdated one hour; the fresh one keeps the current time.
  std::filesystem::last_write_time(
      stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  expr::VariableStore vars;
  vars.Set("D_A", Value::Character("x"));
  SaveMemFile(vars, dir / "VARNMEM.CFG", "D_*");
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  expr::VariableStore back;
  // The leftover temporaries did not disturb the load, which reads the one saved variable.
  EXPECT_EQ(LoadMemFile(back, dir / "VARNMEM.CFG"), 1);
}

// A directory this user may not write to: the save names the file and the
// system's own reason (13, permission denied), and leaves nothing behind.
TEST(MemFileTest, UnwritableDirectoryGivesTheRealErrorNumber) {
  TempDir dir;
  // Read and search permission only, so no file can be created inside.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  // Run in a child, so changing the user does not affect the test process.
  EXPECT_TRUE(InChild([&] {
    // The super-user writes anywhere: be an ordinary user for the attempt.
    if (geteuid() == 0 && setuid(65534) != 0) return false;
    expr::VariableStore vars;
    vars.Set("D_A", Value::Character("x"));
    try {
      SaveMemFile(vars, dir / "VARNMEM.CFG", "D_*");
    } catch (const sys::RunError& e) {
      return e.description() == "create error" && e.subject() == dir / "VARNMEM.CFG" &&
             e.os_error() == EACCES;
    }
    // Reaching here means the save did not throw.
    return false;
  }));
  // Gives the owner write permission back.
  chmod(dir.path().c_str(), 0755);
  // Empty means the failed save created no file or temporary.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace varn::table
