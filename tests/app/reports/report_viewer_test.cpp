// The report viewer: paging and sideways steps, how a file's bytes become
// lines, the search, the file list with long names, refusals, and that its
// working file never outlives the view.
#include "app/reports/report_viewer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/reports/pdriver.h"
#include "app/reports/report_fixture.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"

namespace varn::app::testing {
namespace {

namespace key = term::key;
constexpr int kLook = 900;  // a spare key: records the screen when the script reaches it

class ViewerTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    scratch_ = Path("scratch");
    std::filesystem::create_directory(scratch_);
    old_tmpdir_ = getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "";
    setenv("TMPDIR", scratch_.c_str(), 1);
    OnKey(kLook, [this] { seen_.push_back(Screen()); });
  }
  void TearDown() override {
    if (old_tmpdir_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    }
    ReportTest::TearDown();
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // "LINE 1" .. "LINE n", CR LF each.
  void Numbered(const std::string& name, int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "LINE " + std::to_string(i) + "\r\n";
    Write(name, text);
  }
  void Look() { keys().AddKey(kLook); }
  // Row r of the screen seen at the i-th look.
  std::string SeenRow(size_t i, int r) {
    std::string screen = seen_.at(i);
    size_t at = 0;
    for (int k = 0; k < r; ++k) at = screen.find('\n', at) + 1;
    const size_t end = screen.find('\n', at);
    std::string row = screen.substr(at, end == std::string::npos ? end : end - at);
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }
  bool ScratchEmpty() { return std::filesystem::is_empty(scratch_); }

  std::string scratch_, old_tmpdir_;
  std::vector<std::string> seen_;
};

TEST_F(ViewerTest, PagingKeysMoveByTwentyTwoLines) {
  Numbered("R22.TXT", 22);
  keys().AddKey(key::kEnd);
  Look();
  keys().AddKey(key::kPgDn);
  Look();
  keys().AddKey(key::kEsc);
  ASSERT_TRUE(VIEWFILE(s(), "R22.TXT"));
  EXPECT_EQ(SeenRow(0, 1), "LINE 1");  // End: 22 lines fit from line 1
  EXPECT_EQ(SeenRow(0, 22), "LINE 22");
  EXPECT_EQ(SeenRow(1, 1), "LINE 22");  // PgDn: the last line alone at the top
  EXPECT_EQ(SeenRow(1, 2), "");
  EXPECT_EQ(SeenRow(0, 0).substr(0, 39), " VARN Report Viewer     Report: R22.TXT");
  EXPECT_EQ(SeenRow(1, 0).substr(60), "Line:     22");

  Numbered("R50.TXT", 50);
  seen_.clear();
  for (int i = 0; i < 3; ++i) {
    keys().AddKey(key::kPgDn);
    Look();
  }
  keys().AddKeys({key::kUp});
  Look();
  keys().AddKeys({key::kHome, key::kDown});
  Look();
  keys().AddKey(key::kEsc);
  ASSERT_TRUE(VIEWFILE(s(), "R50.TXT"));
  EXPECT_EQ(SeenRow(0, 1), "LINE 23");
  EXPECT_EQ(SeenRow(1, 1), "LINE 45");
  EXPECT_EQ(SeenRow(2, 1), "LINE 50");
  EXPECT_EQ(SeenRow(3, 1), "LINE 49");
  EXPECT_EQ(SeenRow(3, 2), "LINE 50");
  EXPECT_EQ(SeenRow(4, 1), "LINE 2");
  EXPECT_EQ(SeenRow(4, 23), "LINE 24");
  EXPECT_TRUE(ScratchEmpty());
}

TEST_F(ViewerTest, LinesAreCutAt160AndStepsShowUpTo159) {
  std::string longline;
  for (int i = 1; i <= 200; ++i) longline += static_cast<char>('A' + i % 26);
  // Every way a line can end, a control byte kept in its line, Ctrl-Z last.
  Write("WIDE.TXT", longline + "\r\nNEXT\nTAB\tFF\f\rLONE CR\r\r\nEND\x1A" + "HIDDEN\r\n");
  for (int i = 0; i < 5; ++i) keys().AddKey(key::kRight);  // the fifth does nothing
  Look();
  keys().AddKeys({key::kLeft, key::kLeft, key::kLeft, key::kLeft});
  Look();
  keys().AddKey(key::kEsc);
  ASSERT_TRUE(VIEWFILE(s(), "WIDE.TXT"));
  EXPECT_EQ(SeenRow(0, 1), longline.substr(80, 79));  // characters 81 to 159
  EXPECT_EQ(SeenRow(1, 1), longline.substr(0, 79));
  EXPECT_EQ(SeenRow(1, 2), "NEXT");
  EXPECT_EQ(SeenRow(1, 3), "TAB" + term::Cp437ToUtf8("\t") + "FF" + term::Cp437ToUtf8("\f"));
  EXPECT_EQ(SeenRow(1, 4), "LONE CR");
  EXPECT_EQ(SeenRow(1, 5), "");
  EXPECT_EQ(SeenRow(1, 6), "END");
  EXPECT_EQ(SeenRow(1, 7), "");
}

TEST_F(ViewerTest, SearchFindsRepeatsAndMisses) {
  Write("S.TXT", "alpha\r\nbeta KEY\r\ngamma\r\ndelta KEY\r\nkey lower\r\n");
  auto search = [&](const std::string& text) {
    keys().AddKeys({key::kAltF, key::kCtrlY});
    keys().AddText(text);
    keys().AddKey(key::kEnter);
  };
  search("KEY");
  Look();                     // 0: found on line 2
  keys().AddKey(key::kAltR);  // 1: the next one, line 4
  Look();
  keys().AddKey(key::kAltR);  // a miss: the message, then back to line 4
  Look();                     // 2: during the message's wait
  keys().AddTimeOut();
  Look();                                        // 3
  keys().AddKeys({key::kAltF, 'x', key::kEsc});  // Esc searches nothing and keeps S
  keys().AddKeys({key::kHome, key::kAltR});
  Look();      // 4: "KEY" again, from line 2
  search("");  // an empty text matches the top line
  Look();      // 5
  keys().AddKey(key::kEsc);
  ASSERT_TRUE(VIEWFILE(s(), "S.TXT"));
  EXPECT_EQ(SeenRow(0, 1), "beta KEY");
  EXPECT_EQ(SeenRow(1, 1), "delta KEY");
  EXPECT_EQ(SeenRow(2, 14).substr(12, 23), "KEY could not be found!");
  EXPECT_EQ(SeenRow(3, 1), "delta KEY");
  EXPECT_EQ(SeenRow(4, 1), "beta KEY");
  EXPECT_EQ(SeenRow(5, 1), "beta KEY");
}

TEST_F(ViewerTest, FileListOpensLongNamesWhole) {
  Write("PAYMENTS-MARCH.TXT", "MARCH PAYMENTS\r\n");
  Write("PAYMENTS-MAY.TXT", "MAY PAYMENTS\r\n");
  Write("notes.txt", "lower case name\r\n");
  BindPrinterSetupKey(s());
  keys().AddKey(key::kEnter);  // an empty name: the list
  Look();                      // 0: the list
  keys().AddKeys({key::kDown, key::kEnter});
  Look();  // 1: PAYMENTS-MARCH.TXT
  keys().AddKeys({key::kEsc, key::kUp, key::kAltP, key::kEsc});
  VIEWRPT(s());
  s().out().printer().Close();
  const std::string v = term::Cp437ToUtf8("\xB3");
  EXPECT_EQ(SeenRow(0, 10).substr(12),
            term::Cp437ToUtf8("\xBA") + "notes.txt     " + v + "         17 " + v + " " +
                sys::ToMdy(sys::FileDate(Path("notes.txt"))) + "  " + term::Cp437ToUtf8("\xBA") +
                std::string(28, ' ') + term::Cp437ToUtf8("\xBA"));
  EXPECT_EQ(SeenRow(0, 11).substr(15, 12), "PAYMENTS-MAR");
  EXPECT_EQ(SeenRow(0, 13).substr(12, 3), term::Cp437ToUtf8("\xC8"));  // closing line intact
  EXPECT_EQ(SeenRow(1, 1), "MARCH PAYMENTS");
  EXPECT_EQ(SeenRow(1, 0).substr(32, 12), "PAYMENTS-MAR");
  // Alt-P in the list printed the file as it is, and the set-up key is back.
  EXPECT_EQ(Slurp("LPT1.OUT"), "lower case name\r\n");
  EXPECT_TRUE(s().con().keyboard().IsBound(key::kAltP));
  EXPECT_TRUE(ScratchEmpty());
}

TEST_F(ViewerTest, RefusalsLeaveNoWorkingFile) {
  // A file with no text line.
  Write("Z.TXT",
        "\x1A"
        "after the end\r\n");
  keys().AddKey(key::kEsc);  // ends the message's wait
  EXPECT_FALSE(VIEWFILE(s(), "Z.TXT"));
  EXPECT_EQ(Row(24).substr(11, 33), "Having Problem Loading This File!");
  EXPECT_EQ(keys().tones().back().hz, 2323);
  EXPECT_TRUE(ScratchEmpty());

  // An error while the file is shown.
  Numbered("E.TXT", 3);
  OnKey(901, [] { throw sys::RunError(sys::ErrorKind::kOpen, "test"); });
  keys().AddKey(901);
  EXPECT_THROW(VIEWFILE(s(), "E.TXT"), sys::RunError);
  EXPECT_TRUE(ScratchEmpty());

  // No report files at all.
  std::filesystem::remove(Path("Z.TXT"));
  std::filesystem::remove(Path("E.TXT"));
  keys().AddKey(key::kEnter);
  keys().AddKey(kLook);
  keys().AddTimeOut();
  VIEWRPT(s());
  EXPECT_EQ(SeenRow(0, 24), "No .TXT files to edit!    Go print a report to disk first!");
  EXPECT_EQ(keys().tones().back().hz, 2422);
}

}  // namespace
}  // namespace varn::app::testing
