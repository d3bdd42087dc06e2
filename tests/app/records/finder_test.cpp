/*
 * Checks DBCHOSE as a browse key procedure: for each mode and last key it must answer continue or
 * close and copy the key into KEYSTROKE. A call in idle mode must also remove a binding left on
 * the Up key. Mode 7, none of the named modes, continues even on Esc.
 */
#include "app/records/finder.h"

#include "app/app_fixture.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"

namespace varn::app {
namespace {

using testing::AppTest;
namespace key = term::key;

class FinderTest : public AppTest {};

TEST_F(FinderTest, BrowseKeyProcedureAnswers) {
  struct Case {
    int mode;
    int key;
    int answer;
  };
  const Case cases[] = {
      {ui::kBrowseIdle, 0, ui::kBrowseContinue},
      {ui::kBrowseEmpty, 0, ui::kBrowseContinue},
      {ui::kBrowseKey, key::kEsc, ui::kBrowseClose},
      {ui::kBrowseKey, key::kEnter, ui::kBrowseClose},
      {ui::kBrowseKey, key::kF2, ui::kBrowseContinue},
      {7, key::kEsc, ui::kBrowseContinue},
  };
  for (const Case& c : cases) {
    s().con().keyboard().set_last_key(c.key);
    EXPECT_EQ(DBCHOSE(s(), c.mode, 1), c.answer) << c.mode << " " << c.key;
    EXPECT_EQ(s().Num("KEYSTROKE"), c.key);
  }
  s().con().keyboard().Bind(key::kUp, [](const term::WaitContext&) {});
  DBCHOSE(s(), ui::kBrowseIdle, 1);
  EXPECT_FALSE(s().con().keyboard().IsBound(key::kUp));
}

}  // namespace
}  // namespace varn::app
