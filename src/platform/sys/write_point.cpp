/*
 * Wraps each write-side system call behind a shared counter for fault injection. Every wrapper
 * first calls Point, which bumps a global count. At the chosen count, Point either exits the
 * process or hands back an errno, which the wrapper returns without touching the file. Otherwise
 * the call runs, is retried on EINTR, and gives 0 or errno. TEST_SetWriteFault resets the count.
 */
#include "platform/sys/write_point.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace varn::sys {

namespace {

WriteFault g_fault = WriteFault::kNone;
uint64_t g_fault_at = 0;
uint64_t g_points = 0;
bool g_skip_syncs = false;

// Counts the point; 0 to go on, else the errno the call must fail with.
int Point() {
  ++g_points;
  // Example: with at = 3, points 1 and 2 pass, point 3 faults, and later points pass again because
  // the count has moved past it.
  if (g_fault == WriteFault::kNone || g_points != g_fault_at) return 0;
  switch (g_fault) {
    case WriteFault::kExit:
      // _exit skips atexit handlers and stdio flushing, as a crash would.
      _exit(kWriteFaultExitCode);
    case WriteFault::kNoSpace:
      return ENOSPC;
    case WriteFault::kIoError:
      return EIO;
    case WriteFault::kNone:
      break;
  }
  return 0;
}

}  // namespace

void TEST_SetWriteFault(WriteFault fault, uint64_t at) {
  // at = 0 disables the hook whatever fault is given.
  g_fault = at == 0 ? WriteFault::kNone : fault;
  g_fault_at = at;
  g_points = 0;
}

uint64_t TEST_WritePoints() { return g_points; }

void TEST_SkipSyncs(bool skip) { g_skip_syncs = skip; }

int PwriteAll(int fd, const void* buf, size_t n, off_t offset) {
  // Each call counts once, before any byte is written; the retries of a partial write are not
  // points.
  if (int err = Point()) return err;
  size_t done = 0;
  while (done < n) {
    ssize_t r = pwrite(fd, static_cast<const char*>(buf) + done, n - done, offset + off_t(done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += size_t(r);
  }
  return 0;
}

int TruncateFd(int fd, off_t size) {
  if (int err = Point()) return err;
  while (ftruncate(fd, size) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int SyncFd(int fd) {
  if (int err = Point()) return err;
  // A skipped sync has still been counted as a point.
  if (g_skip_syncs) return 0;
  return fsync(fd) == 0 ? 0 : errno;
}

int RenamePath(const std::string& from, const std::string& to) {
  if (int err = Point()) return err;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int SyncDirectory(const std::string& dir) {
  if (int err = Point()) return err;
  if (g_skip_syncs) return 0;
  int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  return err;
}

}  // namespace varn::sys
