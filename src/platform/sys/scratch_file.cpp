#include "platform/sys/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace varn::sys {
namespace {

// What the signal handler needs, kept where it can reach it without
// allocating: the names of the files alive now, as plain bytes.
constexpr int kSlots = 8;
constexpr size_t kPathMax = 4096;
char g_paths[kSlots][kPathMax];
std::atomic<bool> g_used[kSlots];

constexpr int kSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
struct sigaction g_previous[kSignalCount];
int g_live = 0;  // files alive; the handlers are installed while > 0

void RemoveAll() {
  for (int i = 0; i < kSlots; ++i) {
    if (g_used[i].exchange(false)) unlink(g_paths[i]);
  }
}

// Removes the files, then hands the signal on to whoever had it before
// (the terminal's own restore, or the default action): it is pending while
// this handler runs and delivered as it returns.
void OnSignal(int sig) {
  RemoveAll();
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  }
  raise(sig);
}

void AtExit() { RemoveAll(); }

void Install() {
  static bool at_exit = false;
  if (!at_exit) {
    std::atexit(AtExit);
    at_exit = true;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

void Uninstall() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

int Register(const std::string& path) {
  if (path.size() >= kPathMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_used[i].load()) continue;
    std::memcpy(g_paths[i], path.c_str(), path.size() + 1);
    g_used[i].store(true);
    if (g_live++ == 0) Install();
    return i;
  }
  return -1;
}

void Unregister(int slot) {
  if (slot < 0) return;
  g_used[slot].store(false);
  if (--g_live == 0) Uninstall();
}

}  // namespace

ScratchFile::ScratchFile(std::string_view stem) {
  const char* dir = std::getenv("TMPDIR");
  std::string name = dir != nullptr && *dir != '\0' ? dir : "/tmp";
  if (name.back() != '/') name += '/';
  name += std::string(stem) + "XXXXXX";
  // mkstemp creates the name with O_EXCL: an existing file is never used.
  fd_ = mkstemp(name.data());
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  path_ = name;
  slot_ = Register(path_);
  if (slot_ < 0) {
    // Too many at once to guard: refuse rather than risk leaving one behind.
    close(fd_);
    unlink(path_.c_str());
    fd_ = -1;
    error_ = EMFILE;
  }
}

ScratchFile::~ScratchFile() {
  if (fd_ < 0) return;
  close(fd_);
  unlink(path_.c_str());
  Unregister(slot_);
}

bool ScratchFile::Append(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd_, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

size_t ScratchFile::ReadAt(int64_t offset, char* out, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd_, out + done, count - done, static_cast<off_t>(offset) + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

std::string ScratchFile::ReadAt(int64_t offset, size_t count) {
  std::string out(count, '\0');
  out.resize(ReadAt(offset, out.data(), count));
  return out;
}

}  // namespace varn::sys
