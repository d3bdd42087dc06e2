// The printer set-up screen: codes as exact bytes, XPSTRING, the driver
// list and the codes at the start of the next report.
#include "app/reports/pdriver.h"

#include <gtest/gtest.h>

#include <string>

#include "app/billing/print_blocks.h"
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

TEST_F(ReportTest, DriverListAddsEditsAndMarksRows) {
  // "NO Printer Selected" opens on the list, on its first row.
  keys().AddKey(key::kCtrlU);  // Epson marked deleted
  // F2 on the HP row, a new name typed, Esc: the row stays as it was.
  keys().AddKeys({key::kDown, key::kF2, key::kCtrlY});
  keys().AddText("CHANGED");
  keys().AddKey(key::kEsc);
  // Ctrl N: a blank row at the end, open in the full-screen edit; its name,
  // its BOLDON code (the fifth field) and PgDn to save.
  keys().AddKey(key::kCtrlN);
  keys().AddText("MY PRINTER");
  keys().AddKeys({key::kDown, key::kDown, key::kDown, key::kDown});
  keys().AddText("CHR(27)+'B'");
  keys().AddKey(key::kPgDn);
  // The new row made the active driver, marked and unmarked again.
  keys().AddKeys({key::kEnter, key::kCtrlU, key::kCtrlU, key::kEsc});
  // Back on the set-up screen: Bold On sends the new row's code.
  keys().AddKeys({key::kHome, key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter});
  keys().AddKey(key::kEsc);
  PDRIVER(s());

  EXPECT_EQ(Slurp("LPT1.OUT"),
            "\x1b"
            "B");
  EXPECT_EQ(s().Text("PD_NAME"), "MY PRINTER");
  table::WorkAreas& a = s().areas();
  a.Select(1);
  ASSERT_TRUE(a.Use("PDRIVER", table::OpenOptions{}));
  table::WorkArea& t = a.Current();
  ASSERT_EQ(t.RecCount(), 5u);
  const struct {
    uint32_t rec;
    const char* name;
    bool deleted;
  } rows[] = {{1, "Epson & Compatibles", true},
              {2, "HP Laser & Compatibles", false},
              {5, "MY PRINTER", false}};
  for (const auto& r : rows) {
    t.Goto(r.rec);
    EXPECT_EQ(ALLTRIM(t.GetString(t.FieldIndex("NAME"))), r.name) << r.rec;
    EXPECT_EQ(t.Deleted(), r.deleted) << r.rec;
  }
  EXPECT_EQ(ALLTRIM(t.GetString(t.FieldIndex("BOLDON"))), "CHR(27)+'B'");
  a.CloseAll();
}

TEST_F(ReportTest, RunDosCommandRunsTheDriversCommandOrSoundsATone) {
  s().SetText("PD_NAME", "HP Laser & Compatibles");
  s().SetText("PD_16", "");
  SaveVars(s(), Path("PDRIVER.CFG"), "PD_*");
  auto run_entry = [&] {
    keys().AddKey(key::kHome);
    for (int i = 1; i < 17; ++i) keys().AddKey(key::kDown);
    keys().AddKeys({key::kEnter, key::kEsc});
  };
  run_entry();
  keys().clear_tones();
  PDRIVER(s());
  ASSERT_EQ(keys().tones().size(), 1u);
  EXPECT_EQ(keys().tones()[0].hz, 1000);

  s().SetText("PD_16", "echo ran >RAN.TXT");
  SaveVars(s(), Path("PDRIVER.CFG"), "PD_*");
  const std::string before = Screen();
  run_entry();
  keys().clear_tones();
  PDRIVER(s());
  EXPECT_EQ(Slurp("RAN.TXT"), "ran\n");
  EXPECT_TRUE(keys().tones().empty());
  EXPECT_EQ(Screen(), before);
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
}

}  // namespace
}  // namespace varn::app::testing
