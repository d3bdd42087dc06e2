// Times the member lists over the generated member table, as an operator
// runs them: the report menu's dialog answered headless, the kit's run loop
// with its glass and keyboard poll, the list written to a file.
//
//   report_bench [rows] [data directory]
//
// Builds the table and its six indexes when missing (bench/data/report_<rows>/
// by default), then reports plain passes over the table in record order (no
// index) and in member order, member list #1 and expanded report #1 (member
// order, no filter, to a file in $TMPDIR), with the peak private memory of each (anonymous pages:
// what the run itself holds) and at the end the peak resident memory of the process, the mapped
// table files included.
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/session.h"
#include "app/base/settings.h"
#include "app/reports/member_lists.h"
#include "member_generator.h"
#include "platform/sys/clock.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "process_memory.h"
#include "report_setup.h"

namespace {

namespace key = varn::term::key;

using varn::bench::Timer;

// The phase's private peak and what it started from, then a new phase.
void PrintPrivatePeak(varn::bench::PrivatePeak& peak) {
  std::printf("  peak private memory: %.1f MB (at its start %.1f MB)\n", peak.Kb() / 1024.0,
              peak.StartKb() / 1024.0);
  peak.Restart();
}

const std::vector<std::string> kIndexFiles = varn::bench::MemberIndexFiles();

// The dialog's answers: member order, no filters, the page length kept, to `file`.
void AnswerDialog(varn::term::HeadlessBackend& keys, const std::string& file) {
  keys.AddKeys({key::kEnter, 'N', 'N', 'N', key::kEnter, 'N', key::kCtrlY});
  keys.AddText(file);
  keys.AddKey(key::kEnter);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = varn::bench::RowsArg(argc, argv, 1);
  const std::string dir = varn::bench::ReportDataArg(argc, argv, 2, rows);
  const std::string out = varn::bench::ScratchPath("REPBENCH.TXT");

  varn::term::HeadlessBackend* keys = nullptr;
  auto session = varn::bench::NewReportSession(&keys);
  varn::app::Session& s = *session;
  varn::table::WorkAreas& areas = s.areas();
  varn::bench::EnterMemberData(s, rows, dir);

  varn::bench::PrivatePeak peak;
  areas.Select(1);
  areas.Use("MEMBERS", varn::table::OpenOptions{});
  std::printf("rows: %u\n", areas.Current().RecCount());
  {
    // No index: what reading the mapped table alone costs in private memory.
    Timer timer;
    varn::table::WorkArea& t = areas.Current();
    size_t bytes = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(1)) bytes += t.Raw(1).size();
    timer.Report("plain pass in record order");
    if (bytes == 0) std::printf("(no records)\n");
  }
  PrintPrivatePeak(peak);
  areas.OpenIndexes(kIndexFiles);
  double plain = 0;
  {
    Timer timer;
    varn::table::WorkArea& t = areas.Current();
    t.SetOrder(1);
    size_t bytes = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(1)) bytes += t.Raw(1).size();
    plain = timer.Report("plain pass in member order");
    if (bytes == 0) std::printf("(no records)\n");
  }
  areas.CloseAll();
  PrintPrivatePeak(peak);

  {
    AnswerDialog(*keys, out);
    Timer timer;
    varn::app::MEMLIST1(s);
    const double wall = timer.Report("member list #1 to a file");
    std::printf("  ratio to the plain pass: %.2f (target at most 4)\n", wall / plain);
    std::printf("  file: %ju bytes\n", std::uintmax_t(std::filesystem::file_size(out)));
    PrintPrivatePeak(peak);
  }
  {
    AnswerDialog(*keys, out);
    keys->AddKey('Y');  // the file of the first run is there: overwrite it
    Timer timer;
    varn::app::MEMEXPD1(s);
    const double wall = timer.Report("expanded report #1 to a file");
    std::printf("  ratio to the plain pass: %.2f\n", wall / plain);
    PrintPrivatePeak(peak);
  }
  std::remove(out.c_str());
  std::printf("peak resident memory, mapped tables included: %ld MB\n",
              varn::bench::StatusKb("VmHWM:") / 1024);
  return 0;
}
