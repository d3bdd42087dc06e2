// The first-run data in a scratch directory with the report functions
// registered, members added through the six member indexes, and the key
// scripts of the report options dialog.
#ifndef VARN_TESTS_APP_REPORTS_REPORT_FIXTURE_H_
#define VARN_TESTS_APP_REPORTS_REPORT_FIXTURE_H_

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/base/settings.h"
#include "app/data/allhere.h"
#include "app/members/member_tables.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_screen.h"
#include "platform/term/keys.h"

namespace varn::app::testing {

class ReportTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDefaultSettings(s());
    COLORSET(s(), false);
    ALLHERE(s());
    s().areas().CloseAll();
    s().con().keyboard().Clear();  // the first run queues its menu choice
    RegisterReportFunctions(s());
    s().SetText("D_NAME", "CITY CLUB");
    s().SetText("XSTRING", kRefusedEndings);
    s().SetText("XPSTRING", "");
  }

  /// Appends members (through all six indexes), then closes the table.
  void AddMembers(const std::vector<Fields>& members) {
    ASSERT_TRUE(OpenMembersForReport(s()));
    for (const Fields& m : members) AddRecord(s(), 1, m);
    s().areas().CloseAll();
  }
  /// A member with the codes given; the other fields blank.
  static Fields Member(const std::string& number, const std::string& name,
                       const std::string& group = "", const std::string& type = "",
                       const std::string& cls = "") {
    return {{"MEMBER", number}, {"NAME", name}, {"GROUP", group},
            {"TYPE", type},     {"CLASS", cls}, {"ACTIVE", "T"}};
  }

  /// Keys of the options dialog: sort entry (1-based), the three filters
  /// ("" = N, else Y and the code), lines per page ("" keeps it) and the
  /// output file ("" = printer).
  void Dialog(int order, const std::string& group, const std::string& type, const std::string& cls,
              const std::string& lines, const std::string& file,
              const std::vector<int>& extra = {}) {
    for (int i = 1; i < order; ++i) keys().AddKey(term::key::kDown);
    keys().AddKey(term::key::kEnter);
    for (const std::string* code : {&group, &type, &cls}) AnswerFilter(*code);
    keys().AddText(lines);
    keys().AddKey(term::key::kEnter);
    for (int k : extra) keys().AddKey(k);
    AnswerOutput(file);
  }
  /// A filter question: N when `code` is "", else Y and the code typed over
  /// the field.
  void AnswerFilter(const std::string& code) {
    if (code.empty()) {
      keys().AddKey('N');
    } else {
      keys().AddKeys({'Y', term::key::kCtrlY});
      keys().AddText(code);
      keys().AddKey(term::key::kEnter);
    }
  }
  /// The printer question: Y when `file` is "", else N and the file name
  /// typed over the field.
  void AnswerOutput(const std::string& file) {
    if (file.empty()) {
      keys().AddKey('Y');
    } else {
      keys().AddKeys({'N', term::key::kCtrlY});
      keys().AddText(file);
      keys().AddKey(term::key::kEnter);
    }
  }
};

}  // namespace varn::app::testing

#endif  // VARN_TESTS_APP_REPORTS_REPORT_FIXTURE_H_
