// One address label: six printer lines whether or not the member has a
// second address line, so labels printed one after another stay on their
// sheets of the strip.
#include <gtest/gtest.h>

#include <string>

#include "app/billing/invoice.h"
#include "app/billing/payprint.h"
#include "app/labels/labels.h"
#include "app/members/member_actions.h"
#include "app/members/member_tables.h"
#include "app/records/text_import.h"
#include "app/reports/statement.h"

namespace varn::app::testing {
namespace {

using LabelTest = MemberTablesTest;

TEST_F(LabelTest, EveryLabelTakesSixLines) {
  s().SetText("D_LPORT", "3");
  Fields smith = SmithMember();
  AddRecord(s(), 1, smith);
  LABPRINT(s());
  smith[0].second = "M-121";
  smith.push_back({"ADDRESS2", "APT 4"});
  smith.push_back({"STATE", ""});
  smith.push_back({"ZIP", ""});
  AddRecord(s(), 1, smith);
  LABPRINT(s());

  const std::vector<std::string> expected = {"",
                                             "          SMITH",
                                             "          12 ELM ST",
                                             "          SPRINGFIELD, IL 62701",
                                             "",
                                             "",
                                             "",
                                             "          SMITH",
                                             "          12 ELM ST",
                                             "          APT 4",
                                             "          SPRINGFIELD",
                                             ""};
  const auto pages = ReadPages(Path("LPT3.OUT"));
  ASSERT_EQ(pages.size(), 1u);  // no form feed
  EXPECT_EQ(pages[0], expected);
}

}  // namespace
}  // namespace varn::app::testing
