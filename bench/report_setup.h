// What the benches that run the program's screens share: the timer, a
// headless session set up as the report menu leaves it or for a tool of the
// utilities menu, and the generated member table with the six indexes the
// program gives it.
#ifndef VARN_BENCH_REPORT_SETUP_H_
#define VARN_BENCH_REPORT_SETUP_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/base/session.h"
#include "bench_timer.h"
#include "platform/term/headless_backend.h"

namespace varn::bench {

/// The member count given at argv[at]; a million when not given.
uint32_t RowsArg(int argc, char** argv, int at);
/// The data directory given at argv[at]; when not given (or empty), the
/// bench data directory for `rows` members, the one the report benches
/// share.
std::string ReportDataArg(int argc, char** argv, int at, uint32_t rows);
/// `name` in the directory for scratch files: $TMPDIR, else /tmp.
std::string ScratchPath(const std::string& name);

/// The member table's index files, in opening order, as the program names them.
std::vector<std::string> MemberIndexFiles();

/// A headless session with the default settings and colours, XSTRING and
/// XPSTRING as the report menu sets them; `*keys` is its key script.
std::unique_ptr<app::Session> NewReportSession(term::HeadlessBackend** keys);

/// A headless session with the default settings on `dir` as its data
/// directory, with `keys` queued.
std::unique_ptr<app::Session> ToolSession(const std::string& dir, const std::vector<int>& keys);

/// Makes `dir` (default: the bench data directory for `rows` members) the
/// current directory and generates MEMBERS.DBF with its six indexes there
/// when missing, reporting the time it took.
void EnterMemberData(app::Session& s, uint32_t rows, const std::string& dir);

}  // namespace varn::bench

#endif  // VARN_BENCH_REPORT_SETUP_H_
