// Times the record tools of the utilities menu on the generated member
// table, each beside the baseline it is measured against, in the same run:
//
//   record_tools_bench [rows] [data directory] [marks]
//
// With "marks" only DELETE and RECALL run, against their plain pass.
//
// The tools run as the operator runs them, on a headless console with their
// keys queued, on a copy of the member table named MEMBERS in a directory of
// its own without index files (so they read it in record order, as the
// baselines do). DELETE and RECALL with a condition on ZIP that selects
// about 1% of the members are measured against a plain pass over the table
// (every record read, nothing evaluated); COPY (three kinds, with and
// without a condition on ZIP that selects about half) and APPEND FROM (a
// table, an SDF and a DELIMITED file, into an empty table without indexes)
// against the engine's CopyToTable of the whole table; INDEX against the
// engine's build of the same index; SORT against CopyToTable, with the
// private memory it holds beside the table's size.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/globals.h"
#include "app/base/session.h"
#include "app/base/settings.h"
#include "app/utilities/record_tools.h"
#include "member_generator.h"
#include "platform/sys/clock.h"
#include "platform/table/transfer.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "process_memory.h"
#include "report_setup.h"

namespace {

namespace fs = std::filesystem;
namespace key = varn::term::key;
using varn::bench::Timer;
using varn::bench::ToolSession;
using varn::table::OpenOptions;
using varn::table::WorkArea;

// The field-name banner waits for a key before every fourth line: once for
// the member table. A time-out no timed wait takes is passed over by the
// next entry, so a spare one does no harm.
constexpr int kBannerWait = varn::term::HeadlessBackend::kTimeOut;

const char* const kOnePercent = "ZIP < \"01000\"";
const char* const kHalf = "ZIP < \"50000\"";

std::unique_ptr<varn::app::Session> PlainSession() {
  return std::make_unique<varn::app::Session>(std::make_unique<varn::term::HeadlessBackend>(),
                                              std::make_unique<varn::sys::SystemClock>());
}

// Keys: the typed texts, each followed by its keys.
std::vector<int> Keys(std::initializer_list<std::pair<std::string, std::vector<int>>> parts) {
  std::vector<int> keys;
  for (const auto& [text, then] : parts) {
    keys.insert(keys.end(), text.begin(), text.end());
    keys.insert(keys.end(), then.begin(), then.end());
  }
  return keys;
}

std::vector<int> Rights(int n, std::vector<int> then) {
  std::vector<int> keys(n, key::kRight);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

struct Counts {
  uint32_t records = 0;
  uint32_t deleted = 0;
};

Counts CountOf(const std::string& path) {
  auto s = PlainSession();
  s->areas().Use(path, OpenOptions{});
  WorkArea& t = s->areas().Current();
  Counts c;
  c.records = t.RecCount();
  for (uint32_t n = 1; n <= c.records; ++n) {
    t.Goto(n);
    if (t.Deleted()) ++c.deleted;
  }
  return c;
}

// Wall clock and processor seconds of one timed step.
struct Times {
  double wall = 0;
  double cpu = 0;
};

Times Done(const Timer& timer, const char* what) {
  Times t;
  t.wall = timer.Report(what);
  t.cpu = varn::bench::CpuSeconds() - timer.cpu;
  return t;
}

// On a machine shared with other work the processor times are the steadier
// ratio; both are printed.
void Line(const char* what, Times tool, Times base, const char* target) {
  std::printf("  %-44s tool/baseline wall %.2f, cpu %.2f (target %s)\n", what,
              tool.wall / base.wall, tool.cpu / base.cpu, target);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::stoul(argv[1])) : 1000000;
  const std::string data = argc > 2 && argv[2][0] ? argv[2] : std::string(VARN_BENCH_DATA);
  const bool marks_only = argc > 3 && std::string(argv[3]) == "marks";
  fs::create_directories(data);
  const std::string table = data + "/MEMBERS" + std::to_string(rows) + ".DBF";
  varn::sys::SystemClock clock;
  if (!fs::exists(table)) varn::bench::WriteMemberTable(table, rows, clock.Today());
  const std::string dir = data + "/record_tools";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string members = dir + "/MEMBERS.DBF";
  fs::copy_file(table, members);
  std::printf("%u members, %.0f MB\n", rows, double(fs::file_size(members)) / 1e6);

  // DELETE and RECALL, about 1% of the members, against a plain pass. Each
  // takes well under a second, so the three are run three times in turn and
  // the best of each compared.
  Times pass{1e9, 1e9}, marks[2] = {{1e9, 1e9}, {1e9, 1e9}};
  const auto best = [](Times* b, Times t) {
    if (t.wall < b->wall) b->wall = t.wall;
    if (t.cpu < b->cpu) b->cpu = t.cpu;
  };
  for (int round = 0; round < 3; ++round) {
    {
      auto s = PlainSession();
      s->areas().Use(members, OpenOptions{});
      WorkArea& t = s->areas().Current();
      Timer timer;
      size_t bytes = 0;
      for (t.GoTop(); !t.Eof(); t.Skip()) bytes += t.RecordBytes().size();
      best(&pass, Done(timer, "baseline: plain pass over the table"));
      if (bytes == 0) return 1;
    }
    for (bool recall : {false, true}) {
      auto s = ToolSession(dir, Keys({{"MEMBERS", {key::kEnter, kBannerWait, kBannerWait}},
                                      {kOnePercent, {key::kEnter, key::kEnter}}}));
      Timer timer;
      varn::app::FDELETE(*s, recall);
      best(&marks[recall], Done(timer, recall ? "tool: RECALL RECORDS  ZIP < \"01000\""
                                              : "tool: DELETE RECORDS  ZIP < \"01000\""));
      if (!recall) std::printf("  marked after DELETE: %u of %u\n", CountOf(members).deleted, rows);
    }
  }
  Line("DELETE vs plain pass (best of three)", marks[0], pass, "at most 1.5x");
  Line("RECALL vs plain pass (best of three)", marks[1], pass, "at most 1.5x");
  std::printf("  marked after RECALL: %u\n", CountOf(members).deleted);
  if (marks_only) {
    fs::remove_all(dir);
    return 0;
  }

  Times copy;
  {
    auto s = PlainSession();
    s->areas().Use(members, OpenOptions{});
    Timer timer;
    varn::table::CopyToTable(s->areas().Current(), dir + "/BASE.DBF", nullptr, clock.Today());
    copy = Done(timer, "baseline: engine CopyToTable of the whole table");
    fs::remove(dir + "/BASE.DBF");
  }

  // COPY: Standard, SDF, DELIMITED, each without and with a condition.
  const char* const kinds[] = {"Standard", "SDF", "DELIMITED"};
  const char* const targets[] = {"OUT", "OUT.TXT", "OUTD.TXT"};
  for (int kind = 0; kind < 3; ++kind) {
    // The copies without a condition come last: APPEND reads them.
    for (const char* condition : {kHalf, ""}) {
      fs::remove(dir + "/" + targets[kind] + (kind == 0 ? ".DBF" : ""));
      std::vector<int> end = {key::kEnter};
      if (kind == 0) end.push_back(key::kEnter);  // the count's wait
      auto s = ToolSession(dir, Keys({{"MEMBERS", {key::kEnter}},
                                      {"", Rights(kind, {key::kEnter})},
                                      {targets[kind], {key::kEnter, kBannerWait, kBannerWait}},
                                      {condition, end}}));
      Timer timer;
      varn::app::FCOPY2(*s);
      const std::string what =
          std::string("tool: COPY ") + kinds[kind] + (*condition ? "  " + std::string(kHalf) : "");
      const Times t = Done(timer, what.c_str());
      if (kind == 0) std::printf("  records copied: %u\n", CountOf(dir + "/OUT.DBF").records);
      Line((std::string("COPY ") + kinds[kind] + (*condition ? " with condition" : "") +
            " vs CopyToTable")
               .c_str(),
           t, copy, "within 2x");
    }
  }

  // APPEND FROM a table, the SDF and the DELIMITED copies, into an empty
  // table without indexes.
  const char* const sources[] = {"MEMBERS", "OUT.TXT", "OUTD.TXT"};
  for (int kind = 0; kind < 3; ++kind) {
    {
      auto s = PlainSession();
      s->areas().Use(members, OpenOptions{});
      varn::table::CopyStructure(s->areas().Current(), dir + "/DEST.DBF", clock.Today());
    }
    auto s = ToolSession(dir, Keys({{"DEST", {key::kEnter}},
                                    {"", Rights(kind, {key::kEnter})},
                                    {sources[kind], {key::kEnter, key::kEnter}}}));
    Timer timer;
    varn::app::FAPPEND(*s);
    const Times t = Done(timer, (std::string("tool: APPEND FROM ") + kinds[kind]).c_str());
    std::printf("  records appended: %u\n", CountOf(dir + "/DEST.DBF").records);
    Line((std::string("APPEND ") + kinds[kind] + " vs CopyToTable").c_str(), t, copy, "within 2x");
  }

  // INDEX on NAME, against the engine's build of the same index.
  Times build;
  {
    auto s = PlainSession();
    s->areas().Use(members, OpenOptions{});
    Timer timer;
    s->areas().BuildIndexes({dir + "/BASENAME.NTX"}, {"NAME"});
    build = Done(timer, "baseline: engine index build on NAME");
  }
  {
    auto s =
        ToolSession(dir, Keys({{"MEMBERS", {key::kEnter, kBannerWait, kBannerWait, key::kCtrlY}},
                               {"BYNAME", {key::kEnter}},
                               {"NAME", {key::kEnter}}}));
    Timer timer;
    varn::app::FINDEX(*s);
    const Times t = Done(timer, "tool: INDEX A DATABASE on NAME");
    std::printf("  index file: %.0f MB (engine's %.0f MB)\n",
                double(fs::file_size(dir + "/BYNAME.NTX")) / 1e6,
                double(fs::file_size(dir + "/BASENAME.NTX")) / 1e6);
    Line("INDEX vs engine build", t, build, "none set");
  }

  // SORT on NAME and on BALANCE, with the private memory held.
  for (const char* field : {"NAME", "BALANCE"}) {
    fs::remove(dir + "/SORTED.DBF");
    auto s =
        ToolSession(dir, Keys({{"MEMBERS", {key::kEnter, kBannerWait, kBannerWait, key::kCtrlY}},
                               {"SORTED", {key::kEnter}},
                               {field, {key::kEnter}}}));
    varn::bench::PrivatePeak peak;
    Timer timer;
    varn::app::FSORT(*s);
    const Times t = Done(timer, (std::string("tool: SORT DATABASE on ") + field).c_str());
    std::printf(
        "  records sorted: %u; private memory at most %ld MB above the %ld MB at start "
        "(table %.0f MB)\n",
        CountOf(dir + "/SORTED.DBF").records, peak.Mb() - peak.StartKb() / 1024,
        peak.StartKb() / 1024, double(fs::file_size(members)) / 1e6);
    Line("SORT vs CopyToTable", t, copy, "none set");
  }
  fs::remove_all(dir);
  return 0;
}
