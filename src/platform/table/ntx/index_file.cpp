#include "platform/table/ntx/index_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/sys/error.h"
#include "platform/sys/write_point.h"
#include "platform/table/ntx/page_format.h"

namespace varn::ntx {

using sys::ErrorKind;
using sys::RunError;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& path, int err) {
  throw RunError(ErrorKind::kDatabase, what, {}, path, err);
}

// false when another open holds a conflicting lock.
bool TakeOpenLock(int fd, IndexFile::OpenLock lock, bool network) {
  if (lock == IndexFile::OpenLock::kNone) return true;
  return sys::TryOpenLock(fd, lock == IndexFile::OpenLock::kExclusive, network);
}

}  // namespace

std::unique_ptr<IndexFile> IndexFile::Open(const std::string& path, bool read_only, OpenLock lock,
                                           sys::LockWait* wait) {
  int fd;
  bool network;
  for (int attempt = 0;; ++attempt) {
    fd = open(path.c_str(), (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) throw RunError(ErrorKind::kOpen, "open error", {}, path, errno);
    network = sys::OnNetworkFileSystem(fd);
    if (!TakeOpenLock(fd, lock, network)) {
      close(fd);
      return nullptr;
    }
    // A rebuild may have renamed its new file over this one between the
    // open and the lock: then this is the old file, and the path is opened
    // again. (Without an open lock nothing tells, and a file renamed over
    // again and again is left to the caller's retries.)
    if (lock == OpenLock::kNone || attempt >= 100 || sys::StillNamed(fd, path)) break;
    close(fd);
  }
  std::unique_ptr<IndexFile> file(new IndexFile(fd, path, read_only));
  file->wait_ = wait;
  file->network_ = network;
  return file;
}

std::unique_ptr<IndexFile> IndexFile::Create(const std::string& path) {
  // No O_TRUNC: a file another station still uses must not be emptied before
  // the exclusive lock says it is ours.
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) throw RunError(ErrorKind::kOpen, "create error", {}, path, errno);
  const bool network = sys::OnNetworkFileSystem(fd);
  if (!TakeOpenLock(fd, OpenLock::kExclusive, network)) {
    close(fd);
    return nullptr;
  }
  std::unique_ptr<IndexFile> file(new IndexFile(fd, path, false));
  file->network_ = network;
  file->Truncate(0);
  return file;
}

bool IndexFile::HeldElsewhere(const std::string& path) {
  // Opened for writing where allowed: on a network share only a writable
  // open can ask for the exclusive mark that shared opens conflict with.
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = TakeOpenLock(fd, OpenLock::kExclusive, sys::OnNetworkFileSystem(fd));
  close(fd);  // lets go of the probe's own lock
  return !free;
}

IndexFile::~IndexFile() {
  if (map_) munmap(map_, kPageSize);
  close(fd_);
}

const uint8_t* IndexFile::MapHeader() {
  if (!map_) {
    void* p = mmap(nullptr, kPageSize, PROT_READ, MAP_SHARED, fd_, 0);
    if (p != MAP_FAILED) map_ = p;
  }
  return static_cast<const uint8_t*>(map_);
}

bool IndexFile::Read(uint64_t offset, void* out, size_t size) const {
  char* p = static_cast<char*>(out);
  while (size > 0) {
    ssize_t n = pread(fd_, p, size, off_t(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("read error", path_, errno);
    }
    if (n == 0) return false;
    p += n;
    offset += uint64_t(n);
    size -= size_t(n);
  }
  return true;
}

void IndexFile::Write(uint64_t offset, const void* data, size_t size) {
  if (int err = sys::PwriteAll(fd_, data, size, off_t(offset))) Fail("write error", path_, err);
}

uint64_t IndexFile::Size() const {
  struct stat st;
  if (fstat(fd_, &st) != 0) Fail("read error", path_, errno);
  return uint64_t(st.st_size);
}

void IndexFile::Truncate(uint64_t size) {
  if (int err = sys::TruncateFd(fd_, off_t(size))) Fail("write error", path_, err);
}

void IndexFile::LockIndex(bool write) {
  sys::AwaitRangeLock(fd_, kIndexLockOffset, 1, write, wait_, path_);
}

void IndexFile::UnlockIndex() { sys::RangeUnlock(fd_, kIndexLockOffset, 1); }

}  // namespace varn::ntx
