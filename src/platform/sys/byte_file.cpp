/*
 * Wraps a host file descriptor and records the errno of each operation. The three factories
 * resolve the DOS name, open it with O_CLOEXEC and pass the descriptor, the error and the host
 * path to the private constructor. Read, Write, Seek and Close set error_ as they act, so error()
 * reflects the latest of these calls that did work. A move hands the descriptor over and leaves -1
 * behind, so the moved-from object's destructor closes nothing.
 */
#include "platform/sys/byte_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/sys/path.h"

namespace varn::sys {

ByteFile::~ByteFile() { Close(); }

ByteFile::ByteFile(ByteFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      host_path_(std::move(other.host_path_)) {}

ByteFile& ByteFile::operator=(ByteFile&& other) noexcept {
  if (this != &other) {
    // Closes the descriptor this object already holds before taking over the other's; without
    // this, that descriptor would leak.
    Close();
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    host_path_ = std::move(other.host_path_);
  }
  return *this;
}

ByteFile ByteFile::Open(std::string_view dos_name, FileAccess access) {
  std::string path = ResolveDosPath(dos_name);
  int flags = access == FileAccess::kRead    ? O_RDONLY
              : access == FileAccess::kWrite ? O_WRONLY
                                             : O_RDWR;
  // An empty resolved path is never passed to open; it is reported as ENOENT.
  int fd = path.empty() ? -1 : ::open(path.c_str(), flags | O_CLOEXEC);
  int error = fd >= 0 ? 0 : (path.empty() ? ENOENT : errno);
  return ByteFile(fd, error, std::move(path));
}

ByteFile ByteFile::Create(std::string_view dos_name) {
  std::string path = ResolveDosPath(dos_name);
  // The 0666 mode is narrowed by the process umask.
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  int error = fd >= 0 ? 0 : (path.empty() ? ENOENT : errno);
  return ByteFile(fd, error, std::move(path));
}

ByteFile ByteFile::CreateNew(std::string_view dos_name) {
  std::string path = ResolveDosPath(dos_name);
  // O_EXCL makes the existence check and the creation one step, failing with EEXIST when the name
  // exists.
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  int error = fd >= 0 ? 0 : (path.empty() ? ENOENT : errno);
  return ByteFile(fd, error, std::move(path));
}

std::string ByteFile::Read(size_t count) {
  std::string data(count, '\0');
  size_t done = 0;
  // Cleared first, so reaching end of file leaves error() at 0. On a closed file the loop never
  // runs and the result is an empty string.
  error_ = is_open() ? 0 : EBADF;
  while (is_open() && done < count) {
    ssize_t n = ::read(fd_, data.data() + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      return {};
    }
    // End of file gives a short result, not an error: asking for 100 bytes with 40 left returns
    // those 40.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  data.resize(done);
  return data;
}

size_t ByteFile::Write(std::string_view data) {
  size_t done = 0;
  error_ = is_open() ? 0 : EBADF;
  while (is_open() && done < data.size()) {
    ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 made no progress; it is reported as ENOSPC so the loop cannot spin
    // forever.
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // After a failure, done still counts the bytes that reached the file.
  return done;
}

int64_t ByteFile::Seek(int64_t offset, SeekFrom from) {
  if (!is_open()) {
    error_ = EBADF;
    return -1;
  }
  int whence = from == SeekFrom::kStart     ? SEEK_SET
               : from == SeekFrom::kCurrent ? SEEK_CUR
                                            : SEEK_END;
  off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
  // Seek(0, SeekFrom::kEnd) thus returns the file's size.
  error_ = at < 0 ? errno : 0;
  return at < 0 ? -1 : static_cast<int64_t>(at);
}

bool ByteFile::Close() {
  if (!is_open()) return true;
  // fd_ becomes -1 even if close fails, so the destructor does not close the number a second time.
  int rc = ::close(std::exchange(fd_, -1));
  error_ = rc == 0 ? 0 : errno;
  return rc == 0;
}

}  // namespace varn::sys
