/*
 * Checks how OutputRouter splits line, text and positioned output between a screen sink and the
 * printer, depending on the route and the console flag. A recording screen logs each call so a
 * single string comparison covers order and arguments.
 */
#include "platform/print/output_router.h"

#include <gtest/gtest.h>

#include "platform/sys/scratch_dir.h"

namespace varn::print {
namespace {

using varn::testing::ScratchDir;

class RecordingScreen : public ScreenSink {
 public:
  // Each call becomes a short token, so order and arguments show in one string.
  void Write(std::string_view text) override { log += "W(" + std::string(text) + ")"; }
  void NewLine() override { log += "NL "; }
  void WriteAt(int row, int col, std::string_view text) override {
    log += "AT(" + std::to_string(row) + "," + std::to_string(col) + "," + std::string(text) + ")";
  }
  std::string log;
};

TEST(OutputRouterTest, RouteAndConsoleDecideWhereEachKindOfOutputGoes) {
  // Line("a") starts with CR LF, Text("b") follows on row 1, and Say(3,2) adds two CR LF pairs to
  // reach row 3 and two spaces to reach column 2.
  const std::string printed = "\r\nab\r\n\r\n  c";
  struct Case {
    Route route;
    bool console;
    const char* screen;
    std::string printer;
  };
  // The console flag governs only Line and Text. Say reaches the screen whenever the route
  // includes it, and with a printer-only route the console flag still echoes Line and Text to the
  // screen.
  const Case cases[] = {
      {Route::kScreen, true, "NL W(a)W(b)AT(3,2,c)", ""},
      {Route::kScreen, false, "AT(3,2,c)", ""},
      {Route::kPrinter, false, "", printed},
      {Route::kPrinter, true, "NL W(a)W(b)", printed},
      {Route::kBoth, true, "NL W(a)W(b)AT(3,2,c)", printed},
      {Route::kBoth, false, "AT(3,2,c)", printed},
  };
  for (const Case& c : cases) {
    // A fresh scratch directory for each case, so each row reads only its own OUT.PRN.
    ScratchDir dir;
    RecordingScreen screen;
    OutputRouter out(&screen);
    ASSERT_TRUE(out.printer().SelectFile("OUT.PRN"));
    out.set_route(c.route);
    out.set_console(c.console);
    out.Line("a");
    out.Text("b");
    out.Say(3, 2, "c");
    out.printer().Close();
    EXPECT_EQ(screen.log, c.screen) << static_cast<int>(c.route) << c.console;
    EXPECT_EQ(ScratchDir::Get("OUT.PRN"), c.printer) << static_cast<int>(c.route) << c.console;
  }
}

TEST(OutputRouterTest, ConsoleBackOnResumesScreenOutput) {
  RecordingScreen screen;
  OutputRouter out(&screen);
  out.set_console(false);
  // Output sent while the console is off is not kept or replayed when it comes back on.
  out.Line("hidden");
  out.set_console(true);
  out.Line("shown");
  EXPECT_EQ(screen.log, "NL W(shown)");
  OutputRouter headless(nullptr);
  headless.Line("nowhere");  // no screen: dropped, not a crash
}

}  // namespace
}  // namespace varn::print
