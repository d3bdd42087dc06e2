// Help and manual tests: a session with the default settings and colours,
// F1 bound to help, and screens captured while a wait is running.
#ifndef VARN_TESTS_APP_HELP_HELP_FIXTURE_H_
#define VARN_TESTS_APP_HELP_HELP_FIXTURE_H_

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/settings.h"
#include "app/help/help.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"

namespace varn::app::testing {

class HelpTest : public AppTest {
 protected:
  /// A key no screen uses: pressed in a script, it records the screen as the
  /// waiting procedure shows it and the wait goes on.
  static constexpr int kSnap = term::key::kAltQ;

  void SetUp() override {
    AppTest::SetUp();
    SetDefaultSettings(s());
    COLORSET(s(), false);
    s().SetText("THEUSER", "ANNA MILLER");
    BindHelpKey(s());
    s().con().keyboard().Bind(kSnap,
                              [this](const term::WaitContext&) { snaps_.push_back(Screen()); });
  }

  /// The help table in the current directory, as the first run makes it.
  void MakeHelpTable() {
    sys::EraseFile("VARNHELP.NTX");
    table::WorkArea::Create("VARNHELP.DBF",
                            {{"MODULE", 'C', 10, 0},
                             {"CALLPRG", 'C', 10, 0},
                             {"HELPVAR", 'C', 10, 0},
                             {"LASTDATE", 'D', 8, 0},
                             {"LASTUSER", 'C', 30, 0},
                             {"HELP_NOTE", 'M', 10, 0}},
                            s().Today());
  }

  /// Writes a manual file (bytes as given).
  void WriteManual(const std::string& bytes) {
    ASSERT_FALSE(sys::WriteWholeFile("VARNMEM.DOC", bytes));
  }

  /// Row r of snapshot i.
  std::string SnapRow(size_t i, int r) const {
    size_t at = 0;
    for (int k = 0; k < r; ++k) at = snaps_.at(i).find('\n', at) + 1;
    std::string row = snaps_.at(i).substr(at, snaps_.at(i).find('\n', at) - at);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  }

  std::vector<std::string> snaps_;
};

}  // namespace varn::app::testing

#endif  // VARN_TESTS_APP_HELP_HELP_FIXTURE_H_
