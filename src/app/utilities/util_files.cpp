/*
 * Decides which files belong to the program and which indexes go with a table, and opens tables
 * for the utility tools. Ownership is judged by file identity: an existing file is matched against
 * the own-named files listed in the current, data and shared directories. A missing one is matched
 * by its base name and the identity of its directory. UtilityIndexes feeds OpenShared, F_CK_FIL
 * and IsFileOfTable. NewFileBeside claims a fresh name by exclusive creation.
 */
#include "app/utilities/util_files.h"

#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "app/base/message_row.h"
#include "app/data/open.h"
#include "app/data/table_layouts.h"
#include "app/shell/helpers.h"
#include "app/shell/settings.h"
#include "platform/sys/directory.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/repair_marks.h"

namespace varn::app {
namespace {

// Tables of the program itself, beside their memo and index files.
constexpr const char* kOwnTables[] = {"MEMBERS",  "MEMBMEMO", "PAYMENTS",
                                      "MINVOICE", "PDRIVER",  "VARNHELP"};

bool EndsWith(std::string_view name, std::string_view ending) {
  return name.size() >= ending.size() &&
         sys::EqualsIgnoringCase(name.substr(name.size() - ending.size()), ending);
}

// Compares a bare file name, without directory, against the fixed list of own names.
bool IsOwnName(std::string_view name) {
  for (const char* table : kOwnTables) {
    for (const char* ext : {".DBF", ".DBT"}) {
      if (sys::EqualsIgnoringCase(name, std::string(table) + ext)) return true;
    }
  }
  for (const IndexGroup& group : IndexGroups()) {
    for (const IndexFile& f : group.files) {
      if (sys::EqualsIgnoringCase(name, f.file)) return true;
    }
  }
  for (const char* fixed :
       {kHelpIndexFile, "COLORSET.DAT", "INVOICE.LCK", table::RepairMarks::kFileName}) {
    if (sys::EqualsIgnoringCase(name, fixed)) return true;
  }
  // Every .CFG file counts as the program's own, whatever its stem.
  return EndsWith(name, ".CFG");
}

std::string WithDbf(const std::string& table) {
  return HasExtension(table) ? table : table + ".DBF";
}

}  // namespace

std::string DropExtension(std::string_view name) {
  const size_t slash = name.find_last_of("\\/:");
  const size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  // The first dot of the last component is used, so "DATA\A.B.C" becomes "DATA\A".
  const size_t dot = name.find('.', start);
  // A leading "." or ".." is a directory step, not an extension.
  if (dot == std::string_view::npos || dot == start) return std::string(name);
  return std::string(name.substr(0, dot));
}

bool HasExtension(std::string_view name) { return DropExtension(name).size() != name.size(); }

bool IsOwnFile(Session& s, std::string_view dos_name) {
  const std::optional<sys::FileIdentity> id = sys::IdentityOf(dos_name);
  if (!id) {
    // A file of the program's that is missing now (an index the next start
    // rebuilds) is still its own: a tool must not make one in its place.
    const size_t slash = dos_name.find_last_of("\\/:");
    const std::string_view base =
        slash == std::string_view::npos ? dos_name : dos_name.substr(slash + 1);
    if (!IsOwnName(base)) return false;
    // With no separator, the directory checked is the current one, ".".
    const std::string dir(slash == std::string_view::npos ? "." : dos_name.substr(0, slash + 1));
    const std::optional<sys::FileIdentity> dir_id = sys::IdentityOf(dir);
    if (!dir_id) return false;
    // An empty DataDir or SharedDir is skipped rather than taken as the current directory.
    for (const std::string& own : {std::string("."), DataDir(s), SharedDir()}) {
      if (!own.empty() && sys::IdentityOf(own) == dir_id) return true;
    }
    return false;
  }
  // The empty prefix lists the current directory. Only names passing IsOwnName are compared by
  // identity.
  for (const std::string& dir : {std::string(), DataDir(s), SharedDir()}) {
    for (const sys::DirEntry& e : sys::ListDirectory(dir + "*.*")) {
      if (IsOwnName(e.name) && sys::IdentityOf(dir + e.name) == id) return true;
    }
  }
  return false;
}

std::vector<std::string> UtilityIndexes(Session& s, const std::string& table) {
  // With no .DBF there is no identity, so every group is skipped and only the NAME.NTX rule
  // applies.
  const std::optional<sys::FileIdentity> id = sys::IdentityOf(WithDbf(table));
  std::vector<std::string> files;
  const std::string dir = DataDir(s);
  for (const IndexGroup& group : IndexGroups()) {
    // Groups are matched by identity with their .DBF in the data directory. The first match
    // returns, even with an empty list.
    if (!id || sys::IdentityOf(dir + group.table + ".DBF") != id) continue;
    for (const IndexFile& f : group.files) {
      if (sys::FileExists(dir + f.file)) files.push_back(dir + f.file);
    }
    return files;
  }
  // For example "OTHER.DBF" gives "OTHER.NTX" in the same directory.
  const std::string own = DropExtension(table) + ".NTX";
  if (sys::FileExists(own)) files.push_back(own);
  return files;
}

bool IsFileOfTable(Session& s, const std::string& table, const std::string& file) {
  const std::optional<sys::FileIdentity> id = sys::IdentityOf(file);
  if (!id) return false;
  std::vector<std::string> own = {WithDbf(table), DropExtension(table) + ".DBT"};
  for (const std::string& index : UtilityIndexes(s, table)) own.push_back(index);
  for (const std::string& f : own) {
    if (sys::IdentityOf(f) == id) return true;
  }
  return false;
}

std::string NewFileBeside(const std::string& target, std::string_view sibling_ext) {
  const size_t slash = target.find_last_of("\\/:");
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string ext = target.substr(DropExtension(target).size());
  // The stems come from the process id. For pid 123456 the base is 23456 * 100, so the candidates
  // run from V2345600 to V2345699.
  const long base = static_cast<long>(getpid() % 100000) * 100;
  std::error_code last;
  for (long i = 0; i < 100; ++i) {
    const std::string stem = dir + "V" + std::to_string(base + i);
    // A stem whose sibling file already exists is passed over, so the caller can create that
    // sibling under the same stem.
    if (!sibling_ext.empty() && sys::FileExists(stem + std::string(sibling_ext))) continue;
    last = sys::CreateNewFile(stem + ext);
    if (!last) return stem + ext;
  }
  throw sys::RunError(sys::ErrorKind::kOpen, "create error", "write", target, last.value());
}

bool OpenShared(Session& s, const std::string& table, const std::string& name) {
  // The table and all its indexes must open; on any failure the area is closed.
  if (USE_NET(s, table, false, 3) && OpenIndexesNet(s, UtilityIndexes(s, table), 3)) return true;
  s.areas().Close();
  ClearMessageRow(s);
  SayMessage(s, "Someone in the file: " + name + ".DBF !!!");
  TTONE(s, 2323, 3);
  s.con().WaitKey(6);
  return false;
}

bool F_CK_FIL(Session& s, const std::string& table) {
  VARN_PROC(s, "F_CK_FIL");
  const std::string name = DropExtension(table);
  // The true argument asks for the exclusive open, unlike OpenShared.
  if (USE_NET(s, name, true, 3)) {
    s.areas().OpenIndexes(UtilityIndexes(s, name));
    return true;
  }
  s.areas().Close();
  SayMessage(s, "Someone using DATABASE: " + name + " EXCLUSIVELY!!!");
  TTONE(s, 2323, 3);
  s.con().WaitKey(6);
  ClearMessageRow(s);
  return false;
}

}  // namespace varn::app
