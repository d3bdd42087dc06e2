/*
 * Reads and writes the 512-byte-block memo file: MemoFile opens an existing file and reads memos
 * by block number, MemoFile::Change appends new memos under the memo lock and can cut them off
 * again, and MemoFileWriter builds a fresh file in one pass. Both writers read and update the
 * little-endian next-free counter in bytes 0..3 of the header block. A Change notes the file's
 * length and counter before it writes anything, so Undo can put both back. MemoFileWriter writes
 * the header only in Finish, after the last buffered memos are out.
 */
#include "platform/table/memo_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/file_lock.h"

namespace varn::table {

namespace {
constexpr char kEnd = 0x1A;

// Stores `next` little-endian, e.g. 0x0102 becomes 02 01 00 00.
void PutNextFree(unsigned char* h, uint32_t next) {
  for (int i = 0; i < 4; ++i) h[i] = (next >> (8 * i)) & 0xFF;
}
}  // namespace

void MemoFile::Create(const std::string& path) {
  unsigned char header[kBlockSize] = {};
  PutNextFree(header, 1);
  header[16] = 0x03;
  int fd = OpenFile(path, O_RDWR | O_CREAT | O_TRUNC, nullptr);
  if (fd < 0) throw sys::RunError(sys::ErrorKind::kOpen, "create error", "create", path, errno);
  // The descriptor is closed before rethrowing so a failed header write does not leak it.
  try {
    WriteAt(fd, header, sizeof header, 0, path);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
}

std::unique_ptr<MemoFile> MemoFile::Open(const std::string& path, const OpenOptions& options,
                                         bool* net_error) {
  if (net_error) *net_error = false;
  std::unique_ptr<MemoFile> m(new MemoFile());
  m->path_ = path;
  m->read_only_ = options.read_only;
  m->lock_wait_ = options.lock_wait;
  for (int attempt = 0;; ++attempt) {
    m->fd_ = OpenFile(path, options.read_only ? O_RDONLY : O_RDWR, &m->read_only_);
    if (m->fd_ < 0) throw sys::RunError(sys::ErrorKind::kOpen, "open error", "open", path, errno);
    // On this early return, m is destroyed and its destructor closes the open descriptor.
    if (!TryOpenLock(m->fd_, options.exclusive, OnNetworkFileSystem(m->fd_))) {
      if (net_error) *net_error = true;
      return nullptr;
    }
    // Swapped by a pack between the open and the lock: open the path again.
    if (attempt >= 100 || sys::StillNamed(m->fd_, path)) break;
    close(m->fd_);
    m->fd_ = -1;
  }
  // NextFree reads four header bytes, so a shorter file cannot be used.
  if (FileSize(m->fd_, path) < 4) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "corrupt memo file: no header", "open", path);
  }
  return m;
}

MemoFile::~MemoFile() {
  if (fd_ >= 0) close(fd_);
}

uint32_t MemoFile::NextFree() {
  unsigned char h[4];
  ReadAt(fd_, h, 4, 0, path_);
  // h[3] is widened to uint32_t before the shift, since shifting a promoted int left by 24 could
  // reach the sign bit.
  return h[0] | h[1] << 8 | h[2] << 16 | static_cast<uint32_t>(h[3]) << 24;
}

std::string MemoFile::Read(uint32_t block) {
  if (block == 0) return {};
  const off_t size = FileSize(fd_, path_);
  const off_t start = static_cast<off_t>(block) * kBlockSize;
  if (start >= size) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "corrupt memo file: block past the end", "read",
                        path_);
  }
  std::string text;
  char buf[4096];
  // Reads 4096-byte pieces and stops at the first 0x1A found; block 3 starts at byte 1536.
  for (off_t at = start; at < size;) {
    size_t got = ReadAt(fd_, buf, sizeof buf, at, path_);
    if (got == 0) break;
    const char* end = static_cast<const char*>(std::memchr(buf, kEnd, got));
    if (end != nullptr) {
      text.append(buf, end - buf);
      return text;
    }
    text.append(buf, got);
    at += got;
  }
  return text;  // no terminator: the text runs to the end of the file
}

std::string_view MemoFile::Storable(std::string_view text) {
  // With no 0x1A, find gives npos and substr keeps the whole text.
  return text.substr(0, text.find(kEnd));
}

