/*
 * Checks PickList over ten names shown four rows at a time by driving it with queued keys. The
 * tests compare the returned entry, which is 1-based with 0 for none, the scrolling, the row
 * colours and the calls made to a key procedure. Selectability comes either from a set of excluded
 * entries handed to Run or from a predicate written straight into PickListOptions.
 */
#include "platform/ui/pick_list.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"

namespace varn::ui {
namespace {

namespace key = term::key;
using term::HeadlessBackend;

const std::vector<std::string> kNames = {"Alpha",   "Bravo", "Charlie", "Delta", "Echo",
                                         "Foxtrot", "Golf",  "Hotel",   "India", "Juliet"};
// Four rows shown, ten entries.
const term::Rect kRect{5, 10, 8, 19};

struct Fixture {
  HeadlessBackend* backend = new HeadlessBackend;
  term::Console console{std::unique_ptr<term::ConsoleBackend>(backend)};
  // The colours are W/N for normal rows, N/W for the bar and, as the fifth setting, B/N, which the
  // checks below find on unselectable entries.
  Fixture() { console.SetColour("W/N,N/W,,,B/N"); }

  // The predicate copies the set, so it outlives the call; with an empty set, selectable stays
  // null.
  int Run(std::vector<int> keys, int start = 1, std::set<int> unselectable = {},
          const PickProcedure& procedure = nullptr) {
    for (int k : keys) backend->AddKey(k);
    PickListOptions options{kRect, kNames, nullptr, start};
    if (!unselectable.empty()) {
      options.selectable = [unselectable](int i) { return unselectable.count(i) == 0; };
    }
    return PickList(console, options, procedure);
  }
  // substr(10) drops the screen columns left of the window, which starts at column 10.
  std::string Row(int r) const { return term::RowUtf8(console.screen(), r).substr(10); }
};

struct PickCase {
  const char* name;
  std::vector<int> keys;
  int start;
  std::set<int> unselectable;
  int expected;
};

std::ostream& operator<<(std::ostream& os, const PickCase& c) { return os << c.name; }

class PickListKeys : public testing::TestWithParam<PickCase> {};

TEST_P(PickListKeys, ChoosesTheRightEntry) {
  const PickCase& c = GetParam();
  Fixture f;
  EXPECT_EQ(f.Run(c.keys, c.start, c.unselectable), c.expected);
  EXPECT_EQ(f.backend->keys_left(), 0u);
}

// PgUp and PgDn move by the four visible rows (2 to 6, 9 to 5). Ctrl-End goes to the entry on the
// window's bottom row, which is 4 when the window starts at 1. A letter search wraps past the end
// (from 8, 'b' finds 2), passes over unselectable entries, and stays put when nothing matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickListKeys,
    testing::Values(
        PickCase{"EnterOnStart", {key::kEnter}, 3, {}, 3},
        PickCase{"EscGivesZero", {key::kDown, key::kEsc}, 1, {}, 0},
        PickCase{"StartOutOfRangeIsClamped", {key::kEnter}, 99, {}, 10},
        PickCase{"DownTwice", {key::kDown, key::kDown, key::kEnter}, 1, {}, 3},
        PickCase{"UpAtTopStays", {key::kUp, key::kEnter}, 1, {}, 1},
        PickCase{"DownAtBottomStays", {key::kDown, key::kEnter}, 10, {}, 10},
        PickCase{"PgDnMovesAPage", {key::kPgDn, key::kEnter}, 2, {}, 6},
        PickCase{"PgDnStopsAtLast", {key::kPgDn, key::kPgDn, key::kPgDn, key::kEnter}, 1, {}, 10},
        PickCase{"PgUpMovesAPage", {key::kPgUp, key::kEnter}, 9, {}, 5},
        PickCase{"EndAndHome", {key::kEnd, key::kEnter}, 1, {}, 10},
        PickCase{"CtrlPgUp", {key::kCtrlPgUp, key::kEnter}, 7, {}, 1},
        PickCase{"CtrlEndIsWindowBottom", {key::kCtrlEnd, key::kEnter}, 2, {}, 4},
        PickCase{"LetterJumps", {'d', key::kEnter}, 1, {}, 4},
        PickCase{"LetterAnyCase", {'F', key::kEnter}, 1, {}, 6},
        PickCase{"LetterWrapsAround", {'b', key::kEnter}, 8, {}, 2},
        PickCase{"LetterWithoutMatchStays", {'z', key::kEnter}, 3, {}, 3},
        PickCase{"DownSkipsUnselectable", {key::kDown, key::kEnter}, 1, {2, 3}, 4},
        PickCase{"StartOnUnselectableMovesOn", {key::kEnter}, 2, {2, 3}, 4},
        PickCase{"LastUnselectableStartMovesBack", {key::kEnter}, 10, {9, 10}, 8},
        PickCase{"LetterSkipsUnselectable", {'b', key::kEnter}, 1, {2}, 1},
        PickCase{"EndSkipsUnselectable", {key::kEnd, key::kEnter}, 1, {10}, 9}));

// Four Downs from 1 with 5 excluded visit 2, 3, 4 and 6. The window then holds 3 to 6, so row 7 is
// entry 5 in B/N and row 8 carries the N/W bar.
TEST(PickListTest, ScrollsAndColoursTheEntries) {
  Fixture f;
  EXPECT_EQ(f.Run({key::kDown, key::kDown, key::kDown, key::kDown, key::kEsc}, 1, {5}), 0);
  // Four steps skip entry 5 and land on 6, on the last row; the window shows 3 to 6.
  EXPECT_EQ(f.Row(5), "Charlie");
  EXPECT_EQ(f.Row(8), "Foxtrot");
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 8), "0-9 W/N|10-19 N/W|20-79 W/N");
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 7), "0-9 W/N|10-19 B/N|20-79 W/N");
}

