// Times the table engine on the generated member table.
//
//   table_bench [rows] [data directory] [appends] [flushed]
//
// Builds the table when it is missing (bench/data/ by default), then reports:
// the six member indexes built in one pass, the phone key alone, random seeks,
// prefix seeks, a pass in NAME order, locked updates, appends with six open
// indexes under the file lock, and pack with a tenth of the records deleted
// (with the six indexes open, so rebuilt, and without). The table is opened
// shared, as the stations use it; pack needs exclusive use.
//
// With "flushed" as fourth argument, the table and its indexes are put on
// disk (fsync) before each pack, untimed, and each pack is also timed until
// its result is on disk: a pack that rewrites the file in place leaves its
// writing to the kernel's flusher threads, off this process's clock, while
// one that writes new files and swaps them in flushes them itself.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_timer.h"
#include "member_generator.h"
#include "platform/expr/expression.h"
#include "platform/sys/clock.h"
#include "platform/sys/date.h"
#include "platform/table/work_areas.h"
#include "process_memory.h"

namespace {

using Clock = std::chrono::steady_clock;
using varn::bench::CpuSeconds;
using varn::bench::SecondsSince;
using varn::bench::StatusMb;
using varn::table::OpenOptions;
using varn::table::WorkArea;
using varn::table::WorkAreas;

// One timed step, with the target it is held against.
struct Timer {
  Clock::time_point wall = Clock::now();
  double cpu = CpuSeconds();
  void Report(const char* what, const char* target) const {
    std::printf("%-46s %7.3f s   cpu %7.3f s   (target %s)\n", what, SecondsSince(wall),
                CpuSeconds() - cpu, target);
    std::fflush(stdout);
  }
};

// fsync() of each file that exists (opened by path, so a file swapped in
// by a pack is the one flushed).
void FlushFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    fsync(fd);
    close(fd);
  }
}

