/*
 * Tests Browse, a table view that moves a RowSource and paints its rows inside a rectangle. Each
 * test queues keys on a HeadlessBackend, calls Run, and then checks the source's row, the
 * highlighted cell and the drawn text. VectorSource keeps its rows in memory and uses its index as
 * the bookmark. The Fixture's column getters read whatever row the source stands on, so each
 * painted cell follows where Browse left the source. Tests that pass a procedure log the status
 * and column of each call and answer with continue, reread or close, which checks the order of
 * idle, edge, empty and key reports.
 */
#include "platform/ui/browse.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/term/cp437.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"

namespace varn::ui {
namespace {

namespace key = term::key;
using term::HeadlessBackend;

// Rows in memory: the current row is an index; size() means past the end.
class VectorSource : public RowSource {
 public:
  std::vector<std::vector<std::string>> rows;
  size_t pos = 0;

  bool IsEmpty() override { return rows.empty(); }
  bool AtEnd() override { return pos >= rows.size(); }
  void GoTop() override { pos = 0; }
  void GoBottom() override { pos = rows.empty() ? 0 : rows.size() - 1; }
  // The target is clamped to the first and last row, so Skip returns the rows actually moved: from
  // pos 18 with n=5 it moves 1. For a non-empty source only a direct assignment to pos makes AtEnd
  // true.
  int64_t Skip(int64_t n) override {
    int64_t target = std::clamp<int64_t>(static_cast<int64_t>(pos) + n, 0,
                                         static_cast<int64_t>(rows.size()) - 1);
    int64_t moved = target - static_cast<int64_t>(pos);
    pos = static_cast<size_t>(target);
    return moved;
  }
  Bookmark bookmark() override { return pos; }
  void GoTo(Bookmark mark) override { pos = static_cast<size_t>(mark); }
  // Past the end this returns an empty string, so the columns paint blank cells there.
  std::string Cell(size_t c) const { return pos < rows.size() ? rows[pos][c] : ""; }
  // "EOF" names the past-the-end position in the expectations.
  std::string Id() const { return pos >= rows.size() ? "EOF" : rows[pos][0]; }
};

VectorSource NumberedRows(int n) {
  VectorSource s;
  for (int i = 1; i <= n; ++i) {
    char id[8];
    // %02d yields R01..R20 in three characters, well within the eight-byte buffer.
    snprintf(id, sizeof id, "R%02d", i);
    s.rows.push_back(
        {id, std::string("name ") + id, std::string("city ") + id, std::string("note ") + id});
  }
  return s;
}

struct Fixture {
  // The raw pointer is kept after Console takes ownership, so tests can queue keys on it. It is
  // declared before console so that console's initializer sees it set.
  HeadlessBackend* backend = new HeadlessBackend;
  term::Console console{std::unique_ptr<term::ConsoleBackend>(backend)};
  VectorSource source;

  explicit Fixture(int rows = 20) : source(NumberedRows(rows)) {}

