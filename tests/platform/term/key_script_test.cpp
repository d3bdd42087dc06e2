/*
 * Checks ParseKeyScript, which turns a script of quoted text, key names, raw numeric codes and the
 * word timeout into a key list for the headless backend. When parsing fails, it returns false and
 * sets an error message prefixed with the failing line.
 */
#include "platform/term/key_script.h"

#include <gtest/gtest.h>

#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"

namespace varn::term {
namespace {

TEST(KeyScriptTest, ParsesTextNamesCodesAndTimeOuts) {
  std::vector<int> keys;
  std::string error;
  ASSERT_TRUE(
      ParseKeyScript("# member search\n\"Sm\\\"\" enter F2 ctrl-F1 Alt-F1 SHIFT-F10\n"
                     "Alt-p ctrl-pgdn Ctrl-W f12 -20 281 timeout \"\xc3\xa9\"",
                     &keys, &error))
      << error;
  // Key names match without regard to case, and numbers pass through unchanged as codes. timeout
  // becomes HeadlessBackend::kTimeOut, the \" escape yields a quote, and UTF-8 text is converted
  // to code page 437, giving 130 here.
  EXPECT_EQ(keys, (std::vector<int>{'S', 'm', '"', key::kEnter, key::kF2, key::kCtrlF1, key::kAltF1,
                                    -19, key::kAltP, key::kCtrlPgDn, key::kCtrlW, -41, -20, 281,
                                    HeadlessBackend::kTimeOut, 130}));
}

TEST(KeyScriptTest, ErrorsNameTheLine) {
  struct Bad {
    const char* script;
    const char* error;
  };
  const Bad kBad[] = {
      {"Enter\nF13", "key script line 2: unknown key \"F13\""},
      {"Enter\n\"open", "key script line 2: text not closed by \""},
      {"Alt-1", "key script line 1: unknown key \"Alt-1\""},
  };
  for (const Bad& b : kBad) {
    std::vector<int> keys;
    std::string error;
    EXPECT_FALSE(ParseKeyScript(b.script, &keys, &error)) << b.script;
    EXPECT_EQ(error, b.error);
  }
}

}  // namespace
}  // namespace varn::term
