// The first-run data in a scratch directory, small tables of our own, and
// the independent readers (python3-dbfread, ntx-keys) the utility tests
// check files with.
#ifndef VARN_TESTS_APP_UTILITIES_UTIL_FIXTURE_H_
#define VARN_TESTS_APP_UTILITIES_UTIL_FIXTURE_H_

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/settings.h"
#include "app/data/allhere.h"
#include "platform/sys/write_point.h"
#include "platform/table/field.h"
#include "platform/table/work_area.h"
#include "platform/term/keys.h"
#include "platform/ui/insert_mode.h"

namespace varn::app::testing {

/// A record of a test table: its field texts in order, memo texts as they
/// are, and the deletion mark.
struct TestRow {
  std::vector<std::string> values;
  bool deleted = false;
};

class UtilTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDefaultSettings(s());
    COLORSET(s(), false);
    ALLHERE(s());
    s().areas().CloseAll();
    s().con().keyboard().Clear();  // the first run queues its menu choice
    insert_mode_ = ui::InsertMode();
  }
  void TearDown() override {
    ui::SetInsertMode(insert_mode_);
    AppTest::TearDown();
  }
  bool insert_mode_ = false;

  void Spit(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  /// Every file of the scratch directory, sorted, joined by blanks.
  std::string Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
  }

  /// Runs `tool` in a forked station that dies (as in a crash) at its first
  /// write point, then in one that dies at its second, and so on until one
  /// runs to the end. `prepare` sets the files up afresh before each run;
  /// `check` sees the files after it, with the point the station died at
  /// (0: it finished).
  void KillAtEachWritePoint(const std::function<void()>& prepare, const std::function<void()>& tool,
                            const std::function<void(uint64_t)>& check) {
    sys::TEST_SkipSyncs(true);
    for (uint64_t at = 1;; ++at) {
      prepare();
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        sys::TEST_SetWriteFault(sys::WriteFault::kExit, at);
        tool();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      const int code = WEXITSTATUS(status);
      ASSERT_TRUE(code == 0 || code == sys::kWriteFaultExitCode) << "write " << at;
      check(code == 0 ? 0 : at);
      if (code == 0 || HasFailure()) break;
      ASSERT_LT(at, 1000u);
    }
    sys::TEST_SkipSyncs(false);
  }

  /// Creates table `name` with `fields` and `rows` (C, N, M values as text),
  /// and NAME.NTX on `key` when a key is given.
  void MakeTable(const std::string& name, const std::vector<table::FieldDef>& fields,
                 const std::vector<TestRow>& rows, const std::string& key = "") {
    table::WorkArea::Create(name, fields, s().Today());
    s().areas().Select(200);
    ASSERT_TRUE(s().areas().Use(name, table::OpenOptions{}));
    table::WorkArea& t = s().areas().Current();
    for (const TestRow& r : rows) {
      t.AppendBlank();
      for (size_t i = 0; i < r.values.size(); ++i) {
        const table::FieldDef& f = fields[i];
        if (f.type == 'M') {
          if (!r.values[i].empty()) t.PutMemo(static_cast<int>(i), r.values[i]);
        } else if (f.type == 'N') {
          t.PutNumber(static_cast<int>(i), std::stod(r.values[i]));
        } else {
          t.PutString(static_cast<int>(i), r.values[i]);
        }
      }
      if (r.deleted) t.Delete();
      t.Unlock();
    }
    if (!key.empty()) s().areas().BuildIndexes({name + ".NTX"}, {key});
    s().areas().CloseAll();
  }

  /// The fields of `table` as the engine reads them: "NAME C 10 0;" each.
  std::string Structure(const std::string& table) {
    bool net = false;
    auto t = table::WorkArea::Open(Path(table), table::OpenOptions{}, 0, &net);
    std::string out;
    for (const table::FieldInfo& f : t->fields()) {
      out +=
          f.name + " " + f.type + " " + std::to_string(f.len) + " " + std::to_string(f.dec) + ";";
    }
    return out;
  }
  /// The records as python3-dbfread reads them, one line each:
  /// "*" or " ", then the values joined by "|" (memos included).
  std::string Dbf(const std::string& file) {
    const std::string script = Path("read.py");
    Spit("read.py",
         "import dbfread,sys\n"
         "t=dbfread.DBF(sys.argv[1],load=True,ignore_missing_memofile=False)\n"
         "rows=[(' ',r) for r in t.records]+[('*',r) for r in t.deleted]\n"
         "for m,r in rows: print(m+'|'.join(str(v) for v in r.values()))\n");
    const std::string out = Path("read.out");
    const std::string cmd = "/usr/bin/python3 " + script + " " + Path(file) + " > " + out + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::string text = Slurp("read.out");
    std::filesystem::remove(script);
    std::filesystem::remove(out);
    return rc == 0 ? text : "dbfread failed: " + text;
  }
  /// The keys of an index file as ntx-keys lists them: "EXPR <key>" and one
  /// "<key>\t<recno>" line per key in index order.
  std::string NtxKeys(const std::string& file) {
    const std::string out = Path("keys.out");
    const std::string cmd = std::string(VARN_SOURCE_DIR) + "/../shared/tools/ntx-keys " +
                            Path(file) + " > " + out + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::string text = Slurp("keys.out");
    std::filesystem::remove(out);
    return rc == 0 ? text : "ntx-keys failed: " + text;
  }
};

}  // namespace varn::app::testing

#endif  // VARN_TESTS_APP_UTILITIES_UTIL_FIXTURE_H_
