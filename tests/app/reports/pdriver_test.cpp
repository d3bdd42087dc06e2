// The printer set-up screen: codes as exact bytes, XPSTRING, the driver
// list and the codes at the start of the next report.
#include "app/reports/pdriver.h"

#include <gtest/gtest.h>

#include <string>

#include "app/reports/member_lists.h"
#include "app/reports/report_fixture.h"
#include "platform/table/mem_file.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

TEST(PrinterCodeTest, OnlyChrTermsAndLiteralsAreSent) {
  const struct {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"CHR(27)+CHR(69)", std::string("\x1b\x45")},
      {" chr( 27 ) + Chr(0) ", std::string("\x1b\0", 2)},
      {"CHR(27)+'(s3B'", std::string("\x1b(s3B")},
      {"\"a+b\"", std::string("a+b")},
      {"CHR(256)", std::nullopt},
      {"CHR(27", std::nullopt},
      {"CHR(27)+", std::nullopt},
      {"D_NAME", std::nullopt},
      {"REPLICATE('x',3)", std::nullopt},
      {"'open", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PrinterCodeBytes(c.text), c.bytes) << c.text;
}

TEST_F(ReportTest, SetUpSendsExactBytesCollectsThemAndStartsTheNextReport) {
  s().SetText("D_PORT", "2");
  // "NO Printer Selected" opens on the driver list: the HP row is chosen.
  keys().AddKeys({key::kDown, key::kEnter, key::kEsc});
  auto choose = [&](int entry) {
    keys().AddKey(key::kHome);
    for (int i = 1; i < entry; ++i) keys().AddKey(key::kDown);
    keys().AddKey(key::kEnter);
  };
  choose(9);   // Print Landscape (Laser Only): the PORTRAIT field
  choose(2);   // Line feed: sent, not collected
  choose(11);  // Reset Printer
  choose(5);   // Bold On
  keys().AddKey(key::kEsc);
  PDRIVER(s());

  expr::VariableStore stored;
  table::LoadMemFile(stored, Path("PDRIVER.CFG"));
  EXPECT_EQ(stored.GetText("PD_NAME"), "HP Laser & Compatibles");
  EXPECT_EQ(Slurp("LPT1.OUT"),
            "\x1b&l1O\n\x1b"
            "E\x1b(s3B");
  EXPECT_EQ(s().Text("XPSTRING"),
            "\x1b"
            "E\x1b(s3B");
  EXPECT_TRUE(s().con().keyboard().IsBound(key::kAltP));

  // The codes start the next report, on its port and in its file; a report
  // cancelled at its first prompt sends nothing.
  keys().AddKey(key::kEsc);
  MEMLIST1(s());
  EXPECT_FALSE(std::filesystem::exists(Path("LPT2.OUT")));
  Dialog(1, "", "", "", "", "");
  MEMLIST1(s());
  EXPECT_EQ(Slurp("LPT2.OUT").substr(0, 9),
            "\x1b"
            "E\x1b(s3B\r\n");
  Dialog(1, "", "", "", "", "C.TXT");
  MEMLIST1(s());
  EXPECT_EQ(Slurp("C.TXT").substr(0, 9),
            "\x1b"
            "E\x1b(s3B\r\n");

  // Bold On then Reset Printer leaves only the reset code.
  choose(5);
  choose(11);
  keys().AddKey(key::kEsc);
  s().SetText("XPSTRING", "");
  PDRIVER(s());
  EXPECT_EQ(s().Text("XPSTRING"),
            "\x1b"
            "E");
}

TEST_F(ReportTest, EnterOnAnEmptyDriverListChangesNothing) {
  table::WorkAreas& a = s().areas();
  a.Select(1);
  ASSERT_TRUE(a.Use("PDRIVER", table::OpenOptions{true, false}));
  a.Current().Zap();
  a.CloseAll();
  const std::string cfg = Slurp("PDRIVER.CFG");
  keys().AddKeys({key::kEnter, key::kEsc, key::kEsc});
  PDRIVER(s());
  EXPECT_EQ(Slurp("PDRIVER.CFG"), cfg);
  EXPECT_EQ(s().Text("PD_NAME"), "NO Printer Selected");
}

TEST_F(ReportTest, SetUpGivesBackTheCallersAreaAndTables) {
  ASSERT_TRUE(OpenMembersForReport(s()));
  s().areas().Current().SetOrder(2);
  s().areas().Select(8);  // a caller's table in the driver list's usual area
  ASSERT_TRUE(s().areas().Use("MEMBMEMO", table::OpenOptions{}));
  s().areas().Select(1);
  const std::string screen = Screen();
  keys().AddKeys({key::kEsc, key::kEsc});  // the driver list, then the set-up screen
  PDRIVER(s());
  EXPECT_EQ(s().areas().selected(), 1);
  EXPECT_EQ(s().areas().Current().order(), 2);
  ASSERT_NE(s().areas().Area(8), nullptr);
  EXPECT_NE(s().areas().Area(8)->path().find("MEMBMEMO"), std::string::npos);
  EXPECT_EQ(Screen(), screen);
}

}  // namespace
}  // namespace varn::app::testing