MemoFile::Change::Change(MemoFile& file)
    : file_(file), lock_(file.fd_, 0, file.lock_wait_, file.path_) {
  if (file.read_only_) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "memo file is read-only", "write", file.path_,
                        EACCES);
  }
  // Length and counter are noted before any write, as Undo restores exactly these.
  size_ = FileSize(file.fd_, file.path_);
  ReadAt(file.fd_, header_, 4, 0, file.path_);
}

uint32_t MemoFile::Change::Write(std::string_view text) {
  text = Storable(text);
  if (text.empty()) return 0;
  uint32_t block = file_.NextFree();
  // Never hand out blocks below the end of the data, whatever the header says.
  const off_t size = FileSize(file_.fd_, file_.path_);
  // Rounds up: a 1000-byte file gives block 2, even when the header says 1.
  uint32_t end_block = static_cast<uint32_t>((size + kBlockSize - 1) / kBlockSize);
  if (block < end_block) block = end_block;
  // An empty file gives 0, but block 0 is the header and also means "no memo".
  if (block == 0) block = 1;
  std::vector<char> out(text.begin(), text.end());
  out.push_back(kEnd);
  out.push_back(kEnd);
  unsigned char h[4];
  // A 600-byte text plus two marks takes 2 blocks, so starting at block 2 the counter becomes 4.
  PutNextFree(h, block + static_cast<uint32_t>((out.size() + kBlockSize - 1) / kBlockSize));
  // Each flag is set before its write, so a write that throws partway is still undone.
  written_ = true;
  WriteAt(file_.fd_, out.data(), out.size(), static_cast<off_t>(block) * kBlockSize, file_.path_);
  header_written_ = true;
  WriteAt(file_.fd_, h, 4, 0, file_.path_);
  return block;
}

void MemoFile::Change::Undo() noexcept {
  try {
    // Each step has its own try, so a failed truncate does not skip restoring the header.
    if (written_) TruncateAt(file_.fd_, size_, file_.path_);
  } catch (const sys::RunError&) {
  }
  try {
    if (header_written_) WriteAt(file_.fd_, header_, 4, 0, file_.path_);
  } catch (const sys::RunError&) {
  }
  written_ = header_written_ = false;
}

MemoFileWriter::MemoFileWriter(std::string path) : path_(std::move(path)) {
  fd_ = OpenFile(path_, O_RDWR | O_CREAT | O_TRUNC, nullptr);
  if (fd_ < 0) throw sys::RunError(sys::ErrorKind::kOpen, "create error", "create", path_, errno);
}

MemoFileWriter::~MemoFileWriter() {
  if (fd_ >= 0) close(fd_);
}

uint32_t MemoFileWriter::Add(std::string_view text) {
  size_t cut = text.find(kEnd);
  if (cut != std::string_view::npos) text = text.substr(0, cut);
  if (text.empty()) return 0;
  const uint32_t block = next_;
  const size_t size = text.size() + 2;
  const uint32_t blocks =
      static_cast<uint32_t>((size + MemoFile::kBlockSize - 1) / MemoFile::kBlockSize);
  // The previous memo is filled up to its last block only now: the file
  // ends right after the last memo's end marks, as MemoFile::Write leaves it.
  buffer_.append(pad_, '\0');
  buffer_.append(text);
  buffer_.append(2, kEnd);
  // A 600-byte text gives size 602, 2 blocks and 422 bytes of padding, which are added only if
  // another memo follows.
  pad_ = static_cast<size_t>(blocks) * MemoFile::kBlockSize - size;
  next_ += blocks;
  // The buffer is written out once it reaches 1 MiB.
  if (buffer_.size() >= (1u << 20)) WriteOut();
  return block;
}

void MemoFileWriter::WriteOut() {
  if (buffer_.empty()) return;
  WriteAt(fd_, buffer_.data(), buffer_.size(),
          static_cast<off_t>(buffer_from_) * MemoFile::kBlockSize, path_);
  // The next flush is placed by block offset, so dropping the padding still puts the next memo on
  // its own block.
  buffer_from_ = next_;
  buffer_.clear();
  pad_ = 0;  // the next write starts on its own block
}

void MemoFileWriter::Finish() {
  WriteOut();
  // The whole header block is written last: zeros except the next-free counter and the version
  // byte.
  unsigned char header[MemoFile::kBlockSize] = {};
  PutNextFree(header, next_);
  header[16] = 0x03;
  WriteAt(fd_, header, sizeof header, 0, path_);
}

}  // namespace varn::table
