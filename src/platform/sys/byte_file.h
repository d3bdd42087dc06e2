// A low-level byte file: open or create by DOS name, read, write, seek, close.
//
// The file is closed when the object goes away. Each operation records the
// host error number of its outcome (0 on success), readable through error(),
// so a caller can report "open error" with the operating system's number.
// Reaching the end of the file is not an error: Read returns fewer bytes.
#ifndef VARN_PLATFORM_SYS_BYTE_FILE_H_
#define VARN_PLATFORM_SYS_BYTE_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace varn::sys {

enum class FileAccess { kRead, kWrite, kReadWrite };
enum class SeekFrom { kStart, kCurrent, kEnd };

class ByteFile {
 public:
  /// A closed file (is_open() is false, error() is 0).
  ByteFile() = default;
  ~ByteFile();
  ByteFile(ByteFile&& other) noexcept;
  ByteFile& operator=(ByteFile&& other) noexcept;
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  /// Opens an existing file. On failure the result is closed and error() holds
  /// the reason (ENOENT for a missing file).
  static ByteFile Open(std::string_view dos_name, FileAccess access = FileAccess::kRead);
  /// Creates a file, or empties an existing one, open for reading and writing.
  /// A new file gets the name as written (after the DOS rewrite).
  static ByteFile Create(std::string_view dos_name);
  /// Creates a file that must not exist yet (EEXIST otherwise), so two
  /// stations making the same name cannot both think they made it.
  static ByteFile CreateNew(std::string_view dos_name);

  bool is_open() const { return fd_ >= 0; }
  /// Host error number of the last operation; 0 when it succeeded.
  int error() const { return error_; }
  /// The host path the file was opened under.
  const std::string& host_path() const { return host_path_; }

  /// Up to `count` bytes from the current position; fewer at the end of the
  /// file, and an empty string with error() set when reading fails.
  std::string Read(size_t count);
  /// Writes all of `data`; returns the number of bytes written, which is less
  /// than data.size() only when error() is set (ENOSPC for a full disk).
  size_t Write(std::string_view data);
  /// Moves the position; returns the new offset from the start, or -1 with
  /// error() set.
  int64_t Seek(int64_t offset, SeekFrom from = SeekFrom::kStart);
  /// Closes the file; false (with error() set) when the host reports a fault
  /// that may have lost written data. Closing a closed file is a no-op.
  bool Close();

 private:
  ByteFile(int fd, int error, std::string host_path)
      : fd_(fd), error_(error), host_path_(std::move(host_path)) {}

  int fd_ = -1;
  int error_ = 0;
  std::string host_path_;
};

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_BYTE_FILE_H_
