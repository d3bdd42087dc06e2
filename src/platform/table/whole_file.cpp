#include "platform/table/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include "platform/sys/error.h"
#include "platform/sys/write_point.h"

namespace varn::table {

namespace {

constexpr const char* kTempSuffix = ".tmp";
// A save takes milliseconds; a temporary file this old belongs to a save
// that was killed.
constexpr auto kStale = std::chrono::minutes(10);

[[noreturn]] void Fail(const std::string& target, int err) {
  throw sys::RunError(sys::ErrorKind::kOpen, "create error", "save", target, err);
}

std::string UniqueName(const std::string& target) {
  static thread_local std::mt19937_64 random(std::random_device{}());
  char tail[40];
  std::snprintf(tail, sizeof tail, ".%ld-%012llx", static_cast<long>(getpid()),
                static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
  return target + tail + kTempSuffix;
}

void RemoveStaleTemporaries(const std::string& target) {
  namespace fs = std::filesystem;
  const fs::path path(target);
  const std::string prefix = path.filename().string() + ".";
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, kTempSuffix) != 0)
      continue;
    std::error_code time_ec;
    const auto written = fs::last_write_time(it->path(), time_ec);
    if (!time_ec && now - written > kStale) fs::remove(it->path(), time_ec);
  }
}

// Through the engine's write points, so a test can make a save fail as a
// full disk would.
void WriteAll(int fd, std::string_view data, const std::string& target) {
  if (const int err = sys::PwriteAll(fd, data.data(), data.size(), 0); err != 0) Fail(target, err);
}

}  // namespace

void ReplaceWholeFile(const std::string& target, std::string_view data) {
  RemoveStaleTemporaries(target);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temp = UniqueName(target);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && !(errno == EEXIST && attempt < 8) && errno != EINTR) Fail(target, errno);
  }
  try {
    WriteAll(fd, data, target);
    // On disk before the rename makes it the file, so a crash cannot leave
    // an empty file under the target's name.
    if (const int err = sys::SyncFd(fd); err != 0) Fail(target, err);
    if (close(fd) != 0) {
      fd = -1;
      Fail(target, errno);
    }
    fd = -1;
    if (const int err = sys::RenamePath(temp, target); err != 0) Fail(target, err);
  } catch (...) {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    throw;
  }
}

}  // namespace varn::table
