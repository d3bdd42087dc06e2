// The configuration status report: its lines, the three side files read
// as they are at that moment, and an Esc typed ahead.
#include "app/reports/config_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/reports/report_fixture.h"
#include "platform/table/mem_file.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;

// Checks the configuration report against a fixed 55-line page. SetUp stores names, flags and
// numbers in the session and writes three side files (dates, invoice number, page length). Each
// test queues the keys that answer the report's prompts and then runs CFRPT. The printed file is
// split into pages and compared with Expected, which takes the only two values the tests change:
// the payment method and the page length.
class ConfigReportTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The two trailing blanks are kept on purpose: the first test checks that they reach the
    // printed line unchanged.
    s().SetText("D_NAME", "CITY CLUB  ");
    s().SetText("D_PRINT", "LASER");
    s().SetText("D_SPORT", "2");
    s().SetNum("D_SCOPIES", 2);
    s().SetFlag("D_USEBAL", true);
    s().SetNum("D_DAY", 7);  // method 6, stored as its list position
    // One store is reused for all three saves, so by the last save it holds every name. The name
    // pattern passed to each save is what keeps INVOICE out of numlines.cfg and the dates out of
    // invoice.cfg.
    expr::VariableStore side;
    side.Set("DA_START", expr::Value::Date(sys::DayNumber(2026, 1, 1)));
    side.Set("DA_END", expr::Value::Date(sys::DayNumber(2026, 12, 31)));
    table::SaveMemFile(side, Path("dates.cfg"), "DA_*");
    side.Set("INVOICE", expr::Value::Number(1041));
    table::SaveMemFile(side, Path("invoice.cfg"), "INVOICE");
    side.Set("NUMLINES", expr::Value::Number(60));
    table::SaveMemFile(side, Path("numlines.cfg"), "NUMLINES");
  }
  // Both arguments are glued straight after the colon. Callers pass " 6" or " 60" with a leading
  // blank for a value, and "" for a label printed with nothing after it.
  std::vector<std::string> Expected(const std::string& method, const std::string& lines) {
    const std::string plus(71, '+');
    std::vector<std::string> e = {
        "",
        plus,
        "+                  VARN MEMBERSHIP CONFIGURATION REPORT               +",
        plus,
        "12/12/26",
        "10:00:00",
        "",
        "  Association or Company Name: CITY CLUB",
        "               Address Line 1: Attn: Memberships",
        "               Address Line 2: P.O. Box 5555",
        "              City, State Zip: Anycity, FL 555555-5555",
        "                    Telephone: 800-555-5555",
        "           Last Member Number: 1ST-MEMBER",
        "   Customer Database Location:",
        "            Current Directory:",
        "         Form Letter Location:",
        "          Report Printer Type: LASER PRINTER",
        "          Report Printer Port: LPT1",
        "              Visual Indexing: Yes",
        "  Automatically Reindex Daily: Yes",
        "                        Color: Yes",
        "               High Intensity: Yes",
        "       Default Payment Method:" + method,
        "1 - Each Month at a Specified Day (1)",
        "2 - Every 2 Months at a Specified Day (31)",
        "3 - Every 3 Months (Quarterly) at a Specified Day (10)",
        "4 - Every 6 Months (Semi-annually) at a Specified Day (15)",
        "5 - Every Year (Annually) at a Specified Day (1)",
        "6 - Every 50 Number of Days",
        "7 - Every 60 Number of Days",
        "8 - Every 90 Number of Days",
        "         Payment Printer Port: LPT1",
        "               Payment Copies: 1",
        " Automatically Print Payments: Yes",
        "       Statement Printer Port: LPT2",
        "             Statement Copies: 2",
        "          Labels Printer Port: LPT1",
        "   Automatically Print Labels: No",
        "     Print Balance On Payment: Yes",
        "      Default Payment Comment: Thank You!",
        "    Default Statement Comment: Thank You!",
        "      Default Invoice Comment: Thank You!",
        "      Customer Database Found: No",
        "         Invoice Printer Port: LPT1",
        "               Invoice Copies: 1",
        "  Automatically Print Invoice: No",
        "                Default Group: YYY",
        "                 Default Type: XXX",
        "                Default Class: ZZZ",
        "                Payment Title: Payment",
        "                Invoice Title: Invoice",
        "                   Start Date: 01/01/26",
        "                     End Date: 12/31/26",
        "          Last Invoice Number: 1041",
        "     Number of Lines Per Page:" + lines};
    // Every non-empty line is shifted three columns right, as printed. Blank lines stay empty
    // rather than becoming three spaces.
    for (std::string& line : e) {
      if (!line.empty()) line = "   " + line;
    }
    return e;
  }
};

TEST_F(ConfigReportTest, FileHoldsFiftyFiveLinesAndOneFormFeed) {
  keys().AddKeys({'N', key::kEnter});  // to the preset CONFIG.TXT
  CFRPT(s());
  const std::vector<std::vector<std::string>> pages = ReadPages(Path("CONFIG.TXT"));
  // The report page comes first. The second page is what follows the closing form feed, and it
  // must be empty.
  ASSERT_EQ(pages.size(), 2u);
  // D_DAY 7 prints as " 6" and the page length 60 comes from numlines.cfg written in SetUp.
  EXPECT_EQ(pages[0], Expected(" 6", " 60"));
  EXPECT_TRUE(pages[1].empty());
  // Trailing blanks of stored texts are printed too.
  EXPECT_NE(Slurp("CONFIG.TXT").find("Company Name: CITY CLUB  \r\n"), std::string::npos);

  // Never chosen: nothing after the label. A page-length file that cannot be
  // read: no value, not the one read before.
  s().SetNum("D_DAY", 0);
  std::filesystem::remove(Path("numlines.cfg"));
  // A directory under the file's name makes the read fail. The expected empty slot shows the 60
  // from the first run is not carried over.
  std::filesystem::create_directory(Path("numlines.cfg"));
  // The third key is needed only because the first run left CONFIG.TXT behind, which brings up the
  // overwrite question.
  keys().AddKeys({'N', key::kEnter, 'Y'});  // CONFIG.TXT exists: overwrite
  CFRPT(s());
  EXPECT_EQ(ReadPages(Path("CONFIG.TXT"))[0], Expected("", ""));
}

TEST_F(ConfigReportTest, EscTypedAheadPrintsNothing) {
  keys().AddKeys({'N', key::kEnter, key::kEsc});
  CFRPT(s());
  // The Esc arrives after the file was chosen, so the file exists but holds zero bytes.
  EXPECT_TRUE(std::filesystem::exists(Path("CONFIG.TXT")));
  EXPECT_EQ(Slurp("CONFIG.TXT"), "");
  // On the printer: not a byte.
  keys().AddKeys({'Y', key::kEsc});
  CFRPT(s());
  EXPECT_FALSE(std::filesystem::exists(Path("LPT1.OUT")));
}

}  // namespace
}  // namespace varn::app::testing
