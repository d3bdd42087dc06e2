/*
 * Tests the CINDEX index build. A recording backend copies screen rows 11, 12, 14 and 16 at each
 * presentation, so the tests can check the progress box's name, record count, bar and scale after
 * the build has removed the box. The fixture replaces the session with one that owns the recording
 * backend and a fixed clock, and keeps raw pointers to both. MakeMembers fills a members table,
 * and the tests compare the key text stored in the built index file with the key that was passed
 * in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/data/data_test_util.h"
#include "app/data/open.h"
#include "app/data/table_layouts.h"
#include "platform/table/work_area.h"
#include "platform/term/cp437.h"

namespace varn::app::testing {
namespace {

// Keeps what each presentation showed of the progress box, which is gone
// once the build returns.
class RecordingBackend : public term::HeadlessBackend {
 public:
  // Each presentation appends one entry to every vector, so bars.size() counts repaints. The rows
  // are copied before the base presentation runs.
  void Present(term::Screen& screen) override {
    bars.push_back(term::RowUtf8(screen, 14));
    names.push_back(term::RowUtf8(screen, 11));
    labels.push_back(term::RowUtf8(screen, 12));
    scale.push_back(term::RowUtf8(screen, 16));
    HeadlessBackend::Present(screen);
  }
  std::vector<std::string> bars, names, labels, scale;
};

class CindexTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Drops the session the base fixture built, so that the replacement below, which holds the
    // recording backend, is the one the tests use.
    session_.reset();
    auto backend = std::make_unique<RecordingBackend>();
    // recorder_ and backend_ do not own the backend. After the move the session owns it, so both
    // pointers stay valid only while session_ lives.
    recorder_ = backend.get();
    backend_ = backend.get();
    // The session takes ownership of the clock through the unique_ptr on the next line. clock_
    // only observes it.
    clock_ = new sys::FixedClock(sys::DayNumber(kYear, kMonth, kDay), 10 * 3600);
    session_ = std::make_unique<Session>(std::move(backend), std::unique_ptr<sys::Clock>(clock_));
    s().SetText("BLUE", "B+/N");
    s().SetText("RED", "R+/N");
  }

  // Appends n records whose MEMBER ids count down, so record i holds M{n-i}. For n = 1200, record
  // 1 is M1199 and record 1193 is M0007. PHONE1 is "555-" plus the id, and BALANCE is i * 1.5.
  void MakeMembers(int n) {
    table::WorkArea::Create("MEMBERS.DBF", MembersFields(), s().Today());
    bool net = false;
    auto t = table::WorkArea::Open("MEMBERS", table::OpenOptions{true, false}, s().Today(), &net);
    for (int i = 1; i <= n; ++i) {
      t->AppendBlank();
      char id[16];
      snprintf(id, sizeof id, "M%04d", n - i);
      t->PutString(t->FieldIndex("MEMBER"), id);
      t->PutString(t->FieldIndex("PHONE1"), std::string("555-") + id);
      t->PutNumber(t->FieldIndex("BALANCE"), i * 1.5);
    }
    t->Unlock();
  }

  RecordingBackend* recorder_ = nullptr;
};

// An empty table still completes the build. The bar ends as fifty shade cells, and the count reads
// 0.
TEST_F(CindexTest, EmptyTableShowsAShadedBar) {
  table::WorkArea::Create("MEMBMEMO.DBF", MembmemoFields(), s().Today());
  // Text is written where the box will appear, so reading this row afterward shows whether the
  // screen under the box was put back.
  s().con().Say(12, 30, "under the box");
  ASSERT_TRUE(CINDEX(s(), "MEMBMEMO", "MEMBMEMO", "MEMBER"));
  ASSERT_FALSE(recorder_->bars.empty());
  // Fifty copies of one CP437 byte, converted to UTF-8 to match how the screen rows were captured.
  const std::string shade = term::Cp437ToUtf8(std::string(50, '\xB2'));
  EXPECT_EQ(recorder_->bars.back(), "                 │  │" + shade + "│    │");
  const std::string want_label = "                 │  Number of Records: 0 ";
  EXPECT_EQ(recorder_->labels.back().substr(0, want_label.size()), want_label);
  // The index name is shown as it is built, extension added.
  const std::string want_name = "                 │         Index Name: MEMBMEMO.NTX ";
  EXPECT_EQ(recorder_->names.back().substr(0, want_name.size()), want_name);
  EXPECT_EQ(StoredKey("MEMBMEMO.NTX"), "MEMBER");
  // The box goes, the table stays open.
  EXPECT_EQ(Row(12), "                              under the box");
  EXPECT_EQ(s().areas().Current().alias(), "MEMBMEMO");
}

// Every key form, including lower case and expressions that call FCINDEX and FNINDEX, must be
// stored in the index header exactly as given, and each build must end with all fifty bar cells
// filled.
TEST_F(CindexTest, BarFillsAndTheStoredKeyIsTheKeyGiven) {
  MakeMembers(1200);
  const std::vector<std::string> keys = {
      "MEMBER",           "member",           "RIGHT(space(4)+RTRIM(PHONE1),4)", "BALANCE", "DATE",
      "MEMBER+FCINDEX()", "BALANCE+FNINDEX()"};
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    // Cleared for each key, so the bound of 52 repaints applies to a single build of 1200 records.
    recorder_->bars.clear();
    ASSERT_TRUE(CINDEX(s(), "MEMBERS", "BYKEY.NTX", key));
    EXPECT_EQ(StoredKey("BYKEY.NTX"), key);
    ASSERT_FALSE(recorder_->bars.empty());
    EXPECT_EQ(recorder_->bars.back(),
              "                 │  │" + term::Cp437ToUtf8(std::string(50, '\xDB')) + "│    │");
    // The bar is repainted as it grows, not once per record.
    EXPECT_LE(recorder_->bars.size(), 52u);
  }
  const std::string want_label = "                 │  Number of Records: 1,200 ";
  EXPECT_EQ(recorder_->labels.back().substr(0, want_label.size()), want_label);
  // The scale must start right after the box's border and margin, at the width of this prefix
  // string.
  EXPECT_EQ(recorder_->scale.back().find("0 ─ 10 ─ 20 ─ 30 ─ 40 ─ 50 ─ 60 ─ 70 ─ 80 ─ 90 ─ 100 %"),
            std::string("                 │  ").size());
  // The hooks add nothing to the key: a search finds the member.
  table::WorkAreas& areas = s().areas();
  // Built again without an extension; OpenIndexes then opens it under the same bare name.
  ASSERT_TRUE(CINDEX(s(), "MEMBERS", "BYKEY", "MEMBER+FCINDEX()"));
  areas.OpenIndexes({"BYKEY"});
  // The key is padded to ten characters. MakeMembers puts M0007 at record 1200 - 7 = 1193, so
  // finding it there shows FCINDEX() added nothing to the stored keys.
  EXPECT_TRUE(areas.Current().Seek("M0007     "));
  EXPECT_EQ(areas.Current().RecNo(), 1200u - 7u);
}

}  // namespace
}  // namespace varn::app::testing
