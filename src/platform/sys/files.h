// File services by DOS name: status, erase, rename, whole-file read and write.
//
// Every name goes through ResolveDosPath (path.h), so "payments.ntx" finds
// "PAYMENTS.NTX". A missing file, a refused erase or a failed write are
// expected outcomes and come back as values (-1, 0, nullopt, an error_code);
// nothing here throws.
#ifndef VARN_PLATFORM_SYS_FILES_H_
#define VARN_PLATFORM_SYS_FILES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace varn::sys {

/// What the file system says about one entry. Dates and times are the host's
/// local time of the last change, as a DOS directory would show them.
struct FileStatus {
  int64_t size = 0;
  int32_t date = 0;  ///< day number of the last change (platform/sys/date.h)
  int seconds = 0;   ///< seconds since midnight of the last change
  bool directory = false;

  /// "HH:MM:SS" of the last change.
  std::string TimeText() const;
};

/// Status of a file or directory; nullopt when nothing has that name.
std::optional<FileStatus> StatFile(std::string_view dos_name);

/// The same for a host path that is already resolved (no lookup).
std::optional<FileStatus> StatHostPath(const std::string& host_path);

/// Which file a name reaches: device and inode, after links are followed.
/// Two names reach the same file exactly when their identities are equal.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};
/// nullopt when nothing has that name.
std::optional<FileIdentity> IdentityOf(std::string_view dos_name);

/// True when a file (not a directory) has that name.
bool FileExists(std::string_view dos_name);
/// Size in bytes of a file; -1 when there is no such file (or it is a directory).
int64_t FileSize(std::string_view dos_name);
/// Day number of a file's last change; 0 (the empty date) when there is none.
int32_t FileDate(std::string_view dos_name);
/// True when the name is an existing directory. A trailing separator is fine.
bool IsDirectory(std::string_view dos_name);

/// Creates an empty file that must not exist yet (EEXIST otherwise): the
/// way to claim a name no one else is using at the same moment.
std::error_code CreateNewFile(std::string_view dos_name);

/// Flushes a file's contents to the disk. Goes through the engine's write
/// points (write_point.h), so a test can make it fail.
std::error_code SyncFile(std::string_view dos_name);

/// Deletes a file. Directories are refused (EISDIR).
std::error_code EraseFile(std::string_view dos_name);

/// Renames a file or directory. Refused with EEXIST when the new name already
/// names another entry, as DOS does: a rename never destroys a file. Renaming
/// to a different case of the same name ("a.txt" to "A.TXT") is allowed.
std::error_code RenameFile(std::string_view from, std::string_view to);

/// The whole content of a file, byte for byte; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view dos_name);

/// Replaces a file's content with `data`, creating it when missing. A short
/// write (disk full) is an error, not a silent truncation.
std::error_code WriteWholeFile(std::string_view dos_name, std::string_view data);

}  // namespace varn::sys

#endif  // VARN_PLATFORM_SYS_FILES_H_
