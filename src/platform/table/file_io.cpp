/*
 * Wraps the POSIX calls the table code uses. Positioned reads and writes, truncation and size
 * queries turn failures into RunError(kDatabase) naming the path. The file also opens table files
 * and derives their names. ResolvePath turns a DOS-style name into a path matched
 * case-insensitively against the directory. SiblingPath builds companion file names from a table's
 * path through ResolvePath.
 */
#include "platform/table/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/sys/error.h"
#include "platform/sys/path.h"
#include "platform/sys/write_point.h"

namespace varn::table {

size_t ReadAt(int fd, void* buf, size_t n, off_t offset, const std::string& path) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = pread(fd, static_cast<char*>(buf) + done, n - done, offset + done);
    if (r < 0) {
      // An interrupted read is retried at the same offset.
      if (errno == EINTR) continue;
      throw sys::RunError(sys::ErrorKind::kDatabase, "read error", "read", path, errno);
    }
    // Zero bytes means end of file, so the caller gets a short count rather than an error, for
    // example when reading past the last record.
    if (r == 0) break;
    done += r;
  }
  return done;
}

void WriteAt(int fd, const void* buf, size_t n, off_t offset, const std::string& path) {
  if (int err = sys::PwriteAll(fd, buf, n, offset)) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "write error", "write", path, err);
  }
}

void TruncateAt(int fd, off_t size, const std::string& path) {
  if (int err = sys::TruncateFd(fd, size)) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "write error", "truncate", path, err);
  }
}

off_t FileSize(int fd, const std::string& path) {
  struct stat st;
  if (fstat(fd, &st) != 0) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "read error", "stat", path, errno);
  }
  return st.st_size;
}

int OpenFile(const std::string& path, int flags, bool* read_only) {
  int fd;
  do {
    // The mode 0644 only takes effect when flags include O_CREAT.
    fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  // The retry as read-only happens only when the caller passed read_only and asked for read/write,
  // and the refusal was EACCES or EROFS. *read_only then tells the caller the open cannot write.
  if (fd < 0 && read_only && (flags & O_ACCMODE) == O_RDWR && (errno == EACCES || errno == EROFS)) {
    fd = open(path.c_str(), (flags & ~O_ACCMODE) | O_RDONLY | O_CLOEXEC);
    if (fd >= 0) *read_only = true;
  }
  return fd;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string ResolvePath(const std::string& path, const std::string& ext) {
  std::string p = path;
  while (!p.empty() && p.back() == ' ') p.pop_back();
  // Callers pass DOS names ("DATA\\MEMBERS", "L:\\VARN\\PDRIVER.DBF").
  p = sys::ResolveDosPath(p);
  size_t slash = p.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : p.substr(0, slash);
  std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
  // The extension is added only when the base name has no dot: "MEMBERS" with ".DBF" becomes
  // "MEMBERS.DBF", but "A.B" stays as it is.
  if (!ext.empty() && base.find('.') == std::string::npos) base += ext;
  // When no directory entry matches, the built name is kept, so a new file is created with this
  // spelling.
  base = sys::FindEntryIgnoringCase(dir, base).value_or(base);
  return slash == std::string::npos ? base : dir + "/" + base;
}

std::string SiblingPath(const std::string& path, const std::string& ext) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  // A dot that comes before the last slash is part of a directory name, not an extension, so the
  // whole path becomes the stem.
  std::string stem = (dot == std::string::npos || (slash != std::string::npos && dot < slash))
                         ? path
                         : path.substr(0, dot);
  std::string e = ext;
  // Follow the case of the table's extension for a new sibling.
  if (dot != std::string::npos && dot + 1 < path.size() && std::islower(path[dot + 1])) {
    for (char& c : e) c = static_cast<char>(std::tolower(c));
  }
  return ResolvePath(stem + e, "");
}

}  // namespace varn::table
