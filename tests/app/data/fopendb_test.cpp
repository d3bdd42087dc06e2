/*
 * Tests FOPENDB, which opens the member, notes, payment and invoice tables with their indexes in
 * fixed work areas, opens the customer table in area 4 only when its indexes are present, and
 * leaves area 1 selected. SetUp runs ALLHERE in two sessions and then clears queued keys and
 * tones, so each test sees only FOPENDB's own. Failures are checked through the row 24 message, a
 * five-tone sequence and the areas left open. An index held by another station is checked by
 * reading the Trying/Count Down box from a key bound to run during each pause.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/data/allhere.h"
#include "app/data/open.h"
#include "platform/table/ntx/index_file.h"
#include "platform/table/work_area.h"

namespace varn::app::testing {
namespace {

using Tone = term::HeadlessBackend::ToneRecord;

class FopendbTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ALLHERE(s());
    NewSession();
    ALLHERE(s());  // as a start does: settings loaded, nothing queued
    // Discards whatever setup queued or sounded, so the expectations below count only FOPENDB's
    // keys and tones.
    s().con().keyboard().Clear();
    keys().clear_tones();
  }
};

// Expects MEMBERS in area 1 with six indexes, MEMBMEMO in area 2, PAYMENTS in area 3 and MINVOICE
// in area 5, all on order 1. Area 4 stays empty because no customer table exists.
TEST_F(FopendbTest, OpensTheMemberTablesWithIndexesAndTheNotesRelation) {
  // A note for the sample member, so the relation has something to find.
  {
    bool net = false;
    auto notes =
        table::WorkArea::Open("MEMBMEMO", table::OpenOptions{true, false}, s().Today(), &net);
    notes->AppendBlank();
    // Field 0 holds the member. An unrelated note comes first, so the memo check below can only
    // pass if the relation lands on the second record.
    notes->PutString(0, "OTHER");
    notes->AppendBlank();
    notes->PutString(0, "TW-5555");
    notes->PutMemo(1, "pays late");
    notes->Unlock();
  }
  NewSession();
  ALLHERE(s(), true);  // index the new notes
  // Set beforehand to show that FOPENDB clears the flag when the customer table is absent.
  s().SetFlag("D_CUSTOMER", true);
  ASSERT_TRUE(FOPENDB(s()));
  table::WorkAreas& areas = s().areas();
  EXPECT_EQ(areas.selected(), 1);
  EXPECT_FALSE(s().Flag("D_CUSTOMER"));
  EXPECT_EQ(areas.Area(4), nullptr);
  struct Want {
    int area;
    const char* alias;
    int indexes;
    const char* first_key;
  };
  for (const Want& w : std::vector<Want>{{1, "MEMBERS", 6, "MEMBER"},
                                         {2, "MEMBMEMO", 1, "MEMBER"},
                                         {3, "PAYMENTS", 2, "PAYMENT"},
                                         {5, "MINVOICE", 2, "INVOICE"}}) {
    table::WorkArea* a = areas.Area(w.area);
    ASSERT_NE(a, nullptr) << w.area;
    EXPECT_EQ(a->alias(), w.alias);
    EXPECT_EQ(a->IndexCount(), w.indexes) << w.alias;
    EXPECT_EQ(a->order(), 1) << w.alias;
    EXPECT_EQ(a->IndexKey(), w.first_key) << w.alias;
  }
  // The fourth member index keeps the phone expression exactly as written.
  EXPECT_EQ(areas.Area(1)->IndexKey(4), "RIGHT(space(4)+RTRIM(PHONE1),4)");
  // Moving the member table positions the notes.
  areas.Current().GoTop();
  EXPECT_FALSE(areas.Area(2)->Eof());
  EXPECT_EQ(areas.Area(2)->GetMemo(1), "pays late");
  // A successful open sounds nothing.
  EXPECT_TRUE(keys().tones().empty());
}

// CUSTOMER.DBF and its five indexes are built in area 4 and then closed, so FOPENDB finds them,
// reopens all five and sets D_CUSTOMER.
TEST_F(FopendbTest, OpensTheCustomerTableWhenItIsThere) {
  table::WorkArea::Create("CUSTOMER.DBF", {{"CUSTOMER", 'N', 6, 0}, {"NAME", 'C', 30, 0}},
                          s().Today());
  table::WorkAreas& areas = s().areas();
  areas.Select(4);
  ASSERT_TRUE(areas.Use("CUSTOMER", {}));
  areas.BuildIndexes({"customer", "custname", "custship", "custphon", "custzip"},
                     {"CUSTOMER", "NAME", "NAME", "NAME", "NAME"});
  areas.Close();
  ASSERT_TRUE(FOPENDB(s()));
  EXPECT_TRUE(s().Flag("D_CUSTOMER"));
  ASSERT_NE(areas.Area(4), nullptr);
  EXPECT_EQ(areas.Area(4)->IndexCount(), 5);
}

// When the table exists but its indexes do not, area 4 stays closed and the flag is cleared. No
// tone sounds, so this does not count as a failure.
TEST_F(FopendbTest, CustomerTableWithoutItsIndexesIsLeftClosed) {
  table::WorkArea::Create("CUSTOMER.DBF", {{"CUSTOMER", 'N', 6, 0}, {"NAME", 'C', 30, 0}},
                          s().Today());
  s().SetFlag("D_CUSTOMER", true);
  ASSERT_TRUE(FOPENDB(s()));
  EXPECT_FALSE(s().Flag("D_CUSTOMER"));
  EXPECT_EQ(s().areas().Area(4), nullptr);
  EXPECT_EQ(s().areas().selected(), 1);
  EXPECT_TRUE(keys().tones().empty());
}

// Another station rebuilding an index holds it exclusively: the open waits
// with the count-down naming the index, and goes on once it is let go.
TEST_F(FopendbTest, IndexHeldByAnotherStationIsWaitedFor) {
  // Each pass starts a new session and takes an exclusive hold on MEMBERS.NTX. With let_go the
  // hold is dropped during the second pause; otherwise all five attempts run out.
  for (const bool let_go : {true, false}) {
    SCOPED_TRACE(let_go ? "let go after two attempts" : "held throughout");
    NewSession();
    auto held = ntx::IndexFile::Open("MEMBERS.NTX", false, ntx::IndexFile::OpenLock::kExclusive);
    ASSERT_NE(held, nullptr);
    constexpr int kPeek = 0x7777;  // bound: looks at the box during each pause
    std::vector<std::string> boxes;
    // The bound key runs inside FOPENDB's wait, so Row reads show the box while it is up. The hold
    // is captured by reference, so the callback can release it.
    s().con().keyboard().Bind(kPeek, [&](const term::WaitContext&) {
      boxes.push_back(Row(14).substr(Row(14).find("Trying")) + " / " +
                      Row(15).substr(Row(15).find("Count")));
      if (let_go && boxes.size() == 2) held.reset();
    });
    // One peek plus one timeout per pause: two pauses when the hold is let go, five for the full
    // count.
    for (int i = 0; i < (let_go ? 2 : 5); ++i) {
      keys().AddKey(kPeek);
      keys().AddTimeOut();
    }
    const bool opened = FOPENDB(s());
    EXPECT_EQ(keys().keys_left(), 0u);
    ASSERT_EQ(boxes.size(), let_go ? 2u : 5u);
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_NE(boxes[i].find("Trying to LOCK File: MEMBERS.NTX"), std::string::npos) << boxes[i];
      // Pause i shows 5 - i: the first shows 5 and the fifth shows 1.
      EXPECT_NE(boxes[i].find("Count Down: " + std::to_string(5 - i)), std::string::npos)
          << boxes[i];
    }
    // Once the count runs out, FOPENDB fails, row 24 names MEMBERS.DBF and area 1 is left open
    // with no indexes.
    EXPECT_EQ(opened, let_go);
    if (let_go) {
      EXPECT_EQ(s().areas().Area(1)->IndexCount(), 6);
      EXPECT_EQ(Row(24), "");
    } else {
      EXPECT_EQ(Row(24), "     Sorry, but I could not open the database:  MEMBERS.DBF!");
      EXPECT_EQ(s().areas().Area(1)->IndexCount(), 0);
    }
  }
}

// Each case erases one file. FOPENDB must fail naming the table (a missing index names its .DBF),
// sound the same five tones and drain typed keys. The expected lists show the opening order is 5,
// 3, 2, then 1, and that a missing index still leaves its own table's area open.
TEST_F(FopendbTest, MissingPiecesFailWithTheirMessage) {
  struct Case {
    const char* erase;
    const char* message;
    std::vector<int> open_areas;  // tables left open by the steps before
  };
  const std::vector<Case> cases = {
      {"MINVOICE.DBF", "MINVOICE.DBF", {}},
      {"PAYMENTS.NTX", "PAYMENTS.DBF", {5, 3}},
      {"MEMBMEMO.NTX", "MEMBMEMO.DBF", {5, 3, 2}},
      {"MEMBERS.DBF", "MEMBERS.DBF", {5, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.erase);
    ALLHERE(s(), true);
    NewSession();
    ASSERT_EQ(std::remove(c.erase), 0);
    s().con().keyboard().Push('x');  // emptied before the pause
    EXPECT_FALSE(FOPENDB(s()));
    EXPECT_EQ(Row(24),
              std::string("     Sorry, but I could not open the database:  ") + c.message + "!");
    // The failure signal: five tones, the last one longer.
    EXPECT_EQ(keys().tones(),
              (std::vector<Tone>{{2323, 1}, {4323, 1}, {3323, 1}, {1323, 1}, {2323, 3}}));
    EXPECT_EQ(s().con().keyboard().pending(), 0u);
    std::vector<int> open;
    // Scanned in this order so the result compares directly with the expected lists.
    for (int a : {5, 3, 2, 1}) {
      if (s().areas().Area(a) != nullptr) open.push_back(a);
    }
    EXPECT_EQ(open, c.open_areas);
    NewSession();
  }
}

}  // namespace
}  // namespace varn::app::testing
