/*
 * Parses bench arguments and prepares the headless sessions and member data that the screen
 * benches run on. NewReportSession passes back the backend pointer so the caller can queue keys
 * after the session owns the backend, while ToolSession queues its keys up front. EnterMemberData
 * changes the process's current directory, so later relative table names resolve there.
 */
#include "report_setup.h"

#include <cstdlib>
#include <filesystem>

#include "app/base/globals.h"
#include "app/base/settings.h"
#include "app/data/table_layouts.h"
#include "member_generator.h"
#include "platform/sys/clock.h"

namespace varn::bench {

uint32_t RowsArg(int argc, char** argv, int at) {
  // std::stoul throws when argv[at] is not a number.
  return argc > at ? static_cast<uint32_t>(std::stoul(argv[at])) : 1000000;
}

std::string ReportDataArg(int argc, char** argv, int at, uint32_t rows) {
  // An empty argument counts as absent, so later arguments can still be given; for example, rows
  // 5000 gives VARN_BENCH_DATA + "/report_5000".
  return argc > at && argv[at][0]
             ? argv[at]
             : std::string(VARN_BENCH_DATA) + "/report_" + std::to_string(rows);
}

std::string ScratchPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR falls back to /tmp, just as an unset one does.
  return std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/" + name;
}

std::vector<std::string> MemberIndexFiles() {
  std::vector<std::string> files;
  for (const app::IndexFile& f : app::IndexGroups().front().files) files.emplace_back(f.file);
  return files;
}

std::unique_ptr<app::Session> NewReportSession(term::HeadlessBackend** keys) {
  auto backend = std::make_unique<term::HeadlessBackend>();
  *keys = backend.get();
  auto session =
      std::make_unique<app::Session>(std::move(backend), std::make_unique<sys::SystemClock>());
  app::SetDefaultSettings(*session);
  app::COLORSET(*session, false);
  app::var::XSTRING.Set(*session, "EXE,COM,BAT,DBF,DBT,OVL,CFG,OBJ,LIB,CLP,PRG,LNK");
  app::var::XPSTRING.Set(*session, "");
  return session;
}

std::unique_ptr<app::Session> ToolSession(const std::string& dir, const std::vector<int>& keys) {
  auto backend = std::make_unique<term::HeadlessBackend>();
  for (int k : keys) backend->AddKey(k);
  auto s = std::make_unique<app::Session>(std::move(backend), std::make_unique<sys::SystemClock>());
  app::SetDefaultSettings(*s);
  app::var::D_DBLOC.Set(*s, dir + "/");
  return s;
}

void EnterMemberData(app::Session& s, uint32_t rows, const std::string& dir) {
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // When both files are present, generation and its timer are skipped.
  if (std::filesystem::exists("MEMBERS.DBF") && std::filesystem::exists("MEMBGRP.NTX")) return;
  Timer timer;
  WriteMemberTable("MEMBERS.DBF", rows, s.Today());
  table::WorkAreas& areas = s.areas();
  areas.Select(1);
  areas.Use("MEMBERS", table::OpenOptions{});
  std::vector<std::string> keys;
  // The keys come from the same first index group as MemberIndexFiles, so the file and key lists
  // line up by position.
  for (const app::IndexFile& f : app::IndexGroups().front().files) keys.emplace_back(f.key);
  areas.BuildIndexes(MemberIndexFiles(), keys);
  areas.CloseAll();
  timer.Report("generated members and six indexes");
}

}  // namespace varn::bench
