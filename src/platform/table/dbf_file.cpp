#include "platform/table/dbf_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/file_lock.h"

namespace varn::table {

namespace {

constexpr char kEof = 0x1A;

uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void Put16(unsigned char* p, uint32_t v) { p[0] = v & 0xFF, p[1] = (v >> 8) & 0xFF; }
void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (v >> (8 * i)) & 0xFF;
}

void StampDate(unsigned char* header, int32_t today) {
  if (today <= 0) return;
  sys::Ymd d = sys::FromDayNumber(today);
  header[1] = static_cast<unsigned char>(d.year - 1900);
  header[2] = static_cast<unsigned char>(d.month);
  header[3] = static_cast<unsigned char>(d.day);
}

}  // namespace

void DbfFile::Create(const std::string& path, const std::vector<FieldDef>& defs, int32_t today) {
  std::vector<FieldDef> fields = NormalizeFields(defs, path);
  bool memo = false;
  uint32_t record_length = 1;
  for (const FieldDef& f : fields) {
    memo |= f.type == 'M';
    record_length += f.len;
  }
  const uint32_t header_length = 32 * (fields.size() + 1) + 2;
  std::vector<unsigned char> buf(header_length + 1, 0);
  buf[0] = memo ? 0x83 : 0x03;
  StampDate(buf.data(), today);
  Put16(&buf[8], header_length);
  Put16(&buf[10], record_length);
  for (size_t i = 0; i < fields.size(); ++i) {
    unsigned char* d = &buf[32 + 32 * i];
    std::memcpy(d, fields[i].name.data(), fields[i].name.size());
    d[11] = fields[i].type;
    d[16] = fields[i].len & 0xFF;
    d[17] = fields[i].type == 'C' ? (fields[i].len >> 8) & 0xFF : fields[i].dec;
  }
  buf[header_length - 2] = 0x0D;
  buf[header_length] = kEof;
  int fd = OpenFile(path, O_RDWR | O_CREAT | O_TRUNC, nullptr);
  if (fd < 0) throw sys::RunError(sys::ErrorKind::kOpen, "create error", "create", path, errno);
  try {
    WriteAt(fd, buf.data(), buf.size(), 0, path);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
}

std::unique_ptr<DbfFile> DbfFile::Open(const std::string& path, const OpenOptions& options,
                                       int32_t today, bool* net_error) {
  if (net_error) *net_error = false;
  std::unique_ptr<DbfFile> f(new DbfFile());
  f->path_ = path;
  f->today_ = today;
  f->read_only_ = options.read_only;
  f->exclusive_ = options.exclusive;
  f->lock_wait_ = options.lock_wait;
  for (int attempt = 0;; ++attempt) {
    f->fd_ = OpenFile(path, options.read_only ? O_RDONLY : O_RDWR, &f->read_only_);
    if (f->fd_ < 0) throw sys::RunError(sys::ErrorKind::kOpen, "open error", "open", path, errno);
    f->network_ = OnNetworkFileSystem(f->fd_);
    if (!TryOpenLock(f->fd_, options.exclusive, f->network_)) {
      if (net_error) *net_error = true;
      return nullptr;
    }
    // A pack that swapped its new table in between the open and the lock
    // leaves this open on the old file: open the path again.
    if (attempt >= 100 || sys::StillNamed(f->fd_, path)) break;
    close(f->fd_);
    f->fd_ = -1;
  }
  f->ParseHeader(FileSize(f->fd_, path));
  return f;
}

DbfFile::~DbfFile() {
  if (fd_ < 0) return;
  try {
    if (changed_ && !read_only_) {
      if (exclusive_) {
        // Exclusive use owns the file: make header, count and end byte exact.
        RecordCount(true);
        Truncate(count_);
      } else {
        if (append_held_) {
          RecordCount(true);
          WriteHeader();
        } else {
          ScopedRangeLock append_lock(fd_, kLockBase, lock_wait_, path_);
          RecordCount(true);
          WriteHeader();
        }
      }
    }
  } catch (const sys::RunError&) {
    // A destructor cannot report; the data itself is already written.
  }
  UnlockAll();
  Unmap();
  close(fd_);
}

void DbfFile::Corrupt(const std::string& what) const {
  throw sys::RunError(sys::ErrorKind::kDatabase, "corrupt table: " + what, "open", path_);
}

void DbfFile::ParseHeader(off_t file_size) {
  unsigned char h[32];
  if (file_size < 32 || ReadAt(fd_, h, 32, 0, path_) != 32) Corrupt("file shorter than a header");
  version_ = h[0];
  if (version_ != 0x03 && version_ != 0x83 && version_ != 0x07 && version_ != 0x87 &&
      version_ != 0x8B) {
    Corrupt("unknown version byte");
  }
  header_length_ = Get16(h + 8);
  const uint32_t stated_count = Get32(h + 4);
  if (header_length_ < 65 || header_length_ > file_size) Corrupt("bad header length");
  std::vector<unsigned char> desc(header_length_ - 32);
  ReadAt(fd_, desc.data(), desc.size(), 32, path_);
  int offset = 1;
  for (size_t p = 0; p + 32 <= desc.size() && desc[p] != 0x0D; p += 32) {
    const unsigned char* d = &desc[p];
    FieldInfo f;
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    f.name.assign(reinterpret_cast<const char*>(d), n);
    f.type = static_cast<char>(d[11]);
    f.len = d[16];
    f.dec = d[17];
    if (f.type == 'C') f.len += 256 * d[17], f.dec = 0;
    if (f.name.empty()) Corrupt("empty field name");
    if (f.len == 0) Corrupt("field " + f.name + " of length 0");
    switch (f.type) {
      case 'C':
      case 'N':
      case 'D':
      case 'L':
        break;
      case 'M':
        has_memo_field_ = true;
        break;
      default:
        Corrupt("field " + f.name + " of unknown type");
    }
    f.offset = offset;
    offset += f.len;
    fields_.push_back(std::move(f));
  }
  if (fields_.empty()) Corrupt("no fields");
  // The descriptors, the 0x0D and at most one filler byte: any other length
  // would shift every field of every record.
  const uint32_t descriptors_end = 32 * static_cast<uint32_t>(fields_.size() + 1);
  if (header_length_ != descriptors_end + 1 && header_length_ != descriptors_end + 2)
    Corrupt("header length does not match the fields");
  if (desc.size() < descriptors_end - 31 || desc[descriptors_end - 32] != 0x0D)
    Corrupt("no end of the field list");
  record_length_ = offset;
  if (Get16(h + 10) != record_length_) Corrupt("record length does not match the fields");
  count_ = CountFromSize();
  if (stated_count > count_) Corrupt("record count past the end of the file");
  if (count_ > 0) {
    // A live record starts with a blank and a deleted one with '*'; a
    // table whose first record starts otherwise is read at the wrong place.
    char flag = 0;
    ReadAt(fd_, &flag, 1, header_length_, path_);
    if (flag != ' ' && flag != '*') Corrupt("record 1 does not start with a deletion flag");
  }
}

uint32_t DbfFile::CountFromSize() const { return CountFromSize(FileSize(fd_, path_)); }

uint32_t DbfFile::CountFromSize(off_t size) const {
  if (size <= static_cast<off_t>(header_length_)) return 0;
  return static_cast<uint32_t>((size - header_length_) / record_length_);
}

int DbfFile::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (NameEquals(fields_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

uint32_t DbfFile::RecordCount(bool refresh) {
  if (refresh && !exclusive_) count_ = CountFromSize();
  return count_;
}

bool DbfFile::ReadRecord(uint32_t n, char* buf) {
  if (n == 0) return false;
  if (n > count_ && RecordCount(true) < n) return false;
  // Another machine's write need not show in a mapping of a network file:
  // there every record is read with a read call.
  if (const char* p = network_ ? nullptr : MappedRecord(n)) {
    std::memcpy(buf, p, record_length_);
    return true;
  }
  off_t at = header_length_ + static_cast<off_t>(n - 1) * record_length_;
  return ReadAt(fd_, buf, record_length_, at, path_) == static_cast<size_t>(record_length_);
}

// Record n in the mapping, mapping (again) when it lies beyond; nullptr when
// the file cannot be mapped, and reads then go through read calls.
// REQUIRES: n <= count_, so the record lies within the file.
const char* DbfFile::MappedRecord(uint32_t n) {
  const size_t end = header_length_ + static_cast<size_t>(n) * record_length_;
  if (end > map_length_) {
    Unmap();
    // Room for a quarter more records, so appends rarely cost a new mapping.
    size_t length = end + end / 4 + (1 << 20);
    void* p = mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
    if (p == MAP_FAILED) return nullptr;
    map_ = static_cast<char*>(p);
    map_length_ = length;
  }
  return map_ + (end - record_length_);
}

void DbfFile::Unmap() {
  if (map_) munmap(map_, map_length_);
  map_ = nullptr;
  map_length_ = 0;
}

uint32_t DbfFile::ReadRecords(uint32_t first, uint32_t count, char* buf) {
  if (first == 0 || first > count_) return 0;
  if (count > count_ - first + 1) count = count_ - first + 1;
  off_t at = header_length_ + static_cast<off_t>(first - 1) * record_length_;
  size_t got = ReadAt(fd_, buf, static_cast<size_t>(count) * record_length_, at, path_);
  return static_cast<uint32_t>(got / record_length_);
}

const char* DbfFile::StoredRecords(uint32_t first, uint32_t count, std::vector<char>* scratch,
                                   uint32_t* got) {
  *got = 0;
  if (first == 0 || first > count_) return nullptr;
  if (count > count_ - first + 1) count = count_ - first + 1;
  if (!network_ && count > 0) {
    if (const char* last = MappedRecord(first + count - 1)) {
      *got = count;
      return last - static_cast<size_t>(count - 1) * record_length_;
    }
  }
  // A piece at a time: a few hundred records per read call.
  constexpr uint32_t kPiece = 512;
  if (count > kPiece) count = kPiece;
  scratch->resize(static_cast<size_t>(count) * record_length_);
  *got = ReadRecords(first, count, scratch->data());
  return scratch->data();
}

void DbfFile::RequireWritable() const {
  if (read_only_) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "table is read-only", "write", path_, EACCES);
  }
}

void DbfFile::WriteRecord(uint32_t n, const char* buf) {
  RequireWritable();
  WriteAt(fd_, buf, record_length_, header_length_ + static_cast<off_t>(n - 1) * record_length_,
          path_);
  changed_ = true;
}

void DbfFile::WriteRecords(uint32_t first, uint32_t count, const char* buf) {
  RequireWritable();
  WriteAt(fd_, buf, static_cast<size_t>(count) * record_length_,
          header_length_ + static_cast<off_t>(first - 1) * record_length_, path_);
  changed_ = true;
}

uint32_t DbfFile::AppendRecord(const char* buf) {
  RequireWritable();
  std::unique_ptr<ScopedRangeLock> append_lock;
  if (!exclusive_ && !append_held_) {
    append_lock = std::make_unique<ScopedRangeLock>(fd_, kLockBase, lock_wait_, path_);
  }
  // One look at the length gives the count and the size to cut back to.
  const off_t old_size = FileSize(fd_, path_);
  if (!exclusive_) count_ = CountFromSize(old_size);
  uint32_t n = count_ + 1;
  if (!exclusive_ && !file_locked_) {
    // The new record stays locked so that it can be filled in.
    for (uint32_t held : locked_records_) RangeUnlock(fd_, kLockBase + held, 1);
    locked_records_.clear();
    if (TryRangeLock(fd_, kLockBase + n, 1, true, path_)) locked_records_.insert(n);
  }
  // Record and end byte in one write; the byte is overwritten by the next append.
  append_buffer_.assign(buf, buf + record_length_);
  append_buffer_.push_back(kEof);
  const off_t at = header_length_ + static_cast<off_t>(n - 1) * record_length_;
  // The old end-of-file byte (or a torn record's bytes) that the record
  // overwrites, kept to put back should the append fail.
  char tail[16];
  const size_t tail_size =
      old_size > at ? static_cast<size_t>(std::min<off_t>(old_size - at, sizeof tail)) : 0;
  if (tail_size == 1 && old_size == appended_end_) {
    // Still the length our last append left: its end-of-file byte, known
    // without a read.
    tail[0] = kEof;
  } else if (tail_size > 0) {
    ReadAt(fd_, tail, tail_size, at, path_);
  }
  appended_end_ = -1;
  try {
    WriteAt(fd_, append_buffer_.data(), append_buffer_.size(), at, path_);
    appended_end_ = at + static_cast<off_t>(append_buffer_.size());
    count_ = n;
    if (append_held_) {
      header_stale_ = true;
    } else if (!exclusive_) {
      WriteHeader();
    }
  } catch (const sys::RunError&) {
    // Cut off again while the append lock is still ours: the file keeps
    // its old length and header count, and no station saw the record.
    try {
      if (tail_size > 0) WriteAt(fd_, tail, tail_size, at, path_);
    } catch (const sys::RunError&) {
    }
    CutBack(n - 1, old_size);
    throw;
  }
  changed_ = true;
  return n;
}

void DbfFile::CutBack(uint32_t count, off_t size) {
  count_ = count;
  changed_ = true;  // exclusive use writes the header at close
  try {
    TruncateAt(fd_, size, path_);
    if (!exclusive_) WriteHeader();
  } catch (const sys::RunError&) {
    // The length decides the count on the next open; a failing device
    // has already been reported by the write that failed.
  }
  if (locked_records_.erase(count + 1)) RangeUnlock(fd_, kLockBase + count + 1, 1);
}

bool DbfFile::RemoveLastRecord(uint32_t n) {
  RequireWritable();
  std::unique_ptr<ScopedRangeLock> append_lock;
  if (!exclusive_ && !append_held_) {
    append_lock = std::make_unique<ScopedRangeLock>(fd_, kLockBase, lock_wait_, path_);
  }
  if (RecordCount(true) != n) return false;
  const off_t end = header_length_ + static_cast<off_t>(n - 1) * record_length_;
  WriteAt(fd_, &kEof, 1, end, path_);
  CutBack(n - 1, end + 1);
  return true;
}

void DbfFile::WriteHeader() {
  RequireWritable();
  unsigned char h[8] = {};
  Put32(h + 4, count_);
  if (today_ <= 0) {
    // No date to stamp: leave the stored one alone.
    WriteAt(fd_, h + 4, 4, 4, path_);
    return;
  }
  StampDate(h, today_);
  WriteAt(fd_, h + 1, 7, 1, path_);
}

void DbfFile::CreateEmptyCopy(const std::string& path) const {
  std::vector<char> header(header_length_ + 1);
  if (ReadAt(fd_, header.data(), header_length_, 0, path_) != header_length_)
    Corrupt("file shorter than its header");
  Put32(reinterpret_cast<unsigned char*>(header.data()) + 4, 0);
  header[header_length_] = kEof;
  int fd = OpenFile(path, O_RDWR | O_CREAT | O_TRUNC, nullptr);
  if (fd < 0) throw sys::RunError(sys::ErrorKind::kOpen, "create error", "create", path, errno);
  try {
    WriteAt(fd, header.data(), header.size(), 0, path);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
}

void DbfFile::Truncate(uint32_t count) {
  RequireWritable();
  count_ = count;
  WriteHeader();
  off_t end = header_length_ + static_cast<off_t>(count) * record_length_;
  WriteAt(fd_, &kEof, 1, end, path_);
  TruncateAt(fd_, end + 1, path_);
  changed_ = false;
}

bool DbfFile::LockRecord(uint32_t n) {
  if (exclusive_ || file_locked_) return true;
  if (locked_records_.count(n)) return true;
  // A record lock replaces the record locks this open held before.
  for (uint32_t held : locked_records_) RangeUnlock(fd_, kLockBase + held, 1);
  locked_records_.clear();
  if (!TryRangeLock(fd_, kLockBase + n, 1, true, path_)) return false;
  locked_records_.insert(n);
  return true;
}

bool DbfFile::LockFile() {
  if (exclusive_ || file_locked_) return true;
  for (uint32_t n : locked_records_) RangeUnlock(fd_, kLockBase + n, 1);
  locked_records_.clear();
  if (!TryRangeLock(fd_, kLockBase + 1, kFileLockLength, true, path_)) return false;
  file_locked_ = true;
  return true;
}

void DbfFile::HoldAppendLock() {
  if (exclusive_ || append_held_) return;
  AwaitRangeLock(fd_, kLockBase, 1, true, lock_wait_, path_);
  append_held_ = true;
}

void DbfFile::ReleaseAppendLock() {
  if (header_stale_) {
    header_stale_ = false;
    try {
      WriteHeader();
    } catch (const sys::RunError&) {
      // The records are written; the length gives their count, and the
      // next append or the close writes the header again.
    }
  }
  if (append_held_) RangeUnlock(fd_, kLockBase, 1);
  append_held_ = false;
}

void DbfFile::UnlockAll() {
  ReleaseAppendLock();
  if (file_locked_) RangeUnlock(fd_, kLockBase + 1, kFileLockLength);
  file_locked_ = false;
  for (uint32_t n : locked_records_) RangeUnlock(fd_, kLockBase + n, 1);
  locked_records_.clear();
}

bool DbfFile::MayWrite(uint32_t n) const {
  return exclusive_ || file_locked_ || locked_records_.count(n) != 0;
}

void DbfFile::BlankRecord(char* buf) const { std::memset(buf, ' ', record_length_); }

}  // namespace varn::table
