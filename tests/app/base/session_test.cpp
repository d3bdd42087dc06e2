/*
 * Tests three session services: a colour set from a variable's value or from a literal colour
 * string, the procedure name a key binding sees while a VARN_PROC scope is open, and expressions
 * that read memory variables and the current record's fields.
 */
#include "app/base/session.h"

#include "app/app_fixture.h"

namespace varn::app {
namespace {

using testing::AppTest;

class SessionTest : public AppTest {};

TEST_F(SessionTest, ColoursComeFromTheirVariablesOrLiterally) {
  s().SetText("WHITE", "W+/n,n/w,n/w,,n/w");
  s().UseColour("WHITE");
  EXPECT_EQ(s().con().standard_attr(), 0x0F);
  // UseColour returns the colour string in force before the call, here the one read from WHITE.
  // "R/B" names no variable, so it is used as the colour itself.
  EXPECT_EQ(s().UseColour("R/B"), "W+/n,n/w,n/w,,n/w");
  EXPECT_EQ(s().con().standard_attr(), 0x14);
}

TEST_F(SessionTest, HelpKeysSeeTheRunningProcedure) {
  std::string seen;
  // The binding copies the procedure name from the wait context at the moment key 28 is read.
  s().con().keyboard().Bind(28, [&](const term::WaitContext& c) { seen = c.procedure; });
  keys().AddKeys({28, 13});
  {
    VARN_PROC(s(), "MEMBERS");
    s().con().WaitKey(0);
  }
  EXPECT_EQ(seen, "MEMBERS");
  // Leaving the block ends the VARN_PROC scope, so the procedure stack is empty again.
  EXPECT_EQ(s().procs().depth(), 0u);
}

TEST_F(SessionTest, ExpressionsReadVariablesAndFields) {
  s().SetNum("XX", 5);
  // XX was set in upper case and is read as xx. `.and.` directly followed by a name still parses.
  EXPECT_TRUE(s().Eval("(xx>0 .and.xx<32)").logical());
  table::WorkArea::Create("T.DBF", {{"NAME", 'C', 10, 0}}, s().Today());
  ASSERT_TRUE(s().areas().Use("T", table::OpenOptions{}));
  s().areas().Current().AppendBlank();
  s().areas().Current().PutString(0, "SMITH");
  s().areas().Current().Unlock();
  // NAME is 10 characters wide, so TRIM removes the padding after SMITH before the '!' is joined.
  EXPECT_EQ(s().Eval("TRIM(NAME)+'!'").text(), "SMITH!");
}

}  // namespace
}  // namespace varn::app
