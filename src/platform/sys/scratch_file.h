// A working file of the program's own: created exclusively under a fresh
// unique name in the directory TMPDIR names (/tmp without it), never over
// an existing file, and removed again however the program goes: when the
// object goes away (also while an error unwinds), at exit, and on the
// signals that end a session (hang-up, termination, interrupt, quit).
#ifndef VARN_PLATFORM_SYS_SCRATCH_FILE_H_
#define VARN_PLATFORM_SYS_SCRATCH_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace varn::sys {

class ScratchFile {
 public:
  /// Creates the file, read and write for this user only; `stem` starts its
  /// name. On failure is_open() is false and error() holds the reason.
  explicit ScratchFile(std::string_view stem);
  /// Closes and removes the file.
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool is_open() const { return fd_ >= 0; }
  int error() const { return error_; }
  const std::string& path() const { return path_; }

  /// Writes all of `data` at the end; false (error() set) on a short write.
  bool Append(std::string_view data);
  /// Reads up to `count` bytes at `offset`; fewer at the end of the file.
  std::string ReadAt(int64_t offset, size_t count);
  /// Reads into `out` (up to its size) at `offset`; the bytes read.
  size_t ReadAt(int64_t offset, char* out, size_t count);

 private:
  int fd_ = -1;
  int error_ = 0;
  int slot_ = -1;
  std::string path_;
};

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_SCRATCH_FILE_H_