  // Rows 2..8 of columns 0..39: a heading, a rule and five data rows.
  BrowseOptions Options() {
    BrowseOptions o;
    // The first data row is screen row 4, which is why the tests subtract 4 to get the window row.
    o.rect = term::Rect{2, 0, 8, 39};
    const char* headings[] = {"NUM", "NAME", "CITY", "NOTE"};
    // With three-wide separators in 40 columns, NUM and NAME fit together (3+3+12=18), adding CITY
    // would need 51, and NOTE fills the width on its own; this forces the sideways scrolling that
    // the move cases check.
    const int widths[] = {3, 12, 30, 40};
    for (size_t c = 0; c < 4; ++c) {
      // Each getter captures this and reads the source's current row, so the options stay valid
      // only while this Fixture lives.
      o.columns.push_back({headings[c], "", widths[c], [this, c] { return source.Cell(c); }});
    }
    // It is three cells wide like the column separator, with the crossing over the separator's
    // middle.
    o.heading_separator = term::Utf8ToCp437("─╥─");
    o.column_separator = term::Utf8ToCp437(" ║ ");
    return o;
  }
  std::string Row(int r) const { return term::RowUtf8(console.screen(), r); }
};

struct MoveCase {
  const char* name;
  std::vector<int> keys;
  std::string row_id;   // the source's row afterwards
  int window_row;       // where the highlight stands among the data rows
  int column;           // 1-based
  std::string heading;  // start of the heading row: shows the first column in view
};

// Lets gtest print the case name when a parameterised case fails.
std::ostream& operator<<(std::ostream& os, const MoveCase& c) { return os << c.name; }

class BrowseMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(BrowseMoves, LandOnTheRightRowAndColumn) {
  const MoveCase& c = GetParam();
  Fixture f;
  // All keys are queued before Run, and the final Esc closes the browse so that Run returns.
  for (int k : c.keys) f.backend->AddKey(k);
  f.backend->AddKey(key::kEsc);
  Browse browse(f.console, f.source, f.Options());
  browse.Run();
  EXPECT_EQ(f.source.Id(), c.row_id);
  EXPECT_EQ(browse.current_cell().row - 4, c.window_row);
  EXPECT_EQ(browse.column(), c.column);
  EXPECT_EQ(f.Row(2).substr(0, c.heading.size()), c.heading);
  // The highlighted cell shows the source's row.
  Browse::Cell cell = browse.current_cell();
  // The highlight is marked by the console's enhanced attribute.
  EXPECT_EQ(f.console.screen().at(cell.row, cell.col).attr, f.console.enhanced_attr());
  EXPECT_EQ(f.Row(cell.row).find(c.row_id) != std::string::npos, true) << f.Row(cell.row);
}

const std::vector<int> kRightTimes3 = {key::kRight, key::kRight, key::kRight};

// Worked case PgDnKeepsTheWindowRow: Down puts R02 on window row 1, then PgDn moves a five-row
// page to R07 while the highlight stays on row 1. In EndIsRightmostInView, End stops at NAME
// because CITY is not in view.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseMoves,
    testing::Values(
        MoveCase{"Start", {}, "R01", 0, 1, "NUM"},
        MoveCase{"Down", {key::kDown}, "R02", 1, 1, "NUM"},
        MoveCase{"DownScrolls",
                 {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kDown},
                 "R07",
                 4,
                 1,
                 "NUM"},
        MoveCase{"UpAtTopStays", {key::kUp}, "R01", 0, 1, "NUM"},
        MoveCase{"PgDnKeepsTheWindowRow", {key::kDown, key::kPgDn}, "R07", 1, 1, "NUM"},
        MoveCase{
            "PgDnToTheEnd", {key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn}, "R20", 4, 1, "NUM"},
        MoveCase{"PgDnAtEndStays", {key::kCtrlPgDn, key::kPgDn}, "R20", 4, 1, "NUM"},
        MoveCase{"PgUpAPage", {key::kCtrlPgDn, key::kPgUp}, "R15", 4, 1, "NUM"},
        MoveCase{"PgUpToTheStart", {key::kDown, key::kDown, key::kPgUp}, "R01", 0, 1, "NUM"},
        MoveCase{"CtrlPgDn", {key::kCtrlPgDn}, "R20", 4, 1, "NUM"},
        MoveCase{"CtrlPgUp", {key::kCtrlPgDn, key::kUp, key::kCtrlPgUp}, "R01", 0, 1, "NUM"},
        MoveCase{"UpFromTheEnd", {key::kCtrlPgDn, key::kUp}, "R19", 3, 1, "NUM"},
        MoveCase{"DownAtEndStays", {key::kCtrlPgDn, key::kDown}, "R20", 4, 1, "NUM"},
        MoveCase{"Right", {key::kRight}, "R01", 0, 2, "NUM"},
        MoveCase{"RightScrollsSideways", {key::kRight, key::kRight}, "R01", 0, 3, "CITY"},
        MoveCase{"RightToAWideColumn", kRightTimes3, "R01", 0, 4, "NOTE"},
        MoveCase{"RightAtLastStays", {key::kCtrlEnd, key::kRight}, "R01", 0, 4, "NOTE"},
        MoveCase{"LeftScrollsBack", {key::kCtrlEnd, key::kLeft, key::kLeft}, "R01", 0, 2, "NAME"},
        MoveCase{"LeftAtFirstStays", {key::kLeft}, "R01", 0, 1, "NUM"},
        MoveCase{"EndIsRightmostInView", {key::kEnd}, "R01", 0, 2, "NUM"},
        MoveCase{
            "HomeIsLeftmostInView", {key::kCtrlEnd, key::kLeft, key::kHome}, "R01", 0, 3, "CITY"},
        MoveCase{"CtrlHome", {key::kCtrlEnd, key::kCtrlHome}, "R01", 0, 1, "NUM"},
        MoveCase{"CtrlRightPans", {key::kCtrlRight}, "R01", 0, 2, "NAME"},
        MoveCase{"CtrlLeftPans", {key::kCtrlEnd, key::kCtrlLeft}, "R01", 0, 3, "CITY"}));

TEST(BrowseTest, DrawsHeadingsSeparatorsFootingsAndTheHighlight) {
  Fixture f(3);
  BrowseOptions o = f.Options();
  o.rect = term::Rect{0, 0, 6, 39};
  // Only NUM and NAME remain, so every column fits and no sideways scroll happens.
  o.columns.resize(2);
  o.columns[0].footing = "n";
  o.footing_separator = term::Utf8ToCp437("─╨─");
  f.backend->AddKeys({key::kDown, key::kRight, key::kEsc});
  Browse browse(f.console, f.source, o);
  browse.Run();
  EXPECT_EQ(f.Row(0), "NUM   NAME");
  // The rule is 18 cells: 3 for NUM, the crossing in the middle of the three-wide separator, then
  // 12 for NAME.
  EXPECT_EQ(f.Row(1), "────╥─────────────");
  EXPECT_EQ(f.Row(2), "R01 ║ name R01");
  EXPECT_EQ(f.Row(3), "R02 ║ name R02");
  EXPECT_EQ(f.Row(4), "R03 ║ name R03");
  EXPECT_EQ(f.Row(5), "────╨─────────────");
  EXPECT_EQ(f.Row(6), "n");
  // After Down and Right the highlight is on R02's NAME cell, columns 6..17, while the rest of the
  // row keeps the standard colour.
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 3), "0-5 W/N|6-17 N/W|18-79 W/N");
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 2), "0-79 W/N");
}

