// The report menu: its entries, the placeholder of later entries, and the
// clean state (and the highlight one below) after every kind of entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reports/report_fixture.h"
#include "app/shell/report_menu.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

TEST_F(ReportTest, MenuListsItsEntriesAndStandsOneBelowAfterEachEntry) {
  std::vector<std::string> seen;
  OnKey(900, [&] { seen.push_back(Cells(1, 0, 80) + "|" + Row(24)); });
  OnKey(901, [&] { seen.push_back(Cells(4, 2, 22) + "|" + Cells(20, 2, 22)); });
  keys().AddKeys({901, key::kDown, key::kEnter});         // Members List #1
  keys().AddKey(key::kEsc);                               // Esc at its first prompt
  keys().AddKeys({key::kEnter, 900, key::kEsc});          // one below: Members List #2
  keys().AddKeys({key::kDown, key::kDown, key::kEnter});  // Members Expanded #3
  keys().AddKey(900);
  Dialog(1, "", "", "", "", "EX3.TXT", {'N'});
  for (int i = 0; i < 1; ++i) keys().AddTimeOut();  // the run's poll
  keys().AddKeys({key::kEnter, 900, key::kEsc});    // one below: Ageing, left at its first prompt
  keys().AddKeys({key::kEsc});
  REPORTS(s());

  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "Printer Setup         |Invoices              ");
  EXPECT_NE(seen[1].find("PRINT MEMBER LIST #2"), std::string::npos);
  EXPECT_NE(seen[2].find("EXPANDED MEMBER REPORT #3"), std::string::npos);
  EXPECT_NE(seen[3].find("|Esc (Abort)"), std::string::npos) << seen[3];
  EXPECT_NE(Slurp("EX3.TXT").find("EXPANDED MEMBER REPORT #3"), std::string::npos);
  // Everything back to normal: no tables, the default printer, the screen.
  EXPECT_EQ(s().areas().Area(1), nullptr);
  EXPECT_EQ(s().out().printer().selection(), "LPT1");
  EXPECT_EQ(s().out().route(), print::Route::kScreen);
  EXPECT_TRUE(s().out().console());
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Cells(0, 43, 7), "       ");
}

}  // namespace
}  // namespace varn::app::testing
