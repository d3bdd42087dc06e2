// Shared helpers of the NTX tests: scans rendered as vectors, and building
// an index file from a list of entries.
#ifndef VARN_TESTS_PLATFORM_TABLE_NTX_NTX_TEST_UTIL_H_
#define VARN_TESTS_PLATFORM_TABLE_NTX_NTX_TEST_UTIL_H_

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/table/ntx/bulk_builder.h"
#include "platform/table/ntx/cursor.h"
#include "platform/table/ntx/index.h"

namespace varn::ntx::testing {

using Entry = std::pair<std::string, uint32_t>;

// Walks the index from First through Next until the cursor reports false. It copies each key into
// its own string next to its record number.
inline std::vector<Entry> ScanForward(Index& index) {
  std::vector<Entry> out;
  Cursor c(index);
  for (bool ok = c.First(); ok; ok = c.Next()) out.emplace_back(std::string(c.key()), c.recno());
  return out;
}

// Same walk from Last through Prev, so a correct tree gives the forward scan reversed.
inline std::vector<Entry> ScanBackward(Index& index) {
  std::vector<Entry> out;
  Cursor c(index);
  for (bool ok = c.Last(); ok; ok = c.Prev()) out.emplace_back(std::string(c.key()), c.recno());
  return out;
}

// Adds the entries in the order given and then writes the file. A false result from Write is
// thrown as runtime_error, so the calling test fails.
template <typename Entries>
void Build(const std::string& path, const IndexParams& params, const Entries& entries) {
  BulkBuilder builder(params);
  for (const auto& [key, recno] : entries) builder.Add(std::string_view(key), recno);
  if (!builder.Write(path)) throw std::runtime_error("index busy: " + path);
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void PutBytes(const std::string& path, const std::string& bytes) {
  // Truncates the file and writes the bytes. The temporary stream flushes and closes at the end of
  // the statement.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace varn::ntx::testing

#endif  // VARN_TESTS_PLATFORM_TABLE_NTX_NTX_TEST_UTIL_H_
