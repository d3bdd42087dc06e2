// What the bench process holds in memory, from /proc/self/status: the
// private (anonymous) resident pages apart from the mapped table files, which
// count in the resident set once read but belong to the page cache.
#ifndef VARN_BENCH_PROCESS_MEMORY_H_
#define VARN_BENCH_PROCESS_MEMORY_H_

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace varn::bench {

/// A field of /proc/self/status in kB ("VmHWM:", "RssAnon:"); -1 when absent.
inline long StatusKb(const char* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t n = std::strlen(field);
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, field, n) == 0) kb = std::atol(line + n);
  }
  std::fclose(f);
  return kb;
}

/// The same in MB; -1 when absent.
inline long StatusMb(const char* field) {
  const long kb = StatusKb(field);
  return kb < 0 ? -1 : kb / 1024;
}

/// The highest private (anonymous) resident memory seen, sampled every 5 ms.
class PrivatePeak {
 public:
  PrivatePeak()
      : thread_([this] {
          while (!stop_) {
            const long kb = StatusKb("RssAnon:");
            if (kb > peak_) peak_ = kb;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {}
  ~PrivatePeak() {
    stop_ = true;
    thread_.join();
  }
  PrivatePeak(const PrivatePeak&) = delete;
  PrivatePeak& operator=(const PrivatePeak&) = delete;

  long Mb() const { return peak_ / 1024; }
  long Kb() const { return peak_; }
  /// What the current phase started from.
  long StartKb() const { return start_; }
  /// Starts a new phase: the peak so far, then counting from now. Heap pages
  /// freed by the phase are given back first, so the next one starts from
  /// what is still in use.
  long Restart() {
    const long mb = Mb();
    malloc_trim(0);
    start_ = StatusKb("RssAnon:");
    peak_ = start_.load();
    return mb;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  std::atomic<long> start_{StatusKb("RssAnon:")};
  std::thread thread_;
};

}  // namespace varn::bench

#endif  // VARN_BENCH_PROCESS_MEMORY_H_