// Starts a new peak-memory measurement (resets VmHWM to the current size).
void ResetPeak() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = argc > 1 ? static_cast<uint32_t>(std::stoul(argv[1])) : 1000000;
  const std::string dir = argc > 2 && argv[2][0] ? argv[2] : std::string(VARN_BENCH_DATA);
  const int appends = argc > 3 && argv[3][0] ? std::stoi(argv[3]) : 10000;
  const bool flushed = argc > 4 && std::string(argv[4]) == "flushed";
  std::filesystem::create_directories(dir);
  const std::string table = dir + "/MEMBERS" + std::to_string(rows) + ".DBF";
  varn::sys::SystemClock clock;
  if (!std::filesystem::exists(table)) {
    auto start = Clock::now();
    varn::bench::WriteMemberTable(table, rows, clock.Today());
    std::printf("generated %u rows in %.2f s\n", rows, SecondsSince(start));
  }
  const std::string work = dir + "/work.DBF";
  std::filesystem::copy_file(table, work, std::filesystem::copy_options::overwrite_existing);

  varn::expr::VariableStore variables;
  varn::expr::Context context;
  context.variables = &variables;
  WorkAreas areas(clock, context);
  OpenOptions shared;
  if (!areas.Use(work, shared)) return 1;
  WorkArea& t = areas.Current();

  const std::vector<std::string> keys = {
      "MEMBER", "NAME", "FIRSTNAME", "RIGHT(space(4)+RTRIM(PHONE1),4)", "ZIP", "GROUP"};
  const std::vector<std::string> files = {dir + "/MEMBERS",  dir + "/MEMBNAME", dir + "/MEMB1ST",
                                          dir + "/MEMBPHON", dir + "/MEMBZIP",  dir + "/MEMBGRP"};
  std::printf("rows: %u\n", t.RecCount());

  // The builds come first, so that their peak memory is not mixed with the
  // table pages mapped by the moves further down.
  ResetPeak();
  {
    Timer timer;
    areas.BuildIndexes({files[3]}, {keys[3]});
    timer.Report("phone key index alone", "0.45 s");
  }
  {
    Timer timer;
    areas.BuildIndexes(files, keys);
    timer.Report("six member indexes (one pass)", "1.4 s");
  }
  std::printf("peak memory of the builds: %ld MB (target < 100 MB)\n", StatusMb("VmHWM:"));

  // Per-record costs: reading records against evaluating the phone key.
  {
    auto expression = areas.Compile(keys[3]);
    auto start = Clock::now();
    uint64_t sum = 0;
    for (t.Goto(1); !t.Eof(); t.Skip()) sum += t.Raw(0)[1];
    double read = SecondsSince(start);
    start = Clock::now();
    areas.BuildIndexes({dir + "/scratch"}, {"MEMBER"});
    double build_field = SecondsSince(start);
    t.Goto(1);
    start = Clock::now();
    for (uint32_t n = 0; n < 200000; ++n) sum += expression.Evaluate().text()[0];
    double eval = SecondsSince(start) / 200000;
    std::printf("record read (skip in record order)     %7.1f ns/record\n", read * 1e9 / rows);
    std::printf("phone key evaluation                   %7.1f ns/record\n", eval * 1e9);
    std::printf("MEMBER index build (field key)         %7.1f ns/record  (checksum %llu)\n",
                build_field * 1e9 / rows, static_cast<unsigned long long>(sum % 10));
  }

  areas.OpenIndexes(files);
  std::mt19937 random(4711);
  std::vector<std::string> members, prefixes;
  for (int i = 0; i < 100000; ++i) {
    uint64_t n = 1 + random() % rows;
    char buf[16];
    std::snprintf(buf, sizeof buf, "M%07llu", static_cast<unsigned long long>(n * 48271 % 1000003));
    members.push_back(buf);
    std::string p(3, 'A');
    p[0] = static_cast<char>('A' + random() % 26);
    p[1] = static_cast<char>('a' + random() % 26);
    p[2] = static_cast<char>('a' + random() % 26);
    prefixes.push_back(p);
  }
  t.SetOrder(1);
  int found = 0;
  Timer seeks;
  for (const std::string& m : members) found += t.Seek(m);
  seeks.Report("100,000 seeks on MEMBER", "0.13 s");
  if (found != 100000) std::printf("  (only %d found!)\n", found);
  t.SetOrder(2);
  found = 0;
  Timer prefix_seeks;
  for (const std::string& p : prefixes) found += t.Seek(p);
  prefix_seeks.Report("100,000 three-letter prefix seeks on NAME", "0.13 s");
  std::printf("  (%d found)\n", found);

  const int group = t.FieldIndex("GROUP"), balance = t.FieldIndex("BALANCE");
  Timer pass;
  long count = 0;
  double sum = 0;
  for (t.GoTop(); !t.Eof(); t.Skip()) {
    if (t.Raw(group).substr(0, 5) == "ALPHA") ++count;
    sum += t.GetNumber(balance);
  }
  pass.Report("pass in NAME order (count GROUP, sum BALANCE)", "1.0 s");
  std::printf("  (%ld ALPHA, balance %.2f)\n", count, sum);

  Timer updates;
  for (int i = 0; i < 10000; ++i) {
    t.Goto(1 + random() % rows);
    if (!t.LockRecord()) return 2;
    t.PutNumber(balance, t.GetNumber(balance) + 1);
    t.Unlock();
  }
  updates.Report("10,000 lock/replace/unlock updates", "0.031 s");

  Timer appends_timer;
  for (int i = 0; i < appends; ++i) {
    if (!t.LockFile()) return 3;
    t.AppendBlank();
    char member[16];
    std::snprintf(member, sizeof member, "N%d", i);
    t.PutString(0, member);
    t.PutString(1, "Appended");
    t.Unlock();
  }
  appends_timer.Report("10,000 appends, six indexes, file lock each", "0.23 s");

  areas.Close();
  // Pack needs exclusive use. Its figure counts rebuilding the six open
  // indexes, as pack must; the compaction alone is shown too, on a second
  // copy of the same table with no index open.
  OpenOptions exclusive;
  exclusive.exclusive = true;
  const std::string plain = dir + "/plain.DBF";
  std::filesystem::copy_file(work, plain, std::filesystem::copy_options::overwrite_existing);
  for (const std::string& path : {work, plain}) {
    if (!areas.Use(path, exclusive)) return 4;
    WorkArea& x = areas.Current();
    const bool indexed = path == work;
    if (indexed) areas.OpenIndexes(files);
    x.SetOrder(0);
    for (uint32_t n = 10; n <= x.RecCount(); n += 10) {
      x.Goto(n);
      x.Delete();
    }
    x.Commit();
    std::vector<std::string> on_disk = {path};
    if (indexed)
      for (const std::string& f : files) on_disk.push_back(f + ".NTX");
    if (flushed) FlushFiles(on_disk);
    Timer pack;
    x.Pack();
    pack.Report(indexed ? "pack with 10% deleted, six indexes rebuilt"
                        : "pack with 10% deleted, no index open",
                "0.31 s");
    if (flushed) {
      FlushFiles(on_disk);
      pack.Report("  the same pack until its files are on disk", "-");
    }
    std::printf("  (records after pack: %u)\n", x.RecCount());
    areas.Close();
  }
  std::filesystem::remove(plain);
  // Most of the resident size is the table's own file pages, mapped shared
  // for reading records (page cache, not memory of this process alone).
  std::printf("at the end: peak %ld MB, now %ld MB private + %ld MB mapped file pages\n",
              StatusMb("VmHWM:"), StatusMb("RssAnon:"), StatusMb("RssFile:"));
  return 0;
}
