/*
 * Provides file services by DOS name on top of POSIX calls. Each function resolves the name with
 * ResolveDosPath and reports failure as a value. Status queries share StatHostPath and FromStat,
 * so size, date and the directory flag are read the same way everywhere. Errors become
 * std::error_code in the generic category. RenameFile uses SameEntry to let a name be re-cased
 * without overwriting a different file.
 */
#include "platform/sys/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "platform/sys/date.h"
#include "platform/sys/path.h"
#include "platform/sys/write_point.h"

namespace varn::sys {
namespace {

// The generic category lets callers compare the result with std::errc values.
std::error_code Errno(int e) { return std::error_code(e, std::generic_category()); }

FileStatus FromStat(const struct stat& st) {
  FileStatus status;
  status.size = st.st_size;
  status.directory = S_ISDIR(st.st_mode);
  std::tm local{};
  std::time_t t = st.st_mtime;
  // If local time cannot be computed, date stays 0 (the empty date) and seconds stays 0.
  if (localtime_r(&t, &local) != nullptr) {
    status.date = DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    status.seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  }
  return status;
}

bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // lstat does not follow links, so a link and its target count as different entries.
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

std::string FileStatus::TimeText() const {
  char buf[16];
  // Worked: 3725 seconds prints "01:02:05".
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", seconds / 3600 % 24, seconds / 60 % 60,
                seconds % 60);
  return buf;
}

std::optional<FileIdentity> IdentityOf(std::string_view dos_name) {
  struct stat st {};
  // stat follows symbolic links, so a link and its target give equal identities.
  if (stat(ResolveDosPath(dos_name).c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

std::optional<FileStatus> StatHostPath(const std::string& host_path) {
  struct stat st;
  // An empty path is refused before stat is called.
  if (host_path.empty() || ::stat(host_path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

std::optional<FileStatus> StatFile(std::string_view dos_name) {
  return StatHostPath(ResolveDosPath(dos_name));
}

bool FileExists(std::string_view dos_name) {
  std::optional<FileStatus> status = StatFile(dos_name);
  // A directory counts as no file.
  return status && !status->directory;
}

int64_t FileSize(std::string_view dos_name) {
  std::optional<FileStatus> status = StatFile(dos_name);
  return (status && !status->directory) ? status->size : -1;
}

int32_t FileDate(std::string_view dos_name) {
  std::optional<FileStatus> status = StatFile(dos_name);
  // Unlike FileExists and FileSize, this reports a directory's date too.
  return status ? status->date : 0;
}

bool IsDirectory(std::string_view dos_name) {
  std::optional<FileStatus> status = StatFile(dos_name);
  return status && status->directory;
}

std::error_code EraseFile(std::string_view dos_name) {
  std::string path = ResolveDosPath(dos_name);
  struct stat st;
  // A directory is refused with EISDIR before unlink is tried. If stat fails, unlink runs anyway
  // and returns its own errno, such as ENOENT.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Errno(EISDIR);
  if (::unlink(path.c_str()) != 0) return Errno(errno);
  return {};
}

std::error_code CreateNewFile(std::string_view dos_name) {
  const int fd =
      ::open(ResolveDosPath(dos_name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return Errno(errno);
  ::close(fd);
  return {};
}

std::error_code SyncFile(std::string_view dos_name) {
  const int fd = ::open(ResolveDosPath(dos_name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Errno(errno);
  // SyncFd's result is treated as an errno value, with 0 meaning success.
  const int err = SyncFd(fd);
  ::close(fd);
  return err == 0 ? std::error_code() : Errno(err);
}

std::error_code RenameFile(std::string_view from, std::string_view to) {
  std::string source = ResolveDosPath(from);
  std::string target = ResolveDosPath(to);
  struct stat st;
  // A missing source is reported with its own errno before the target is looked at.
  if (::lstat(source.c_str(), &st) != 0) return Errno(errno);
  // Because names resolve case-insensitively, the target may lead back to the source entry itself.
  if (::lstat(target.c_str(), &st) == 0) {
    if (!SameEntry(source, target)) return Errno(EEXIST);
    // The same entry found through case-insensitive lookup: the caller wants
    // a new spelling, which is the target's last component as written.
    target = SplitHostPath(target).directory + SplitHostPath(DosToHostSyntax(to)).name;
  }
  if (::rename(source.c_str(), target.c_str()) != 0) return Errno(errno);
  return {};
}

std::optional<std::string> ReadWholeFile(std::string_view dos_name) {
  std::string path = ResolveDosPath(dos_name);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  // The file is read in 64 KiB chunks, so it needs no size known in advance.
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

std::error_code WriteWholeFile(std::string_view dos_name, std::string_view data) {
  std::string path = ResolveDosPath(dos_name);
  // O_TRUNC drops the old content before anything is written, so a failure part way leaves only
  // what was written so far.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Errno(errno);
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 made no progress; it is reported as ENOSPC.
    if (n <= 0) {
      int e = n < 0 ? errno : ENOSPC;
      ::close(fd);
      return Errno(e);
    }
    done += static_cast<size_t>(n);
  }
  // A failing close is reported too, since written data may not have reached the file.
  if (::close(fd) != 0) return Errno(errno);
  return {};
}

}  // namespace varn::sys
