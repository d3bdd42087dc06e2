#include "platform/table/repair_marks.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/file_lock.h"

namespace varn::table {

namespace {

constexpr size_t kNameSize = 31;
constexpr size_t kDetailOffset = 32;

std::string Field(const char* p, size_t n) {
  size_t len = 0;
  while (len < n && p[len] != '\0') ++len;
  return std::string(p, len);
}

}  // namespace

std::string RepairMarks::TableName(const std::string& table) {
  size_t slash = table.find_last_of('/');
  std::string base = slash == std::string::npos ? table : table.substr(slash + 1);
  size_t dot = base.find('.');
  if (dot != std::string::npos) base.resize(dot);
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (base.size() > kNameSize) base.resize(kNameSize);
  return base;
}

std::unique_ptr<RepairMarks> RepairMarks::Open(const std::string& dir) {
  std::string path = dir.empty() ? kFileName : dir + (dir.back() == '/' ? "" : "/") + kFileName;
  return std::unique_ptr<RepairMarks>(new RepairMarks(-1, std::move(path)));
}

// The file is made only when a first mark is written, so a directory whose
// tables are never changed under an index keeps no mark file.
bool RepairMarks::Ready(bool create) {
  if (fd_ >= 0) return true;
  fd_ = OpenFile(path_, O_RDWR | (create ? O_CREAT : 0), nullptr);
  if (fd_ < 0 && create) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "create error", "mark", path_, errno);
  }
  return fd_ >= 0;
}

RepairMarks::~RepairMarks() {
  if (fd_ < 0) return;
  for (const auto& [key, slot] : slots_) {
    try {
      WriteAt(fd_, " ", 1, static_cast<off_t>(slot * kSlotSize), path_);
    } catch (const sys::RunError&) {
      // A slot left filled makes the next start rebuild one table: harmless.
    }
  }
  close(fd_);  // lets every slot lock go
}

// A free slot, locked for this station: the first whose lock is free and
// which holds no mark of a dead run (that one waits for its repair).
size_t RepairMarks::ClaimSlot() {
  const off_t size = FileSize(fd_, path_);
  const size_t filled = static_cast<size_t>(size) / kSlotSize;
  for (size_t slot = 0;; ++slot) {
    // Our own locks do not exclude us: skip the slots we hold already.
    bool ours = false;
    for (const auto& [key, held] : slots_) ours = ours || held == slot;
    if (ours) continue;
    if (!TryRangeLock(fd_, kSlotLockBase + static_cast<off_t>(slot), 1, true, path_)) continue;
    char state = ' ';
    if (slot < filled) ReadAt(fd_, &state, 1, static_cast<off_t>(slot * kSlotSize), path_);
    if (state == ' ' || state == '\0') return slot;
    RangeUnlock(fd_, kSlotLockBase + static_cast<off_t>(slot), 1);
  }
}

void RepairMarks::WriteSlot(size_t slot, char state, const std::string& table,
                            std::string_view detail) {
  char bytes[kSlotSize] = {};
  bytes[0] = state;
  std::string name = TableName(table);
  std::memcpy(bytes + 1, name.data(), name.size());
  size_t n = detail.size() < kSlotSize - kDetailOffset ? detail.size() : kSlotSize - kDetailOffset;
  std::memcpy(bytes + kDetailOffset, detail.data(), n);
  WriteAt(fd_, bytes, kSlotSize, static_cast<off_t>(slot * kSlotSize), path_);
}

void RepairMarks::Begin(const std::string& table, std::string_view kind, std::string_view detail) {
  Ready(true);
  const std::string key = TableName(table) + '\n' + std::string(kind);
  auto it = slots_.find(key);
  if (it == slots_.end()) it = slots_.emplace(key, ClaimSlot()).first;
  WriteSlot(it->second, 'C', table, detail);
}

void RepairMarks::End(const std::string& table, std::string_view kind) {
  auto it = slots_.find(TableName(table) + '\n' + std::string(kind));
  if (it == slots_.end()) return;
  try {
    WriteAt(fd_, " ", 1, static_cast<off_t>(it->second * kSlotSize), path_);
  } catch (const sys::RunError&) {
    // The change itself is complete; a mark left behind only costs the next
    // start a rebuild of this table's indexes.
  }
}

void RepairMarks::MarkCorrupt(const std::string& table) noexcept {
  try {
    Ready(true);
    const size_t slot = ClaimSlot();
    WriteSlot(slot, 'R', table, {});
    RangeUnlock(fd_, kSlotLockBase + static_cast<off_t>(slot), 1);
  } catch (const sys::RunError&) {
  }
}

std::vector<RepairMarks::Mark> RepairMarks::Abandoned() {
  std::vector<Mark> out;
  if (!Ready(false)) return out;
  const off_t size = FileSize(fd_, path_);
  std::vector<char> all(static_cast<size_t>(size));
  const size_t got = ReadAt(fd_, all.data(), all.size(), 0, path_);
  for (size_t slot = 0; (slot + 1) * kSlotSize <= got; ++slot) {
    const char* p = all.data() + slot * kSlotSize;
    if (p[0] != 'C' && p[0] != 'R') continue;
    // Our own slots are live changes, not abandoned ones.
    bool ours = false;
    for (const auto& [key, held] : slots_) ours = ours || held == slot;
    if (ours) continue;
    if (p[0] == 'C') {
      // A live owner holds the lock; a dead one's lock went with it.
      if (!TryRangeLock(fd_, kSlotLockBase + static_cast<off_t>(slot), 1, true, path_)) continue;
      RangeUnlock(fd_, kSlotLockBase + static_cast<off_t>(slot), 1);
    }
    out.push_back(
        {slot, p[0], Field(p + 1, kNameSize), Field(p + kDetailOffset, kSlotSize - kDetailOffset)});
  }
  return out;
}

bool RepairMarks::Clear(const Mark& mark) {
  if (!Ready(false)) return false;
  const off_t lock = kSlotLockBase + static_cast<off_t>(mark.slot);
  if (!TryRangeLock(fd_, lock, 1, true, path_)) return false;
  bool cleared = false;
  try {
    WriteAt(fd_, " ", 1, static_cast<off_t>(mark.slot * kSlotSize), path_);
    cleared = true;
  } catch (const sys::RunError&) {
  }
  RangeUnlock(fd_, lock, 1);
  return cleared;
}

}  // namespace varn::table
