// Timing for the bench programs: wall clock and processor time of a step.
// On a machine shared with other jobs the wall clock also counts time spent
// waiting for a processor, so both are shown.
#ifndef VARN_BENCH_BENCH_TIMER_H_
#define VARN_BENCH_BENCH_TIMER_H_

#include <time.h>

#include <chrono>
#include <cstdio>

namespace varn::bench {

/// Processor time of the whole process (user and system), in seconds.
inline double CpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

/// Wall clock seconds since `start`.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Wall clock and processor time from its making to Report().
struct Timer {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = CpuSeconds();
  /// Prints "what  wall s   cpu s", `what` in a column `width` wide, and
  /// returns the wall seconds.
  double Report(const char* what, int width = 44) const {
    const double wall_s = SecondsSince(wall);
    std::printf("%-*s %7.3f s   cpu %7.3f s\n", width, what, wall_s, CpuSeconds() - cpu);
    std::fflush(stdout);
    return wall_s;
  }
};

}  // namespace varn::bench

#endif  // VARN_BENCH_BENCH_TIMER_H_
