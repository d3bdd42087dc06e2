// Thirty stations started at the same moment on one data directory, each
// the real program run headless: it signs on and posts three payments to
// the sample member. Every station must reach the member screen with no
// error box, and every payment must be stored once, whole, with the
// member's totals exact.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/sys/scratch_dir.h"
#include "platform/table/work_area.h"
#include "tui_drive_support.h"

namespace {

using varn::e2e::Capture;
using varn::e2e::Quote;
using varn::table::WorkArea;

constexpr int kStations = 30;
constexpr int kPaymentsEach = 3;

// The sample member's totals, as the files hold them.
struct Totals {
  double balance = 0, payhist = 0, dues = 0;
};

Totals SampleMember() {
  bool net_error = false;
  auto member = WorkArea::Open("MEMBERS.DBF", {}, 0, &net_error);
  if (member == nullptr) return {};
  member->GoTop();
  return {member->GetNumber(member->FieldIndex("BALANCE")),
          member->GetNumber(member->FieldIndex("PAYHIST")),
          member->GetNumber(member->FieldIndex("DUES"))};
}

TEST(Stations, ThirtyStartedAtOncePostEveryPaymentOnce) {
  varn::testing::ScratchDir dir;
  const std::string env =
      "VARNMEM_TODAY=2026-12-13 VARNMEM_LPT1=/dev/null VARNMEM_LPT2=/dev/null "
      "VARNMEM_LPT3=/dev/null ";
  const std::string program = env + Quote(VARN_BINARY) + " --headless --keys ";
  // The first start creates the tables; the stations then start together.
  dir.Put("first.keys", "timeout \"1\" \"S\" Enter Esc \"5\" \"Y\"\n");
  std::string payments;
  for (int i = 0; i < kPaymentsEach; ++i) payments += " Ctrl-F1 PgDn";
  dir.Put("station.keys", "timeout \"1\" \"S\" Enter" + payments + "\n");
  int status = -1;
  Capture(program + "first.keys >first.out 2>&1", &status);
  ASSERT_EQ(status, 0) << dir.Get("first.out");

  // The member owes far more than the stations pay, so every posting
  // proposes the dues. With the sample's own balance it would run out
  // after a dozen payments: a station whose screen still showed the old
  // balance then paid the dues into credit, and a station that read the
  // credit proposed it back as a refund, so the amounts were no longer
  // known in advance.
  {
    bool net_error = false;
    varn::table::OpenOptions exclusive;
    exclusive.exclusive = true;
    auto member = WorkArea::Open("MEMBERS.DBF", exclusive, 0, &net_error);
    ASSERT_NE(member, nullptr);
    member->GoTop();
    member->PutNumber(member->FieldIndex("BALANCE"), 10000);
  }
  const Totals before = SampleMember();
  ASSERT_GT(before.dues, 0);
  bool net_error = false;
  uint32_t stored_before = 0;
  {
    auto pay = WorkArea::Open("PAYMENTS.DBF", {}, 0, &net_error);
    ASSERT_NE(pay, nullptr);
    for (pay->GoTop(); !pay->Eof(); pay->Skip(1)) stored_before = pay->RecNo();
  }

  Capture("for i in $(seq " + std::to_string(kStations) + "); do (" + program +
              "station.keys >out.$i 2>&1; echo $? >rc.$i) & done; wait",
          &status);

  for (int i = 1; i <= kStations; ++i) {
    const std::string n = std::to_string(i);
    const std::string out = dir.Get("out." + n);
    // The script ends in the member screen: the run says so and ends there.
    EXPECT_EQ(dir.Get("rc." + n), "1\n") << "station " << n << "\n" << out;
    EXPECT_NE(out.find("BROWSE MEMBERS DATABASE"), std::string::npos) << "station " << n << out;
    EXPECT_NE(out.find("varnmem: key script exhausted"), std::string::npos) << out;
  }
  EXPECT_FALSE(std::filesystem::exists("VARNERR.TXT")) << dir.Get("VARNERR.TXT");

  // The next start settles what a station cut short left marked, as it
  // would after a crash; the files are judged after it.
  Capture(program + "first.keys >next.out 2>&1", &status);
  ASSERT_EQ(status, 0) << dir.Get("next.out");

  auto pay = WorkArea::Open("PAYMENTS.DBF", {}, 0, &net_error);
  ASSERT_NE(pay, nullptr);
  std::set<double> numbers;
  double paid = 0;
  int count = 0;
  // Every record, deleted or not: a payment taken out again would show here.
  for (pay->GoTop(); !pay->Eof(); pay->Skip(1)) {
    SCOPED_TRACE("record " + std::to_string(pay->RecNo()));
    EXPECT_FALSE(pay->Deleted());
    numbers.insert(pay->GetNumber(pay->FieldIndex("PAYMENT")));
    ++count;
    if (pay->RecNo() <= stored_before) continue;
    EXPECT_DOUBLE_EQ(pay->GetNumber(pay->FieldIndex("AMOUNT")), before.dues);
    paid += pay->GetNumber(pay->FieldIndex("AMOUNT"));
  }
  // Each station's every posting goes through, each under a number of its own.
  EXPECT_EQ(count, static_cast<int>(stored_before) + kStations * kPaymentsEach);
  EXPECT_EQ(static_cast<int>(numbers.size()), count);
  const Totals after = SampleMember();
  EXPECT_DOUBLE_EQ(paid, kStations * kPaymentsEach * before.dues);
  EXPECT_DOUBLE_EQ(after.balance, before.balance - paid);
  EXPECT_DOUBLE_EQ(after.payhist, before.payhist + paid);
}

}  // namespace
