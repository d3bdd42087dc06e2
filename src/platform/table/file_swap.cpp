#include "platform/table/file_swap.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <sstream>

#include "platform/sys/range_lock.h"
#include "platform/sys/write_point.h"
#include "platform/table/file_io.h"

namespace varn::table {

namespace {

constexpr const char* kMarker = "~SW";
constexpr const char* kFirstLine = "VARNMEM FILE SWAP";

struct Parts {
  std::string dir;   // "" for the current directory
  std::string stem;  // name without extension
  std::string ext;   // ".DBF", or ""
};

Parts Split(const std::string& path) {
  Parts p;
  size_t slash = path.find_last_of('/');
  std::string base = path;
  if (slash != std::string::npos) {
    p.dir = path.substr(0, slash);
    if (p.dir.empty()) p.dir = "/";
    base = path.substr(slash + 1);
  }
  size_t dot = base.find_last_of('.');
  p.stem = dot == std::string::npos ? base : base.substr(0, dot);
  p.ext = dot == std::string::npos ? "" : base.substr(dot);
  return p;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "MEMBERS~SW.DBF" for "MEMBERS.DBF".
std::string FreshPath(const std::string& target) {
  Parts p = Split(target);
  return Join(p.dir, p.stem + kMarker + p.ext);
}

// "MEMBERS.SWP" beside "MEMBERS.DBF", in the case of the table's extension.
std::string RecordPath(const std::string& anchor) {
  Parts p = Split(anchor);
  const bool lower = p.ext.size() > 1 && std::islower(static_cast<unsigned char>(p.ext[1]));
  return Join(p.dir, p.stem + (lower ? ".swp" : ".SWP"));
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() &&
         strcasecmp(s.c_str() + s.size() - tail.size(), tail.c_str()) == 0;
}

// Opens `path` and takes its swap lock: -1 when it is not there, is held by
// a swap at work, or was renamed meanwhile.
int TakeLeftOver(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!sys::TryRangeLock(fd, kSwapLockOffset, 1, true, path) || !sys::StillNamed(fd, path)) {
    close(fd);
    return -1;
  }
  return fd;
}

[[noreturn]] void WriteFailed(const std::string& operation, const std::string& path, int err) {
  throw sys::RunError(sys::ErrorKind::kDatabase, "write error", operation, path, err);
}

// Finishes (or, when it is not whole, throws away) the swap whose record
// is at `record`, if its run is gone.
void FinishRecord(const std::string& record) {
  const int fd = TakeLeftOver(record);
  if (fd < 0) return;
  std::string text;
  char buf[4096];
  for (off_t at = 0;;) {
    size_t got = ReadAt(fd, buf, sizeof buf, at, record);
    if (got == 0) break;
    text.append(buf, got);
    at += static_cast<off_t>(got);
  }
  const std::string dir = Split(record).dir;
  std::istringstream in(text);
  std::string line;
  std::vector<std::pair<std::string, std::string>> renames;
  std::vector<std::string> deletes;
  bool whole = false, first = true;
  while (std::getline(in, line)) {
    if (first) {
      if (line != kFirstLine) break;
      first = false;
    } else if (line == "END") {
      whole = true;
      break;
    } else if (line.rfind("R ", 0) == 0 && line.find('\t') != std::string::npos) {
      size_t tab = line.find('\t');
      renames.emplace_back(Join(dir, line.substr(2, tab - 2)), Join(dir, line.substr(tab + 1)));
    } else if (line.rfind("D ", 0) == 0) {
      deletes.push_back(Join(dir, line.substr(2)));
    }
  }
  try {
    if (whole) {
      // Renames already done left no new file behind; the rest are done now.
      for (const auto& [fresh, target] : renames) {
        if (!FileExists(fresh)) continue;
        if (int err = sys::RenamePath(fresh, target)) WriteFailed("swap", target, err);
      }
      for (const std::string& gone : deletes) unlink(gone.c_str());
      if (int err = sys::SyncDirectory(dir)) WriteFailed("swap", record, err);
    } else {
      for (const auto& [fresh, target] : renames) unlink(fresh.c_str());
    }
    unlink(record.c_str());
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
}

}  // namespace

FileSwap::FileSwap(std::string anchor) : anchor_(std::move(anchor)), dir_(Split(anchor_).dir) {}

FileSwap::~FileSwap() { Discard(); }

void FileSwap::Discard() {
  for (Entry& e : entries_) {
    if (e.fd < 0) continue;
    if (!committed_ && sys::StillNamed(e.fd, e.fresh)) unlink(e.fresh.c_str());
    close(e.fd);
    e.fd = -1;
  }
}

std::string FileSwap::NewFile(const std::string& target) {
  const std::string fresh = FreshPath(target);
  for (int attempt = 0;; ++attempt) {
    int fd = open(fresh.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw sys::RunError(sys::ErrorKind::kOpen, "create error", "swap", fresh, errno);
    if (!sys::TryRangeLock(fd, kSwapLockOffset, 1, true, fresh)) {
      close(fd);
      throw sys::RunError(sys::ErrorKind::kOpen, "open error", "swap", target, EWOULDBLOCK);
    }
    // A start clearing left-over files may have deleted it just before the
    // lock: make it again.
    if (!sys::StillNamed(fd, fresh) && attempt < 100) {
      close(fd);
      continue;
    }
    entries_.push_back({target, fresh, fd});
    // A file left by a dead run is emptied; it is ours now.
    if (int err = sys::TruncateFd(fd, 0)) WriteFailed("swap", target, err);
    return fresh;
  }
}

void FileSwap::Remove(const std::string& target) { entries_.push_back({target, "", -1}); }

void FileSwap::Commit() {
  for (const Entry& e : entries_) {
    if (e.fd >= 0) {
      if (int err = sys::SyncFd(e.fd)) WriteFailed("swap", e.target, err);
    }
  }
  std::string text = std::string(kFirstLine) + "\n";
  for (const Entry& e : entries_) {
    if (e.fresh.empty())
      text += "D " + BaseName(e.target) + "\n";
    else
      text += "R " + BaseName(e.fresh) + "\t" + BaseName(e.target) + "\n";
  }
  text += "END\n";
  // The record is written under a name of its own and renamed into place
  // once flushed: it is either there whole or not at all.
  const std::string record = RecordPath(anchor_);
  const std::string written = FreshPath(record);
  int fd = open(written.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw sys::RunError(sys::ErrorKind::kOpen, "create error", "swap", written, errno);
  if (!sys::TryRangeLock(fd, kSwapLockOffset, 1, true, written)) {
    close(fd);
    throw sys::RunError(sys::ErrorKind::kOpen, "open error", "swap", anchor_, EWOULDBLOCK);
  }
  int err = sys::PwriteAll(fd, text.data(), text.size(), 0);
  if (!err) err = sys::SyncFd(fd);
  if (!err) err = sys::RenamePath(written, record);
  if (err) {
    unlink(written.c_str());
    close(fd);
    WriteFailed("swap", record, err);
  }
  if ((err = sys::SyncDirectory(dir_))) {
    // The record may not have reached the disk: the swap is called off.
    unlink(record.c_str());
    close(fd);
    WriteFailed("swap", record, err);
  }
  committed_ = true;
  for (const Entry& e : entries_) {
    if (e.fresh.empty()) {
      unlink(e.target.c_str());
      continue;
    }
    // From here the swap only goes forward: a rename that fails is asked
    // for once more before giving up.
    err = sys::RenamePath(e.fresh, e.target);
    if (err && FileExists(e.fresh)) err = sys::RenamePath(e.fresh, e.target);
    if (err) {
      // The record stays: the next open of the table finishes the swap.
      close(fd);
      Discard();
      WriteFailed("swap", e.target, err);
    }
  }
  // Without the directory flushed the record stays too, and the next open
  // finds the renames done.
  if (sys::SyncDirectory(dir_) == 0) unlink(record.c_str());
  close(fd);
  Discard();
}

sys::RunError FileSwap::AsTargetError(const sys::RunError& e, const std::string& operation) const {
  for (const Entry& entry : entries_) {
    if (!entry.fresh.empty() && e.subject() == entry.fresh)
      return sys::RunError(e.kind(), e.description(), operation, entry.target, e.os_error());
  }
  return sys::RunError(e.kind(), e.description(), operation, e.subject(), e.os_error());
}

void FinishSwap(const std::string& anchor) {
  const std::string record = RecordPath(anchor);
  struct stat st;
  if (stat(record.c_str(), &st) != 0) return;
  FinishRecord(record);
}

void SettleSwaps(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.empty() ? "." : dir.c_str())) {
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
  }
  // Committed swaps first: their new files are still wanted. One that
  // cannot be finished now keeps every new file for the next try.
  bool unfinished = false;
  for (const std::string& name : names) {
    const Parts p = Split(name);
    if (strcasecmp(p.ext.c_str(), ".SWP") != 0 || EndsWithNoCase(p.stem, kMarker)) continue;
    try {
      FinishRecord(Join(dir, name));
    } catch (const sys::RunError&) {
      // The table's next open tries again and reports.
      unfinished = true;
    }
  }
  if (unfinished) return;
  for (const std::string& name : names) {
    if (!EndsWithNoCase(Split(name).stem, kMarker)) continue;
    const std::string path = Join(dir, name);
    int fd = TakeLeftOver(path);
    if (fd < 0) continue;
    unlink(path.c_str());
    close(fd);
  }
}

}  // namespace varn::table
