// Positioned reads and writes that finish the whole transfer or say why not.
#ifndef VARN_PLATFORM_TABLE_FILE_IO_H_
#define VARN_PLATFORM_TABLE_FILE_IO_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace varn::table {

/// Reads up to n bytes at `offset`; returns the bytes read (short at end of
/// file). Throws RunError(kDatabase, "read error") naming `path` on failure.
size_t ReadAt(int fd, void* buf, size_t n, off_t offset, const std::string& path);
/// Writes all n bytes at `offset`. Throws RunError(kDatabase, "write error")
/// with the errno. Every table and memo write goes through here (a write
/// point, platform/sys/write_point.h).
void WriteAt(int fd, const void* buf, size_t n, off_t offset, const std::string& path);
/// Cuts or extends the file to `size`; throws like WriteAt.
void TruncateAt(int fd, off_t size, const std::string& path);
/// Size of the open file.
off_t FileSize(int fd, const std::string& path);
/// Opens a file; -1 with errno set when it cannot.
int OpenFile(const std::string& path, int flags, bool* read_only);
/// The path with `ext` (".DBF") added when the last component has no '.',
/// and with each component matched to an existing name regardless of case,
/// so "members" finds "MEMBERS.DBF". New names keep the case given.
std::string ResolvePath(const std::string& path, const std::string& ext);
/// Same path with the extension replaced (".DBT" beside a ".DBF"), matched
/// to an existing file regardless of case; the case of the table's own
/// extension is followed for a file that does not exist yet.
std::string SiblingPath(const std::string& path, const std::string& ext);
bool FileExists(const std::string& path);

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_FILE_IO_H_
