#include "platform/sys/range_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/sys/error.h"
#include "platform/sys/path.h"

namespace varn::sys {

namespace {

int SetLock(int fd, short type, off_t start, off_t length) {
  struct flock fl = {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = length;
  fl.l_pid = 0;  // required to be 0 for open-file-description locks
  int rc;
  do {
    rc = fcntl(fd, F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

// The last part of a path: the name the operator knows the file by.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::chrono::microseconds BackOff(int attempt) {
  // Most locks are held for the few milliseconds of another station's
  // write: ask again soon, then less often.
  constexpr std::chrono::microseconds kFirst{500}, kLongest{20000};
  return attempt >= 6 ? kLongest : kFirst * (1 << attempt);
}

bool TryRangeLock(int fd, off_t start, off_t length, bool write, const std::string& path) {
  if (SetLock(fd, write ? F_WRLCK : F_RDLCK, start, length) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throw RunError(ErrorKind::kDatabase, "lock error", "lock", path, errno);
}

void AwaitRangeLock(int fd, off_t start, off_t length, bool write, LockWait* wait,
                    const std::string& path) {
  if (TryRangeLock(fd, start, length, write, path)) return;
  const std::string name = BaseName(path);
  bool granted = false;
  for (int attempt = 0;; ++attempt) {
    if (wait == nullptr) {
      std::this_thread::sleep_for(BackOff(attempt));
    } else if (!wait->Pause(name, attempt)) {
      break;
    }
    if (TryRangeLock(fd, start, length, write, path)) {
      granted = true;
      break;
    }
  }
  if (wait != nullptr) wait->End();
  if (!granted) {
    throw RunError(ErrorKind::kAbandoned, "lock wait abandoned", "lock", path);
  }
}

bool TryOpenLock(int fd, bool exclusive, bool network) {
  if (network) {
    if (SetLock(fd, exclusive ? F_WRLCK : F_RDLCK, kOpenMarkOffset, 1) == 0) return true;
    // A file open for reading only cannot carry a write lock: its exclusive
    // use is a read mark, which still keeps out every writer.
    return exclusive && errno == EBADF && SetLock(fd, F_RDLCK, kOpenMarkOffset, 1) == 0;
  }
  int rc;
  do {
    rc = flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool StillNamed(int fd, const std::string& path) {
  struct stat open_file, named;
  if (fstat(fd, &open_file) != 0 || stat(path.c_str(), &named) != 0) return false;
  return open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

bool OnNetworkFileSystem(int fd) {
  if (const char* forced = std::getenv("VARNMEM_NETWORK")) {
    if (std::strcmp(forced, "1") == 0) return true;
    if (std::strcmp(forced, "0") == 0) return false;
  }
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969:      // NFS
    case 0x517B:      // SMB
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x65735546:  // FUSE (sshfs and other user-space network mounts)
    case 0x73757245:  // Coda
    case 0x5346414F:  // AFS
    case 0x6B414653:  // kAFS
    case 0x00C36400:  // Ceph
    case 0x01021997:  // 9P
    case 0x564C:      // NCP
    case 0x7461636F:  // OCFS2
    case 0x01161970:  // GFS2
      return true;
    default:
      return false;
  }
}

int OpenLockFile(const std::string& dos_name) {
  return ::open(ResolveDosPath(dos_name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

void CloseLockFile(int fd) {
  if (fd >= 0) ::close(fd);
}

void RangeUnlock(int fd, off_t start, off_t length) { SetLock(fd, F_UNLCK, start, length); }

}  // namespace varn::sys
