// What the report benches share: the timer, a headless session set up as the
// report menu leaves it, and the generated member table with the six indexes
// the program gives it.
#ifndef VARN_BENCH_REPORT_SETUP_H_
#define VARN_BENCH_REPORT_SETUP_H_

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/base/session.h"
#include "platform/term/headless_backend.h"

namespace varn::bench {

/// Processor time of the whole process, in seconds.
double CpuSeconds();

/// Wall clock and processor time from its making to Report().
struct Timer {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = CpuSeconds();
  /// Prints "what  wall s   cpu s" and returns the wall seconds.
  double Report(const char* what) const;
};

/// The member table's index files, in opening order, as the program names them.
std::vector<std::string> MemberIndexFiles();

/// A headless session with the default settings and colours, XSTRING and
/// XPSTRING as the report menu sets them; `*keys` is its key script.
std::unique_ptr<app::Session> NewReportSession(term::HeadlessBackend** keys);

/// Makes `dir` (default: the bench data directory for `rows` members) the
/// current directory and generates MEMBERS.DBF with its six indexes there
/// when missing, reporting the time it took.
void EnterMemberData(app::Session& s, uint32_t rows, const std::string& dir);

}  // namespace varn::bench

#endif  // VARN_BENCH_REPORT_SETUP_H_
