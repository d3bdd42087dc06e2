// Times standard labels, folder labels and the sample form letter over the
// generated member table, as an operator runs them: the dialogs answered
// headless, the real run with its screen, progress and keyboard poll, the
// output written to a file in $TMPDIR.
//
//   label_bench [rows] [data directory]
//
// Anonymous memory is also printed after each run, to show that nothing
// grows with the number of members.
//
// Uses the table of report_bench (bench/data/report_<rows>/, built when
// missing). Reports, in one run: a plain pass over the table in member
// order, each output with its ratio to the plain pass, a copy of the
// finished letter file to a new file (the floor of writing those bytes),
// and the peak memory of the process.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/session.h"
#include "app/base/settings.h"
#include "app/labels/labels.h"
#include "app/labels/letters.h"
#include "app/reports/report_kit.h"
#include "bench_timer.h"
#include "platform/sys/clock.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "process_memory.h"
#include "report_setup.h"

namespace {

namespace key = varn::term::key;
using varn::bench::StatusMb;
using varn::bench::Timer;

const std::vector<std::string> kIndexFiles = varn::bench::MemberIndexFiles();

void FileAnswer(varn::term::HeadlessBackend& keys, const std::string& file) {
  keys.AddKeys({'N', key::kCtrlY});
  keys.AddText(file);
  keys.AddKey(key::kEnter);
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = varn::bench::RowsArg(argc, argv, 1);
  const std::string dir = varn::bench::ReportDataArg(argc, argv, 2, rows);
  const std::string out = varn::bench::ScratchPath("LABBENCH.TXT");
  const std::string letters = varn::bench::ScratchPath("labbench_letters/");
  std::filesystem::remove_all(letters);
  std::filesystem::create_directories(letters);

  auto backend = std::make_unique<varn::term::HeadlessBackend>();
  varn::term::HeadlessBackend& keys = *backend;
  varn::app::Session s(std::move(backend), std::make_unique<varn::sys::SystemClock>());
  varn::app::SetDefaultSettings(s);
  varn::app::COLORSET(s, false);
  s.SetText("XSTRING", varn::app::kRefusedEndings);
  s.SetText("XPSTRING", "");
  s.SetText("D_LETLOC", letters);
  s.SetText("THEUSER", "BENCH");
  varn::table::WorkAreas& areas = s.areas();
  varn::bench::EnterMemberData(s, rows, dir);

  areas.Select(1);
  areas.Use("MEMBERS", varn::table::OpenOptions{});
  areas.OpenIndexes(kIndexFiles);
  std::printf("rows: %u\n", areas.Current().RecCount());
  double plain = 0;
  {
    Timer timer;
    varn::table::WorkArea& t = areas.Current();
    t.SetOrder(1);
    size_t bytes = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(1)) bytes += t.Raw(1).size();
    plain = timer.Report("plain pass in member order");
    std::printf("  anonymous memory now: %ld MB\n", StatusMb("RssAnon:"));
    if (bytes == 0) std::printf("(no records)\n");
  }
  areas.CloseAll();

  auto run = [&](const char* what, void (*report)(varn::app::Session&)) {
    std::remove(out.c_str());
    keys.AddKeys({key::kEnter, 'N', 'N', 'N', key::kEnter});  // member order, 1 copy
    FileAnswer(keys, out);
    Timer timer;
    report(s);
    const double wall = timer.Report(what);
    std::printf("  ratio to the plain pass: %.2f (target at most 4), file %ju bytes\n",
                wall / plain, std::uintmax_t(std::filesystem::file_size(out)));
    std::printf("  anonymous memory now: %ld MB\n", StatusMb("RssAnon:"));
  };
  run("standard labels to a file", varn::app::LABELS);
  run("folder labels to a file", varn::app::FLABELS);

  {
    // The sample letter (written by the letter list when no letter is
    // there), for all members, in member order, to a file.
    std::remove(out.c_str());
    keys.AddKeys({key::kCtrlY, key::kEnter, key::kEnter});
    keys.AddKeys({key::kEnter, 'N', 'N', 'N', key::kEnter});
    FileAnswer(keys, out);
    std::string name;
    areas.Select(1);
    areas.Use("MEMBERS", varn::table::OpenOptions{});
    areas.OpenIndexes(kIndexFiles);
    Timer timer;
    varn::app::PRNLETT(s, &name);
    const double wall = timer.Report("sample letter, all members, to a file");
    areas.CloseAll();
    const auto size = std::filesystem::file_size(out);
    std::printf("  ratio to the plain pass: %.2f (target at most 4), file %ju bytes\n",
                wall / plain, std::uintmax_t(size));
    std::printf("  anonymous memory now: %ld MB\n", StatusMb("RssAnon:"));
    const std::string copy = out + ".copy";
    Timer copy_timer;
    std::filesystem::copy_file(out, copy, std::filesystem::copy_options::overwrite_existing);
    const double copy_wall = copy_timer.Report("copying the letter file to a new file");
    std::printf("  letters / copy: %.2f (target within 2 where output sets the pace)\n",
                wall / copy_wall);
    std::remove(copy.c_str());
  }
  std::remove(out.c_str());
  std::filesystem::remove_all(letters);
  // The resident peak counts the member table's file pages that the engine
  // maps and that stay cached once read; the process's own memory is the
  // anonymous part.
  std::printf("peak memory (VmHWM): %ld MB; now: anonymous %ld MB, file pages %ld MB\n",
              StatusMb("VmHWM:"), StatusMb("RssAnon:"), StatusMb("RssFile:"));
  return 0;
}
