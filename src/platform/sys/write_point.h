// The table engine's write points: every write, truncate, rename and sync of
// a table, memo or index file passes through one of these calls.
//
// Keeping them in one place lets a test stop a forked child at exactly the
// k-th point (as a crash would) or make that call fail as a full disk or a
// failing device does, and then check what the files say afterwards. Outside
// tests the calls are the plain system calls, retried on EINTR.
#ifndef VARN_PLATFORM_SYS_WRITE_POINT_H_
#define VARN_PLATFORM_SYS_WRITE_POINT_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace varn::sys {

/// Writes all n bytes at `offset`; 0 on success, else the errno of the
/// failure (bytes already written stay written).
int PwriteAll(int fd, const void* buf, size_t n, off_t offset);
/// ftruncate(); 0 or the errno.
int TruncateFd(int fd, off_t size);
/// fsync(); 0 or the errno.
int SyncFd(int fd);
/// rename(); 0 or the errno.
int RenamePath(const std::string& from, const std::string& to);
/// fsync() of a directory, so a rename in it survives a power cut; 0 or the
/// errno.
int SyncDirectory(const std::string& dir);

/// What the test hook does at its chosen write point.
enum class WriteFault {
  kNone,
  kExit,     ///< _exit(kWriteFaultExitCode) before the call: a crash
  kNoSpace,  ///< the call fails with ENOSPC without doing anything
  kIoError,  ///< the call fails with EIO without doing anything
};
inline constexpr int kWriteFaultExitCode = 86;

/// Test hook: the `at`-th write point from now (1 = the next) gets `fault`;
/// later ones run normally. kNone (or at = 0) turns the hook off.
void TEST_SetWriteFault(WriteFault fault, uint64_t at);
/// Test hook: write points passed since the last TEST_SetWriteFault.
uint64_t TEST_WritePoints();
/// Test hook: syncs still count as write points but do not wait for the
/// disk (a test that kills or fails writes has no power cut to survive, and
/// thousands of syncs would make it slow).
void TEST_SkipSyncs(bool skip);

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_WRITE_POINT_H_
