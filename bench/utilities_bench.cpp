// Times the utilities' PACK and MODIFY on the generated member table, each
// beside the engine operation it is measured against, in the same run:
//
//   utilities_bench [rows] [data directory]
//
// PACK (10% marked) through the tool, as the operator runs it (new files,
// swap, the six indexes rebuilt), against the engine's pack with the six
// indexes open. MODIFY widening NAME by ten (copy, count check, six indexes,
// swap) against the engine's bulk copy of the table plus a six-index build.
// The tools run on a headless console with their keys queued.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/globals.h"
#include "app/base/session.h"
#include "app/base/settings.h"
#include "app/utilities/tools.h"
#include "member_generator.h"
#include "platform/sys/clock.h"
#include "platform/table/transfer.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "report_setup.h"

namespace {

namespace fs = std::filesystem;
namespace key = varn::term::key;
using varn::table::OpenOptions;
using varn::table::WorkArea;

using varn::bench::Timer;
using varn::bench::ToolSession;

// The width of the step names in the timings.
constexpr int kColumn = 58;

const std::vector<std::string> kKeys = {
    "MEMBER", "NAME", "FIRSTNAME", "RIGHT(space(4)+RTRIM(PHONE1),4)", "ZIP", "GROUP"};
const std::vector<std::string> kFiles = {"MEMBERS.NTX",  "MEMBNAME.NTX", "MEMB1ST.NTX",
                                         "MEMBPHON.NTX", "MEMBZIP.NTX",  "MEMBGRP.NTX"};

// A directory holding MEMBERS.DBF (a copy of `table`) and its six indexes,
// every tenth record marked when `marked`.
void Prepare(const std::string& dir, const std::string& table, bool marked) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(table, dir + "/MEMBERS.DBF");
  varn::app::Session s(std::make_unique<varn::term::HeadlessBackend>(),
                       std::make_unique<varn::sys::SystemClock>());
  OpenOptions exclusive;
  exclusive.exclusive = true;
  s.areas().Use(dir + "/MEMBERS.DBF", exclusive);
  std::vector<std::string> files;
  for (const std::string& f : kFiles) files.push_back(dir + "/" + f);
  s.areas().BuildIndexes(files, kKeys);
  if (marked) {
    WorkArea& t = s.areas().Current();
    for (uint32_t n = 10; n <= t.RecCount(); n += 10) {
      t.Goto(n);
      t.Delete();
    }
    t.Commit();
  }
}

std::vector<int> Typed(const std::string& text, std::vector<int> then) {
  std::vector<int> keys(text.begin(), text.end());
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

uint32_t Count(const std::string& path) {
  varn::app::Session s(std::make_unique<varn::term::HeadlessBackend>(),
                       std::make_unique<varn::sys::SystemClock>());
  s.areas().Use(path, OpenOptions{});
  return s.areas().Current().RecCount();
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::stoul(argv[1])) : 1000000;
  const std::string dir = argc > 2 && argv[2][0] ? argv[2] : std::string(VARN_BENCH_DATA);
  fs::create_directories(dir);
  const std::string table = dir + "/MEMBERS" + std::to_string(rows) + ".DBF";
  varn::sys::SystemClock clock;
  if (!fs::exists(table)) varn::bench::WriteMemberTable(table, rows, clock.Today());
  const std::string base = dir + "/utilities_base", tool = dir + "/utilities_tool";

  // PACK.
  Prepare(base, table, true);
  double engine = 0;
  {
    varn::app::Session s(std::make_unique<varn::term::HeadlessBackend>(),
                         std::make_unique<varn::sys::SystemClock>());
    OpenOptions exclusive;
    exclusive.exclusive = true;
    s.areas().Use(base + "/MEMBERS.DBF", exclusive);
    std::vector<std::string> files;
    for (const std::string& f : kFiles) files.push_back(base + "/" + f);
    s.areas().OpenIndexes(files);
    Timer t;
    s.areas().Current().Pack();
    engine = t.Report("engine: pack with 10% deleted, six indexes open and rebuilt", kColumn);
  }
  Prepare(tool, table, true);
  {
    auto s = ToolSession(tool, Typed("MEMBERS", {key::kEnter, 'Y'}));
    Timer t;
    varn::app::FPACK(*s, false);
    const double mine =
        t.Report("tool: PACK DATABASE of MEMBERS (new files, swap, six indexes)", kColumn);
    std::printf("  records after: engine %u, tool %u; tool/engine %.2f (target within 2x)\n",
                Count(base + "/MEMBERS.DBF"), Count(tool + "/MEMBERS.DBF"), mine / engine);
  }

  // MODIFY: NAME (second field) from 30 to 40 wide.
  Prepare(base, table, false);
  {
    varn::app::Session s(std::make_unique<varn::term::HeadlessBackend>(),
                         std::make_unique<varn::sys::SystemClock>());
    s.areas().Use(base + "/MEMBERS.DBF", OpenOptions{});
    Timer t;
    varn::table::CopyToTable(s.areas().Current(), base + "/COPY.DBF", nullptr, clock.Today());
    s.areas().Close();
    OpenOptions exclusive;
    exclusive.exclusive = true;
    s.areas().Use(base + "/COPY.DBF", exclusive);
    std::vector<std::string> files;
    for (const std::string& f : kFiles) files.push_back(base + "/C" + f);
    s.areas().BuildIndexes(files, kKeys);
    engine = t.Report("engine: CopyToTable plus its six-index build", kColumn);
  }
  Prepare(tool, table, false);
  {
    auto s = ToolSession(tool, Typed("MEMBERS", {key::kEnter, key::kDown, key::kRight, key::kRight,
                                                 key::kEnter, '4', '0', key::kEnter, key::kCtrlW}));
    Timer t;
    varn::app::FMODYDB(*s);
    const double mine =
        t.Report("tool: MODIFY widening NAME (copy, check, six indexes, swap)", kColumn);
    std::printf("  records after: %u; tool/engine %.2f (target within 2x)\n",
                Count(tool + "/MEMBERS.DBF"), mine / engine);
  }
  fs::remove_all(base);
  fs::remove_all(tool);
  return 0;
}
