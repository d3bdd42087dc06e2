// A session on the headless console in a scratch directory, for tests of
// whole screens: queue keys, run a procedure, read the screen, the tones,
// the printer files and the tables written.
#ifndef VARN_TESTS_APP_APP_FIXTURE_H_
#define VARN_TESTS_APP_APP_FIXTURE_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/base/session.h"
#include "platform/sys/date.h"
#include "platform/term/cp437.h"
#include "platform/term/headless_backend.h"

namespace varn::app::testing {

class AppTest : public ::testing::Test {
 protected:
  /// Today in every app test unless a test sets the clock itself.
  static constexpr int kYear = 2026, kMonth = 12, kDay = 12;

  void SetUp() override {
    char tmpl[] = "/tmp/varnapp.XXXXXX";
    dir_ = mkdtemp(tmpl);
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    // Printer ports land in files of the scratch directory.
    for (int i = 1; i <= 3; ++i) {
      std::string var = "VARNMEM_LPT" + std::to_string(i);
      setenv(var.c_str(), (dir_ + "/LPT" + std::to_string(i) + ".OUT").c_str(), 1);
    }
    NewSession();
  }
  void TearDown() override {
    session_.reset();
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(dir_);
  }

  /// Starts a fresh session (a new "program run") in the same directory.
  void NewSession(int32_t today = sys::DayNumber(kYear, kMonth, kDay)) {
    session_.reset();
    auto backend = std::make_unique<term::HeadlessBackend>();
    backend_ = backend.get();
    clock_ = new sys::FixedClock(today, 10 * 3600);
    session_ = std::make_unique<Session>(std::move(backend), std::unique_ptr<sys::Clock>(clock_));
  }

  Session& s() { return *session_; }
  term::HeadlessBackend& keys() { return *backend_; }
  std::string Row(int r) { return term::RowUtf8(session_->con().screen(), r); }
  std::string Screen() { return term::DumpScreen(session_->con().screen()); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  const std::string& dir() const { return dir_; }
  /// `n` screen columns from (row, col), as UTF-8.
  std::string Cells(int row, int col, int n) {
    return term::Cp437ToUtf8(s().con().screen().RowText(row).substr(col, n));
  }
  /// Runs `f` when the key script reaches the spare key code `k`.
  void OnKey(int k, std::function<void()> f) {
    s().con().keyboard().Bind(k, [f](const term::WaitContext&) { f(); });
  }
  /// The whole of file `name` in the scratch directory; empty when missing.
  std::string Slurp(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir_;
  std::filesystem::path old_cwd_;
  std::unique_ptr<Session> session_;
  term::HeadlessBackend* backend_ = nullptr;
  sys::FixedClock* clock_ = nullptr;
};

}  // namespace varn::app::testing

#endif  // VARN_TESTS_APP_APP_FIXTURE_H_
