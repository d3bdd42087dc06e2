/*
 * Checks that RunCommand hands its text to a shell, calls the before and after hooks around it,
 * and returns the exit status.
 */
#include "platform/sys/shell.h"

#include <gtest/gtest.h>

#include "platform/sys/scratch_dir.h"

namespace varn::sys {
namespace {

using varn::testing::ScratchDir;

TEST(ShellTest, RunsThroughTheShellBetweenTheHooks) {
  ScratchDir dir;
  std::string trace;
  ShellHooks hooks{[&] { trace += "before "; }, [&] { trace += "after"; }};
  EXPECT_EQ(RunCommand("printf 'x%s' \"$((1+2))\" > OUT.TXT; exit 3", hooks), 3);
  EXPECT_EQ(trace, "before after");
  EXPECT_EQ(ScratchDir::Get("OUT.TXT"), "x3");
  // A shell killed by SIGTERM (15) reports 128 + 15 = 143.
  EXPECT_EQ(RunCommand("kill -TERM $$"), 128 + 15);
  EXPECT_EQ(RunCommand("true"), 0);
}

}  // namespace
}  // namespace varn::sys