TEST(BrowseTest, RuleCrossingStandsOverANarrowerColumnSeparator) {
  Fixture f(1);
  BrowseOptions o = f.Options();
  o.rect = term::Rect{0, 0, 2, 39};
  o.columns.resize(2);
  // This separator is one cell wide, while the heading separator is three.
  o.column_separator = term::Utf8ToCp437("║");
  f.backend->AddKey(key::kEsc);
  Browse browse(f.console, f.source, o);
  browse.Run();
  // Only the crossing stands over the separator column, giving 3 + 1 + 12 cells.
  EXPECT_EQ(f.Row(1), "───╥────────────");
  EXPECT_EQ(f.Row(2), "R01║name R01");
}

TEST(BrowseTest, ProcedureGetsEachStatusAtTheRightMoment) {
  Fixture f;
  std::string log;
  auto procedure = [&](int status, int column) {
    // Each entry is status/column@row at the moment of the call.
    log += std::to_string(status) + "/" + std::to_string(column) + "@" + f.source.Id() + " ";
    switch (status) {
      case kBrowseAtBottom:  // wrap to the first row, as the member browse does
        f.source.GoTop();
        return int{kBrowseReread};
      case kBrowseKey:
        return int{f.console.last_key() == key::kF2 ? kBrowseClose : kBrowseContinue};
      default:
        return int{kBrowseContinue};
    }
  };
  f.backend->AddKeys({key::kUp, key::kCtrlPgDn, key::kDown, 'x', key::kRight, key::kF2});
  Browse(f.console, f.source, f.Options()).Run(procedure);
  // Trace: the browse idles at start, then Up on the first row reports 1, and Ctrl-PgDn idles on
  // R20. Down on the last row reports 2, which the procedure answers with GoTop and a reread. 'x'
  // arrives as 4 and is continued, Right idles on column 2, and F2 arrives as 4 and closes.
  EXPECT_EQ(log,
            "0/1@R01 1/1@R01 0/1@R01 0/1@R20 2/1@R20 0/1@R01 4/1@R01 0/1@R01 0/2@R01 4/2@R01 ");
  EXPECT_EQ(f.source.Id(), "R01");
  EXPECT_EQ(f.Row(4).substr(0, 3), "R01");  // the wrap shows the first row on top
}

