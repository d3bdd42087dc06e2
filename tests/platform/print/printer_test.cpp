#include "platform/print/printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/print/port_route.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"
#include "platform/sys/scratch_dir.h"

namespace varn::print {
namespace {

using varn::testing::ScratchDir;

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PrinterTest, PlacedOutputLandsAtRowsAndColumnsWithFormFeeds) {
  ScratchDir dir;
  ScratchDir::Put("REPORT.TXT", "old report");
  enum Op { kPlace, kLine, kText, kEject, kSetPos };
  struct Step {
    Op op;
    int row, col;
    const char* text;
    const char* bytes;
    int end_row, end_col;
  };
  const Step steps[] = {
      {kPlace, 0, 5, "TITLE", "     TITLE", 0, 10},
      {kPlace, 2, 0, "A", "\r\n\r\nA", 2, 1},
      {kPlace, 2, 10, "B", "         B", 2, 11},
      {kPlace, 2, 4, "C", "\r    C", 2, 5},  // left of the head: carriage return
      {kText, 0, 0,
       "\x1b"
       "E",
       "\x1b"
       "E",
       2, 7},  // codes count as columns
      {kLine, 0, 0, "next", "\r\nnext", 3, 4},
      {kEject, 0, 0, "", "\f", 0, 0},
      {kPlace, 1, 1, "E", "\r\n E", 1, 2},
      {kPlace, 0, 0, "F", "\fF", 0, 1},  // above the head: new page
      {kSetPos, 5, 0, "", "", 5, 0},
      {kPlace, 6, 2, "G", "\r\n  G", 6, 3},
      {kPlace, 6, 3, "", "", 6, 3},
  };
  Printer printer;
  ASSERT_TRUE(printer.SelectFile("report.txt"));  // the existing file, emptied
  std::string expected;
  for (const Step& s : steps) {
    switch (s.op) {
      case kPlace:
        printer.Place(s.row, s.col, s.text);
        break;
      case kLine:
        printer.NewLineThenText(s.text);
        break;
      case kText:
        printer.Text(s.text);
        break;
      case kEject:
        printer.Eject();
        break;
      case kSetPos:
        printer.SetPosition(s.row, s.col);
        break;
    }
    expected += s.bytes;
    EXPECT_EQ(printer.row(), s.end_row) << s.text;
    EXPECT_EQ(printer.col(), s.end_col) << s.text;
  }
  EXPECT_TRUE(printer.Close());
  EXPECT_EQ(printer.selection(), "LPT1");
  EXPECT_EQ(printer.row(), 0);
  EXPECT_EQ(ScratchDir::Get("REPORT.TXT"), expected);
  EXPECT_EQ(ScratchDir::Get("report.txt"), "<missing>");
}

TEST(PrinterTest, PortsGoWhereTheEnvironmentSays) {
  ScratchDir dir;
  ScratchDir::Put("lpt1.out", "earlier job\f");
  ScopedEnv lpt1("VARNMEM_LPT1", dir.path() + "/lpt1.out");
  ScopedEnv lpt2("VARNMEM_LPT2", "|cat > piped.out");
  ScopedEnv lpt3("VARNMEM_LPT3", "  ");

  Printer printer;
  printer.Place(1, 2, "to the default port");  // nothing chosen yet: LPT1
  printer.Eject();
  EXPECT_TRUE(printer.SelectByName("lpt2:"));
  EXPECT_EQ(printer.selection(), "LPT2");
  printer.Place(0, 0, "piped");
  printer.Eject();
  EXPECT_TRUE(printer.Close());  // waits for the command
  EXPECT_EQ(ScratchDir::Get("lpt1.out"), "earlier job\f\r\n  to the default port\f");
  EXPECT_EQ(ScratchDir::Get("piped.out"), "piped\f");

  printer.SelectPort(2);
  printer.Close();  // nothing printed: no job started, the file is not touched
  EXPECT_EQ(ScratchDir::Get("piped.out"), "piped\f");

  EXPECT_EQ(PortTarget(1), dir.path() + "/lpt1.out");
  EXPECT_EQ(PortTarget(3), DefaultPortTarget(3, LpAvailable()));
  EXPECT_EQ(DefaultPortTarget(3, false), "LPT3.PRN");
  EXPECT_EQ(DefaultPortTarget(2, true), "|lp");

  struct Case {
    const char* name;
    const char* selection;
  };
  const Case names[] = {{"PRN", "LPT1"}, {"Lpt3", "LPT3"}, {"  ", "LPT1"}, {"LPT4", "LPT4"}};
  for (const Case& c : names) {
    printer.SelectByName(c.name);
    EXPECT_EQ(sys::SplitHostPath(printer.selection()).name, c.selection) << c.name;
  }
  printer.Close();
}

// Text leaves in the port's characters: "García" and a box line as UTF-8
// (C3 AD, E2 94 80) or as the program's own bytes (A1, C4). Control codes and
// the print head's column are the same either way.
TEST(PrinterTest, PortsSendUtf8OrCp437AsTheirCharsetSays) {
  struct Case {
    const char* target;
    const char* charset;
    const char* expected;
  };
  const std::string cp437 =
      "\x1b"
      "EGarc\xa1"
      "a\r\n\xc4\xc4\f";
  const std::string utf8 =
      "\x1b"
      "EGarc\xc3\xad"
      "a\r\n\xe2\x94\x80\xe2\x94\x80\f";
  const Case cases[] = {
      {"|cat > out", "", utf8.c_str()},
      {"out", "", cp437.c_str()},
      {"|cat > out", "cp437", cp437.c_str()},
      {"out", " UTF-8 ", utf8.c_str()},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    ScopedEnv target("VARNMEM_LPT2", c.target);
    ScopedEnv charset("VARNMEM_LPT2_CHARSET", c.charset);
    Printer printer;
    printer.SelectPort(2);
    printer.Place(0, 0,
                  "\x1b"
                  "EGarc\xa1"
                  "a");
    EXPECT_EQ(printer.col(), 8);
    printer.Place(1, 0, "\xc4\xc4");
    printer.Eject();
    EXPECT_TRUE(printer.Close());
    EXPECT_EQ(ScratchDir::Get("out"), c.expected) << c.target << " " << c.charset;
  }
  // A printer file the program chooses keeps its own bytes.
  ScratchDir dir;
  Printer printer;
  printer.SelectFile("REPORT.TXT");
  printer.Place(0, 0,
                "Garc\xa1"
                "a");
  printer.Close();
  EXPECT_EQ(ScratchDir::Get("REPORT.TXT"),
            "Garc\xa1"
            "a");
}

TEST(PrinterTest, UnknownCharsetIsNamed) {
  EXPECT_EQ(CheckPortCharsets(), "");
  ScopedEnv charset("VARNMEM_LPT3_CHARSET", "latin1");
  EXPECT_EQ(CheckPortCharsets(), "VARNMEM_LPT3_CHARSET=latin1 is not known; use utf-8 or cp437");
}

TEST(PrinterTest, FailuresReachTheHandlerWhichRetriesSkipsRedirectsOrAbandons) {
  ScratchDir dir;
  std::vector<std::string> faults;
  std::vector<PrinterAnswer> answers;
  Printer printer;
  printer.set_fault_handler([&](const PrinterFault& fault) {
    faults.push_back(fault.Message());
    PrinterAnswer answer = answers.front();
    answers.erase(answers.begin());
    if (answer == PrinterAnswer::kRetry && faults.size() == 2) printer.SelectFile("rescue.txt");
    return answer;
  });

  // A file that cannot be created: the choice stands, output reports it.
  EXPECT_FALSE(printer.SelectFile("nodir\\out.txt"));
  answers = {PrinterAnswer::kRetry, PrinterAnswer::kRetry};  // second retry redirects
  printer.Place(1, 3, "kept");
  ASSERT_EQ(faults.size(), 2u);
  EXPECT_NE(faults[0].find("nodir/out.txt"), std::string::npos) << faults[0];
  EXPECT_EQ(printer.row(), 1);
  EXPECT_EQ(printer.col(), 7);
  printer.Close();
  EXPECT_EQ(ScratchDir::Get("rescue.txt"), "\r\n   kept");  // the whole operation, repeated

  // A full disk: skipped operations move the head on as if printed.
  ScopedEnv lpt3("VARNMEM_LPT3", "/dev/full");
  faults.clear();
  answers = {PrinterAnswer::kSkip};
  printer.SelectPort(3);
  printer.Place(2, 0, "lost");
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_NE(faults[0].find("LPT3 (/dev/full)"), std::string::npos) << faults[0];
  EXPECT_EQ(printer.row(), 2);

  answers = {PrinterAnswer::kAbandon};
  EXPECT_THROW(printer.Text("x"), sys::RunError);
  printer.set_fault_handler(nullptr);  // no handler: failures are never silent
  try {
    printer.Eject();
    ADD_FAILURE() << "no error";
  } catch (const sys::RunError& e) {
    EXPECT_EQ(e.kind(), sys::ErrorKind::kPrinter);
  }
}

TEST(PrinterTest, CommandFailuresAreReportedNotFatal) {
  ScratchDir dir;
  std::vector<PrinterFault> faults;
  Printer printer;
  printer.set_fault_handler([&](const PrinterFault& fault) {
    faults.push_back(fault);
    return PrinterAnswer::kSkip;
  });

  // A command that never reads: writes fail with EPIPE instead of a signal.
  ScopedEnv lpt1("VARNMEM_LPT1", "|exit 0");
  printer.Text(std::string(8 << 20, 'x'));
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0].os_error, EPIPE);
  printer.Close();

  // A command that takes the job and fails: reported when the job ends.
  faults.clear();
  ScopedEnv lpt2("VARNMEM_LPT2", "|cat > /dev/null; echo 'no such queue' >&2; exit 4");
  printer.SelectPort(2);
  printer.Text("page");
  EXPECT_FALSE(printer.Close());
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_TRUE(faults[0].when_closing);
  EXPECT_EQ(faults[0].Message(),
            "LPT2 (|cat > /dev/null; echo 'no such queue' >&2; exit 4): "
            "the print command ended with status 4: no such queue");
}

}  // namespace
}  // namespace varn::print
