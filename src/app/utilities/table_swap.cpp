#include "app/utilities/table_swap.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "app/utilities/util_files.h"
#include "platform/sys/directory.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/sys/write_point.h"

namespace varn::app {
namespace {

std::string Directory(const std::string& table) {
  const size_t slash = table.find_last_of("\\/:");
  return slash == std::string::npos ? std::string() : table.substr(0, slash + 1);
}

std::string Extension(const std::string& name) { return name.substr(DropExtension(name).size()); }

[[noreturn]] void Fail(const std::string& file, const std::error_code& ec) {
  throw sys::RunError(sys::ErrorKind::kOpen, "write error", "modify", file, ec.value());
}

}  // namespace

TableSwap::TableSwap(const std::string& table) {
  std::random_device random;
  const std::string dir = Directory(table);
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "V%07X", static_cast<unsigned>(random()) & 0xFFFFFFF);
    const std::string stem = dir + name;
    const std::error_code ec = sys::CreateNewFile(stem + ".DBF");
    if (!ec && !sys::FileExists(stem + ".DBT")) {
      stem_ = stem;
      return;
    }
    if (!ec) sys::EraseFile(stem + ".DBF");
    if (ec && ec.value() != EEXIST) Fail(stem + ".DBF", ec);
  }
  Fail(dir + "V*.DBF", std::make_error_code(std::errc::file_exists));
}

TableSwap::~TableSwap() {
  if (committed_) return;
  for (const Entry& e : entries_) {
    if (!e.fresh.empty()) sys::EraseFile(e.fresh);
  }
  EraseStem();
}

// Every file under the claimed name goes: the new files, and whatever the
// engine kept beside them while it wrote them (an index build's own swap
// record), which only ever concerns these files.
void TableSwap::EraseStem() {
  const std::string dir = sys::SplitHostPath(sys::ResolveDosPath(stem_ + ".DBF")).directory;
  const std::string name = sys::SplitHostPath(sys::ResolveDosPath(stem_ + ".DBF")).name;
  const std::string stem = name.substr(0, name.size() - 4);
  for (const sys::DirEntry& e : sys::ListDirectory(dir + stem + "*")) {
    sys::EraseFile(dir + e.name);
  }
}

std::string TableSwap::NewFile(const std::string& target) {
  const std::string ext = sys::EqualsIgnoringCase(Extension(target), ".DBT") ? ".DBT" : "";
  std::string fresh;
  if (sys::EqualsIgnoringCase(Extension(target), ".DBF")) {
    fresh = stem_ + ".DBF";
  } else if (!ext.empty()) {
    fresh = stem_ + ext;
  } else {
    fresh = stem_ + "_" + std::to_string(entries_.size()) + Extension(target);
  }
  entries_.push_back(Entry{target, fresh, {}});
  return fresh;
}

void TableSwap::Remove(const std::string& target) { entries_.push_back(Entry{target, {}, {}}); }

void TableSwap::Commit() {
  // Everything new on the disk before any old file is touched.
  for (const Entry& e : entries_) {
    if (e.fresh.empty()) continue;
    if (const std::error_code ec = sys::SyncFile(e.fresh); ec) Fail(e.fresh, ec);
  }
  // A second name for every old file, so each can come back.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (!sys::FileExists(e.target)) continue;
    const std::string kept = stem_ + "_old" + std::to_string(i);
    if (const std::error_code ec = sys::LinkFile(e.target, kept); ec) {
      Restore(0);
      Fail(e.target, ec);
    }
    e.kept = kept;
  }
  // Indexes first, the table itself last.
  size_t renamed = 0;
  for (size_t i = entries_.size(); i-- > 0;) {
    const Entry& e = entries_[i];
    const std::string target = sys::ResolveDosPath(e.target);
    int err = 0;
    if (e.fresh.empty()) {
      err = sys::EraseFile(e.target).value();
    } else {
      err = sys::RenamePath(sys::ResolveDosPath(e.fresh), target);
    }
    if (err != 0) {
      Restore(renamed);
      Fail(e.target, std::error_code(err, std::generic_category()));
    }
    ++renamed;
  }
  sys::SyncDirectory(sys::SplitHostPath(sys::ResolveDosPath(stem_)).directory);
  committed_ = true;
  for (const Entry& e : entries_) {
    if (!e.kept.empty()) sys::EraseFile(e.kept);
  }
  EraseStem();
}

// Puts the old files back over the `renamed` last entries (renamed from the
// end) and drops every second name and new file.
void TableSwap::Restore(size_t renamed) {
  for (size_t n = 0; n < renamed; ++n) {
    const Entry& e = entries_[entries_.size() - 1 - n];
    if (e.kept.empty()) continue;
    // The old file comes back under its name; retried once, as a failure
    // here would leave the new file in its place.
    const std::string from = sys::ResolveDosPath(e.kept), to = sys::ResolveDosPath(e.target);
    if (sys::RenamePath(from, to) != 0) sys::RenamePath(from, to);
  }
  for (Entry& e : entries_) {
    if (!e.kept.empty()) sys::EraseFile(e.kept);
    e.kept.clear();
  }
}

}  // namespace varn::app