TEST(BrowseTest, QueuedKeysAreHandledBeforeTheIdleCall) {
  Fixture f;
  std::string log;
  auto procedure = [&](int status, int) {
    log += std::to_string(status) + "@" + f.source.Id() + " ";
    return int{status == kBrowseKey ? kBrowseClose : kBrowseContinue};
  };
  // These keys are pushed into the keyboard queue rather than the backend, so they are already
  // waiting when Run starts.
  for (int k : {key::kDown, key::kDown, key::kDown}) f.console.keyboard().Push(k);
  f.backend->AddKey(key::kEsc);
  Browse(f.console, f.source, f.Options()).Run(procedure);
  // The first call is the idle one, made at R04 after all three Downs were handled; the Esc from
  // the backend then arrives as status 4 and closes.
  EXPECT_EQ(log, "0@R04 4@R04 ");
}

TEST(BrowseTest, EmptySourceReportsEmptyAndShowsRowsAddedByTheProcedure) {
  Fixture f(0);
  std::string log;
  auto procedure = [&](int status, int) {
    log += std::to_string(status) + " ";
    if (status == kBrowseEmpty) return int{kBrowseReread};
    if (status == kBrowseKey && f.console.last_key() == key::kCtrlN) {
      // Adds the first row and points the source at it before asking Browse to reread.
      f.source.rows.push_back({"NEW", "added", "", ""});
      f.source.pos = 0;
      return int{kBrowseReread};
    }
    return int{status == kBrowseKey ? kBrowseClose : kBrowseContinue};
  };
  f.backend->AddKeys({key::kDown, key::kCtrlN, key::kEsc});
  Browse(f.console, f.source, f.Options()).Run(procedure);
  // Empty is reported twice before Ctrl-N arrives as a key; after that reread an idle 0 follows,
  // and Esc as 4 closes.
  EXPECT_EQ(log, "3 3 4 0 4 ");
  EXPECT_EQ(f.Row(4).substr(0, 3), "NEW");
}

TEST(BrowseTest, RereadFollowsTheSourceAndLeavesTheEnd) {
  Fixture f;
  int calls = 0;
  auto procedure = [&](int status, int) {
    if (status != kBrowseKey) return int{kBrowseContinue};
    ++calls;
    if (f.console.last_key() == key::kF5) {  // a search that finds row 15
      // Index 14 is R15.
      f.source.pos = 14;
      return int{kBrowseReread};
    }
    if (f.console.last_key() == key::kF6) {  // a search that found nothing
      // size() is the past-the-end position, where Id reads EOF.
      f.source.pos = f.source.rows.size();
      return int{kBrowseReread};
    }
    return int{kBrowseClose};
  };
  f.backend->AddKeys({key::kDown, key::kF5});
  f.backend->AddKeys({key::kEsc});
  Browse browse(f.console, f.source, f.Options());
  // Down, then F5 moves the source to R15 and rereads, then Esc closes, for two key calls.
  browse.Run(procedure);
  EXPECT_EQ(f.source.Id(), "R15");
  EXPECT_EQ(f.Row(5).substr(0, 3), "R15");  // the highlight kept its window row
  EXPECT_EQ(f.Row(4).substr(0, 3), "R14");
  f.backend->AddKeys({key::kF6, key::kEsc});
  // This second Run uses the same Browse: F6 leaves the source past the end, and the reread brings
  // it back to the last row, R20. Esc then makes the fourth key call.
  browse.Run(procedure);
  EXPECT_EQ(f.source.Id(), "R20");
  EXPECT_EQ(calls, 4);
}

TEST(BrowseTest, WithoutProcedureEnterAndEscClose) {
  for (int k : {key::kEnter, key::kEsc}) {
    Fixture f;
    // 'q' is neither Enter nor Esc, so it is consumed without closing; keys_left of 0 shows that
    // the closing key was the last one read.
    f.backend->AddKeys({key::kDown, 'q', k});
    Browse(f.console, f.source, f.Options()).Run();
    EXPECT_EQ(f.source.Id(), "R02");
    EXPECT_EQ(f.backend->keys_left(), 0u);
  }
}

TEST(BrowseTest, NamesItsWaitForHelp) {
  Fixture f;
  std::string seen;
  // The bound F1 handler runs during Browse's wait and records the procedure name that the wait
  // carries.
  f.console.keyboard().Bind(key::kF1, [&](const term::WaitContext& c) { seen = c.procedure; });
  f.backend->AddKeys({key::kF1, key::kEsc});
  Browse(f.console, f.source, f.Options()).Run();
  EXPECT_EQ(seen, "DBEDIT");
}

}  // namespace
}  // namespace varn::ui
