/*
 * Tests the run-error handler as the operator meets it. A zero divide answers quietly. Each error
 * kind raised inside the running program shows the box, appends one log line, sometimes shows an
 * explanation page, plays tones and restarts to the menu. Prepare installs the default settings,
 * colours and handlers, and binds the snapshot key, which copies every screen row into snapshots_
 * while a wait runs; scripted keys drive each wait in turn. Further tests cover a given-up lock
 * wait, an unwritable log, log renewal at the size limit, an error during handling, and the
 * printer error prompt's answers.
 */
#include "app/errors/error_handler.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/settings.h"
#include "app/shell/program.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"

namespace varn::app {
namespace {

using testing::AppTest;
using Tone = term::HeadlessBackend::ToneRecord;
namespace key = term::key;
using sys::ErrorKind;

// Both keys are bound only in these tests: the raise key throws the case's error from inside a key
// wait, and the snapshot key captures the screen without ending the wait.
constexpr int kRaiseKey = key::kF9;
constexpr int kSnapshotKey = key::kF10;
// Every expected log line starts with this exact text, then the message and CR LF, so the
// session's clock must give this same stamp for the comparisons to hold.
const std::string kLogPrefix = "Date: 12/12/26 Time: 10:00:00 ** Error: ";

class ErrorHandlerTest : public AppTest {
 protected:
  // Must follow each NewSession, because the settings, colour set, handlers and key binding all
  // belong to the session s() returns; snapshots_[i][r] is row r of the i-th capture.
  void Prepare() {
    PUBLIC(s());
    SetDefaultSettings(s());
    COLORSET(s(), false);
    InstallErrorHandlers(s());
    s().con().keyboard().Bind(kSnapshotKey, [this](const term::WaitContext&) {
      std::vector<std::string> rows;
      for (int r = 0; r < term::kRows; ++r) rows.push_back(Row(r));
      snapshots_.push_back(rows);
    });
  }
  std::string Log() { return sys::ReadWholeFile(kErrorLog).value_or("<none>"); }
  std::vector<std::vector<std::string>> snapshots_;
};

TEST_F(ErrorHandlerTest, ZeroDivideAnswersQuietly) {
  Prepare();
  // Dividing by zero raises nothing: 10/0 gives 0, 10%0 gives the dividend 10, and 7*(3/0)+1
  // becomes 7*0+1 = 1, with no tone and no log file.
  EXPECT_EQ(s().Eval("10/0").number(), 0);
  EXPECT_EQ(s().Eval("10%0").number(), 10);
  EXPECT_EQ(s().Eval("7*(3/0)+1").number(), 1);
  EXPECT_TRUE(keys().tones().empty());
  EXPECT_FALSE(sys::FileExists(kErrorLog));
}

// Each kind raised inside the running program: the box, the log line, the
// explanation page, the tones, and a restart that reaches the menu again.
TEST_F(ErrorHandlerTest, ErrorsAreShownLoggedExplainedAndTheProgramRestarts) {
  struct Case {
    const char* proc;
    sys::RunError error;
    std::string message;
    std::string page_line;  // empty: no page
  };
  const std::vector<Case> cases = {
      {"TESTPROC", sys::RunError(ErrorKind::kExpression, "type mismatch", "+"),
       "Proc TESTPROC line 7, type mismatch", ""},
      {"TESTPROC", sys::RunError(ErrorKind::kUndefined, "undefined identifier", "", "XNAME"),
       "Proc TESTPROC line 7, undefined identifier XNAME",
       " * 1. Installing an updated VARN module and NOT running the VARN Update &"},
      {"TESTPROC", sys::RunError(ErrorKind::kMisc, "RUN error"), "Proc TESTPROC line 7, RUN error",
       ""},
      {"TESTPROC", sys::RunError(ErrorKind::kOpen, "open error", "USE", "MEMBERS.DBF", 2),
       "Proc TESTPROC line 7, open error MEMBERS.DBF (2)",
       " * 1. Not enough files open in your CONFIG.SYS file.."},
      {"TESTPROC", sys::RunError(ErrorKind::kDatabase, "index file corrupted"),
       "Proc TESTPROC line 7, index file corrupted", "Probably a bad index... Reindex..."},
      // Engine errors name the file, and a failed system call its number.
      {"TESTPROC",
       sys::RunError(ErrorKind::kDatabase, "index file corrupted", "page cycle",
                     "/data/club/membname.ntx"),
       "Proc TESTPROC line 7, index file corrupted MEMBNAME.NTX",
       "Probably a bad index... Reindex..."},
      {"TESTPROC",
       sys::RunError(ErrorKind::kDatabase, "write error", "write", "/data/club/PAYMENTS.NTX", 28),
       "Proc TESTPROC line 7, write error PAYMENTS.NTX (28)", ""},
      // "open" in the procedure's name wins over "index" in the description.
      {"FOPENDB", sys::RunError(ErrorKind::kDatabase, "index file corrupted"),
       "Proc FOPENDB line 7, index file corrupted",
       " * 3. Sharing violation on a network (being used exclusively)."},
  };
  for (const Case& c : cases) {
    // snapshots_ and the log are cleared so that the capture count and the log comparison below
    // cover this case alone.
    NewSession();
    snapshots_.clear();
    sys::EraseFile(kErrorLog);
    SetDefaultSettings(s());
    SaveVars(s(), kStartupSettingsFile, "D_*");
    Prepare();
    s().con().keyboard().Bind(kRaiseKey, [this, &c](const term::WaitContext&) {
      ::varn::app::ProcScope scope(s().procs(), c.proc, 7);
      throw c.error;
    });
    keys().AddTimeOut();                        // splash
    keys().AddKeys({kRaiseKey, kSnapshotKey});  // the box waits for a key
    keys().AddKeys({' '});
    if (!c.page_line.empty()) keys().AddKeys({kSnapshotKey, ' '});
    keys().AddKeys({' '});                     // "An Error has occurred... " wait
    keys().AddKeys({kSnapshotKey, '5', 'Y'});  // the menu again
    // A zero from VARNMEM and no keys left prove each queued key was read by the wait it was meant
    // for, so a missing or extra wait fails here.
    EXPECT_EQ(VARNMEM(s(), {}), 0) << c.message;
    EXPECT_EQ(keys().keys_left(), 0u) << c.message;
    // Two captures are the box and the menu, or three when the explanation page sits between them;
    // the box is always first and the menu last.
    ASSERT_EQ(snapshots_.size(), c.page_line.empty() ? 2u : 3u) << c.message;
    const auto& box = snapshots_[0];
    // Column 3 of each row, behind the frame's left edge at column 1.
    auto at3 = [&box](int row, const std::string& text) {
      return box[row].find("║ " + text) != std::string::npos;
    };
    EXPECT_TRUE(at3(6, "*** An unrecoverable error has occurred! ***")) << box[6];
    EXPECT_TRUE(at3(9, "Error: " + c.message + " ")) << box[9];
    EXPECT_TRUE(at3(10, "Creating Error File: VARNERR.TXT")) << box[10];
    EXPECT_TRUE(at3(11, "Press any key to continue... <BREAK>")) << box[11];
    if (!c.page_line.empty()) {
      bool found = false;
      for (const std::string& row : snapshots_[1])
        found |= row.find(c.page_line) != std::string::npos;
      EXPECT_TRUE(found) << c.message;
    }
    // The log was erased before the case, so it must hold exactly this one line.
    EXPECT_EQ(Log(), kLogPrefix + c.message + "\r\n");
    // std::search only requires each four-tone run to appear contiguously somewhere in the
    // recorded tones, not at any fixed position.
    const std::vector<Tone> box_tones = {{2880, 0.5}, {1440, 0.5}, {3220, 0.5}, {4110, 0.5}};
    const std::vector<Tone> restart = {{1233, 1}, {4233, 1}, {3233, 1}, {2233, 1}};
    const auto& tones = keys().tones();
    EXPECT_NE(std::search(tones.begin(), tones.end(), box_tones.begin(), box_tones.end()),
              tones.end());
    EXPECT_NE(std::search(tones.begin(), tones.end(), restart.begin(), restart.end()), tones.end());
    // The restarted menu: main screen back, nobody signed on.
    EXPECT_EQ(snapshots_.back()[0], " VARN Membership Version 1.1    KRV LAB");
    EXPECT_EQ(s().Text("THEUSER"), "");
  }
}

// Help asked in the box files under the box's own name.
TEST_F(ErrorHandlerTest, HelpInTheBoxNamesIt) {
  Prepare();
  std::string seen;
  // The F1 handler records the wait's procedure name; after it, the space ends the box and
  // SHOW_ERR throws UnwindToRecovery instead of returning.
  s().con().keyboard().Bind(key::kF1, [&](const term::WaitContext& w) { seen = w.procedure; });
  keys().AddKeys({key::kF1, ' '});
  EXPECT_THROW(SHOW_ERR(s(), "Proc TESTPROC line 7, RUN error"), UnwindToRecovery);
  EXPECT_EQ(seen, "SHOW_ERR");
}

// Giving up a lock wait is the operator's choice, not a fault: row 24 says
// what was not done, and neither the box nor the log appears.
TEST_F(ErrorHandlerTest, AGivenUpLockWaitSaysWhatWasNotDone) {
  // An abandoned lock wait unwinds like an error but writes only row 24, naming the upper-case
  // base name of the path; row 6, where the box's headline would be, stays blank.
  Prepare();
  const sys::RunError given_up(ErrorKind::kAbandoned, "lock wait abandoned", "lock",
                               "/data/payments.ntx");
  EXPECT_THROW(HandleRunError(s(), given_up), UnwindToRecovery);
  EXPECT_EQ(Row(24), "Gave up waiting for PAYMENTS.NTX; the change was not saved!");
  EXPECT_EQ(Row(6), "");
  EXPECT_FALSE(sys::FileExists(kErrorLog));
}

// A log that cannot be written (here a directory stands in its place) is
// not claimed on row 10, and the box goes on to its key wait.
TEST_F(ErrorHandlerTest, AnUnwritableLogIsSaidToBeSo) {
  Prepare();
  // A directory at the log's path makes the write fail, so row 10 carries the failure notice
  // instead of the creation notice.
  std::filesystem::create_directory(Path(kErrorLog));
  keys().AddKeys({kSnapshotKey, ' '});
  ::varn::app::ProcScope scope(s().procs(), "TESTPROC", 7);
  EXPECT_THROW(HandleRunError(s(), sys::RunError(ErrorKind::kMisc, "RUN error")), UnwindToRecovery);
  ASSERT_EQ(snapshots_.size(), 1u);
  EXPECT_NE(snapshots_[0][10].find("║ VARNERR.TXT could not be written "), std::string::npos)
      << snapshots_[0][10];
  EXPECT_NE(snapshots_[0][11].find("Press any key to continue"), std::string::npos);
}

TEST_F(ErrorHandlerTest, LogIsRenewedOnlyWhenLargerThanTheLimit) {
  // Exactly at the limit, the new line is appended after the old bytes; one byte over, the file is
  // replaced by the new line alone and a further tone of 123 for 1 is the last one recorded.
  for (int64_t size : {kErrorLogLimit, kErrorLogLimit + 1}) {
    NewSession();
    Prepare();
    sys::WriteWholeFile(kErrorLog, std::string(static_cast<size_t>(size), 'x'));
    EXPECT_THROW(SHOW_ERR(s(), "Proc X line 1, RUN error"), UnwindToRecovery);
    std::string line = kLogPrefix + "Proc X line 1, RUN error\r\n";
    if (size > kErrorLogLimit) {
      EXPECT_EQ(Log(), line);
      EXPECT_EQ(keys().tones().back(), (Tone{123, 1}));
    } else {
      EXPECT_EQ(Log(), std::string(static_cast<size_t>(size), 'x') + line);
    }
  }
}

TEST_F(ErrorHandlerTest, AnErrorWhileHandlingEndsTheProgram) {
  Prepare();
  // Pressing the raise key while SHOW_ERR's box waits makes a second error arrive during handling;
  // SHOW_ERR then throws EndProgram with "multiple errors", which also shows on row 24.
  s().con().keyboard().Bind(kRaiseKey, [](const term::WaitContext&) {
    throw sys::RunError(ErrorKind::kMisc, "RUN error");
  });
  keys().AddKeys({kRaiseKey});
  try {
    SHOW_ERR(s(), "Proc X line 1, RUN error");
    FAIL() << "SHOW_ERR returned";
  } catch (const EndProgram& end) {
    EXPECT_EQ(end.message, "multiple errors");
  }
  EXPECT_EQ(Row(24), "multiple errors");
}

class PrinterErrorTest : public ErrorHandlerTest {
 protected:
  // LPT1 is pointed at a path under a missing directory and output goes to the printer only, with
  // the console off, so each Print call raises the printer error prompt under procedure REPORT1.
  void SetUp() override {
    ErrorHandlerTest::SetUp();
    // A port that cannot be opened: every print operation fails.
    setenv("VARNMEM_LPT1", (dir() + "/no/such/dir/LPT1").c_str(), 1);
    Prepare();
    s().out().set_route(print::Route::kPrinter);
    s().out().set_console(false);
  }
  void Print() {
    VARN_PROC(s(), "REPORT1");
    s().out().Line("total");
  }
};

TEST_F(PrinterErrorTest, IgnoreRetryAndFile) {
  keys().AddKeys({kSnapshotKey, 'x', 'R', 'I'});
  Print();
  ASSERT_EQ(snapshots_.size(), 1u);
  EXPECT_EQ(snapshots_[0][0].substr(0, 16), "Proc REPORT1 lin");
  EXPECT_NE(snapshots_[0][0].find("  Press <I>gnore, <R>etry, <B>REAK, F<ile>, <Q>uit..."),
            std::string::npos);
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(s().out().route(), print::Route::kPrinter);
  EXPECT_FALSE(s().out().console());

  // F asks for a file name; from then on output goes to REDIR.TXT, and each Line writes its CR LF
  // before the text, giving "\r\ntotal\r\nmore".
  keys().AddKeys({'f'});
  keys().AddText("REDIR.TXT");
  keys().AddKeys({key::kEnter});
  Print();
  s().out().Line("more");
  s().out().printer().Close();
  EXPECT_EQ(sys::ReadWholeFile("REDIR.TXT").value_or(""), "\r\ntotal\r\nmore");
}

TEST_F(PrinterErrorTest, BreakUnwindsAndQuitEnds) {
  // B unwinds to recovery and sets output back to the screen with the console on; with the printer
  // route restored, Q ends the program.
  keys().AddKeys({'b'});
  EXPECT_THROW(Print(), UnwindToRecovery);
  EXPECT_EQ(s().out().route(), print::Route::kScreen);
  EXPECT_TRUE(s().out().console());
  s().out().set_route(print::Route::kPrinter);
  keys().AddKeys({'q'});
  EXPECT_THROW(Print(), EndProgram);
}

}  // namespace
}  // namespace varn::app
