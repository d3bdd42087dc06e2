// The program's command line as a shell user meets it: the binary is run in
// an empty directory without a terminal, and what it prints, its exit status
// and what it leaves in the directory are checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sys/scratch_dir.h"
#include "tui_drive_support.h"

namespace {

using varn::e2e::Capture;
using varn::e2e::Quote;

struct CommandLineCase {
  const char* env;  // assignments put before the command
  const char* args;
  int status;
  const char* out_has;  // on standard output
  const char* err_has;  // on standard error
};

TEST(CommandLine, HelpVersionAndUnknownOptions) {
  const CommandLineCase kCases[] = {
      {"", "--help", 0, "VARNMEM_LPT1, VARNMEM_LPT2, VARNMEM_LPT3", ""},
      {"", "-h", 0, "VARNMEM_LPT1_CHARSET", ""},
      {"", "--help INDEX", 0, "80x25", ""},
      {"", "--version", 0, "varnmem 1.", ""},
      {"", "--frobnicate", 2, "", "unknown argument --frobnicate\nusage: varnmem"},
      {"", "--keys x", 2, "", "--keys needs --headless"},
      {"VARNMEM_LPT2_CHARSET=latin1", "--headless --keys -", 2, "",
       "VARNMEM_LPT2_CHARSET=latin1 is not known; use utf-8 or cp437"},
  };
  for (const CommandLineCase& c : kCases) {
    varn::testing::ScratchDir dir;
    int status = -1;
    const std::string out =
        Capture(std::string(c.env) + " " + Quote(VARN_BINARY) + " " + c.args + " 2>err </dev/null",
                &status);
    const std::string err = dir.Get("err");
    EXPECT_EQ(status, c.status) << c.args << "\n" << out << err;
    EXPECT_NE(out.find(c.out_has), std::string::npos) << c.args << "\n" << out;
    EXPECT_NE(err.find(c.err_has), std::string::npos) << c.args << "\n" << err;
    if (c.status == 0) {
      EXPECT_EQ(err, "") << c.args;
    }
    // Nothing but the captured error output: no settings, tables or manual.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().filename(), "err") << c.args;
      ++files;
    }
    EXPECT_EQ(files, 1) << c.args;
  }
}

TEST(CommandLine, HelpNamesEveryEnvironmentVariable) {
  const std::string help = Capture(Quote(VARN_BINARY) + " --help </dev/null");
  for (const char* name :
       {"VARNMEM_LPT1", "VARNMEM_LPT3_CHARSET", "VARNMEM_TODAY", "VARNMEM_NOW", "VARNMEM_BELL",
        "VARNMEM_MOUSE", "VARNMEM_NETWORK", "VARNMEM.DOC", "--scramble"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
  for (size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
}

}  // namespace