// The window shows entries 7 to 10, Golf to Juliet, so that 9 is visible.
TEST(PickListTest, StartEntryBeyondTheWindowIsShown) {
  Fixture f;
  EXPECT_EQ(f.Run({key::kEnter}, 9), 9);
  EXPECT_EQ(f.Row(5), "Golf");
  EXPECT_EQ(f.Row(8), "Juliet");
}

// With every entry excluded and no procedure, PickList returns 0 without any key queued.
TEST(PickListTest, NothingSelectableGivesZeroAtOnce) {
  Fixture f;
  std::set<int> all;
  for (int i = 1; i <= 10; ++i) all.insert(i);
  EXPECT_EQ(f.Run({}, 1, all), 0);
}

// The log holds mode:entry:row, with row counted from 0 inside the window. Mode 0 precedes each
// wait for a key, 1 and 2 report Up at the top and Down at the bottom, and 3 is kPickKey. Up, End
// and Down are handled without a mode 3 call, while Esc, 'h' and Enter do reach the procedure. Esc
// is ignored through kPickGoOn, and kPickJump on 'h' lands on entry 8, row 3.
TEST(PickListTest, KeyProcedureSeesEveryModeAndDecides) {
  Fixture f;
  std::string log;
  auto procedure = [&](int mode, int entry, int row) {
    log += std::to_string(mode) + ":" + std::to_string(entry) + ":" + std::to_string(row) + " ";
    if (mode == kPickKey && f.console.last_key() == key::kEnter) return int{kPickSelect};
    if (mode == kPickKey && f.console.last_key() == 'h') return int{kPickJump};
    return int{kPickGoOn};
  };
  // Up at the top, an Esc the procedure ignores, a jump it asks for, End and
  // Down at the bottom, then Enter selects.
  int result =
      f.Run({key::kUp, key::kEsc, 'h', key::kEnd, key::kDown, key::kEnter}, 1, {}, procedure);
  EXPECT_EQ(result, 10);
  EXPECT_EQ(log, "0:1:0 1:1:0 0:1:0 3:1:0 0:1:0 3:1:0 0:8:3 0:10:3 2:10:3 0:10:3 3:10:3 ");
}

// Enter takes entry 1, Down reaches 2 and Enter takes it too. Up from 2 then finds nothing
// selectable above it.
TEST(PickListTest, KeyProcedureCanMakeEntriesUnselectable) {
  // Like a field chooser: Enter takes the entry and greys it out; Esc leaves.
  Fixture f;
  std::set<int> taken;
  PickListOptions options{kRect, kNames, [&](int i) { return taken.count(i) == 0; }, 1};
  auto procedure = [&](int mode, int entry, int) {
    if (mode != kPickKey) return int{kPickGoOn};
    if (f.console.last_key() == key::kEsc) return int{kPickLeave};
    if (f.console.last_key() == key::kEnter) taken.insert(entry);
    return int{kPickGoOn};
  };
  f.backend->AddKeys({key::kEnter, key::kDown, key::kEnter, key::kUp, key::kEsc});
  EXPECT_EQ(PickList(f.console, options, procedure), 0);
  EXPECT_EQ(taken, (std::set<int>{1, 2}));
  // Up from entry 2 found nothing selectable above it and stayed.
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 5), "0-9 W/N|10-19 B/N|20-79 W/N");
  // The bar stays on entry 2 in N/W although it has since been taken.
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 6), "0-9 W/N|10-19 N/W|20-79 W/N");
}

// With a procedure, having nothing selectable does not end the list. The procedure gets
// kPickNoEntry before each key, and even Down reaches it as kPickKey, until it answers Esc with
// kPickLeave.
TEST(PickListTest, NoSelectableEntryIsReportedToTheProcedure) {
  Fixture f;
  std::vector<int> modes;
  PickListOptions options{kRect, kNames, [](int) { return false; }, 1};
  auto procedure = [&](int mode, int, int) {
    modes.push_back(mode);
    bool esc = mode == kPickKey && f.console.last_key() == key::kEsc;
    return int{esc ? kPickLeave : kPickGoOn};
  };
  f.backend->AddKeys({key::kDown, key::kEsc});
  EXPECT_EQ(PickList(f.console, options, procedure), 0);
  EXPECT_EQ(modes, (std::vector<int>{kPickNoEntry, kPickKey, kPickNoEntry, kPickKey}));
}

// F1 is taken by the keyboard binding, which sees the wait named "ACHOICE", so the following Enter
// still chooses the start entry.
TEST(PickListTest, NamesItsWaitForHelp) {
  Fixture f;
  std::string seen;
  f.console.keyboard().Bind(key::kF1, [&](const term::WaitContext& c) { seen = c.procedure; });
  EXPECT_EQ(f.Run({key::kF1, key::kEnter}), 1);
  EXPECT_EQ(seen, "ACHOICE");
}

}  // namespace
}  // namespace varn::ui
