// The program in a real terminal (tmux, through tui-drive), waiting for a
// key in the payment form after a posting, ended by SIGHUP (the terminal
// closed) or SIGTERM: it dies of that signal, leaves no repair mark filled,
// the payment posted is whole, and the next start rebuilds nothing (the
// indexes stay the files they were). Skipped where tmux or the tool is
// missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/table/repair_marks.h"
#include "platform/table/work_area.h"
#include "tui_drive_support.h"

namespace {

using varn::e2e::Capture;
using varn::e2e::Quote;

struct Ending {
  const char* name;
  int signal;
};

class HangupE2E : public varn::e2e::TuiDriveTest<testing::TestWithParam<Ending>> {
 protected:
  void SetUp() override { StartDriving("hangup", GetParam().name); }
  // A headless run of the program on the data directory with key script
  // `keys`; its exit status.
  int Headless(const std::string& keys) {
    std::ofstream(dir_ + "/run.keys") << keys << "\n";
    int status = -1;
    Capture("cd " + Quote(dir_) + " && VARNMEM_TODAY=2026-12-13 VARNMEM_LPT1=/dev/null " +
                Quote(VARN_BINARY) + " --headless --keys run.keys >run.out 2>&1",
            &status);
    return status;
  }
  // The payments stored less the member's payment history (payments_ gets
  // how many): unchanged by a posting that is whole.
  double PaymentsLessHistory() {
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    bool net_error = false;
    double sum = 0;
    {
      auto pay = varn::table::WorkArea::Open("PAYMENTS.DBF", {}, 0, &net_error);
      auto member = varn::table::WorkArea::Open("MEMBERS.DBF", {}, 0, &net_error);
      if (pay != nullptr && member != nullptr) {
        payments_ = 0;
        for (pay->GoTop(); !pay->Eof(); pay->Skip(1), ++payments_)
          sum += pay->GetNumber(pay->FieldIndex("AMOUNT"));
        member->GoTop();
        sum -= member->GetNumber(member->FieldIndex("PAYHIST"));
      }
      EXPECT_TRUE(pay != nullptr && member != nullptr);
    }
    std::filesystem::current_path(old_cwd);
    return sum;
  }
  ino_t Inode(const char* file) {
    struct stat st {};
    return stat((dir_ + "/" + file).c_str(), &st) == 0 ? st.st_ino : 0;
  }

  uint32_t payments_ = 0;
};

TEST_P(HangupE2E, SignalWhileAKeyIsAwaitedEndsCleanly) {
  // The first start makes the tables, with the sample member and payment.
  ASSERT_EQ(Headless("timeout \"1\" \"Joe\" Enter Esc \"5\" \"Y\""), 0);
  const double unpaid_before = PaymentsLessHistory();
  const uint32_t payments_before = payments_;
  const ino_t members_ntx = Inode("MEMBERS.NTX"), payments_ntx = Inode("PAYMENTS.NTX");
  ASSERT_NE(payments_ntx, 0u);

  // Started through the shell only to note its process number: exec keeps it.
  Drive("start -d " + Quote(dir_) +
        " -e VARNMEM_TODAY=2026-12-13 -e VARNMEM_LPT1=/dev/null -T 30 -w '5  EXIT' -- " +
        Quote("echo $$ >pid; exec " + Quote(VARN_BINARY)));
  Drive("key 1");
  Drive("wait -T 10 'Enter Your Name'");
  Drive("key J o e Enter");
  Drive("wait -T 10 'BROWSE MEMBERS'");
  Drive("key Ctrl-F1");
  Drive("wait -T 10 'Payment Amount'");
  Drive("key PgDn");
  Drive("wait -T 10 -g 'Payment Amount'");
  Drive("key Ctrl-F1");
  Drive("wait -T 10 'Payment Amount'");
  Drive("stable");

  std::ifstream pid_file(dir_ + "/pid");
  pid_t pid = 0;
  pid_file >> pid;
  ASSERT_GT(pid, 1);
  ASSERT_EQ(kill(pid, GetParam().signal), 0);
  EXPECT_EQ(Drive("waitexit -T 10"), "exited signal " + std::to_string(GetParam().signal) + "\n");

  // No slot of the mark file is filled.
  std::ifstream marks(dir_ + "/" + varn::table::RepairMarks::kFileName, std::ios::binary);
  const std::string slots((std::istreambuf_iterator<char>(marks)), {});
  for (size_t at = 0; at < slots.size(); at += varn::table::RepairMarks::kSlotSize)
    EXPECT_TRUE(slots[at] == ' ' || slots[at] == '\0') << "slot " << at / 256 << ": " << slots[at];

  // The payment posted is whole: in the table and in the member's totals
  // (its index entries were written before the key wait began).
  EXPECT_DOUBLE_EQ(PaymentsLessHistory(), unpaid_before);
  EXPECT_EQ(payments_, payments_before + 1) << "the one posted";

  // The next start the same day rebuilds nothing: the indexes are the files
  // they were.
  ASSERT_EQ(Headless("timeout \"1\" \"Joe\" Enter Esc \"5\" \"Y\""), 0);
  EXPECT_EQ(Inode("MEMBERS.NTX"), members_ntx);
  EXPECT_EQ(Inode("PAYMENTS.NTX"), payments_ntx);
}

INSTANTIATE_TEST_SUITE_P(Signals, HangupE2E,
                         testing::Values(Ending{"hangup", SIGHUP}, Ending{"terminate", SIGTERM}),
                         [](const testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
