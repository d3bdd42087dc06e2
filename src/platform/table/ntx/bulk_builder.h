// Creating an index file from all its entries at once.
//
// The caller feeds (key, record number) pairs, normally while reading the
// table once in record order (several builders can be fed from one read),
// then writes the file. Entries end up in key order, equal keys in record
// order; a unique index keeps only the first record of equal keys.
//
// Memory: each entry costs its key bytes (keys over 8 bytes without their
// trailing blanks, plus a length byte) and 2 bytes more (4 more when record
// numbers are not consecutive), kept in 64K-entry chunks that are sorted as
// they fill; Write() merges the chunks straight into pages. Write several
// builders one after the other to keep their sort buffers from overlapping.
#ifndef VARN_PLATFORM_TABLE_NTX_BULK_BUILDER_H_
#define VARN_PLATFORM_TABLE_NTX_BULK_BUILDER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varn::ntx {

/// What an index is: stored in the header of the file.
struct IndexParams {
  std::string expression;  ///< key expression text, stored as given (1..255 bytes)
  int key_size = 0;        ///< 1..256
  int decimals = 0;        ///< for numeric keys
  bool unique = false;
};

class BulkBuilder {
 public:
  /// Called while writing: (entries written, entries in all).
  using Progress = std::function<void(uint64_t done, uint64_t total)>;

  /// Throws RunError(kDatabase) for a key size or expression the format
  /// cannot hold.
  explicit BulkBuilder(IndexParams params);
  ~BulkBuilder();
  BulkBuilder(const BulkBuilder&) = delete;
  BulkBuilder& operator=(const BulkBuilder&) = delete;

  /// Adds an entry. REQUIRES: `key` points at key_size bytes.
  void Add(const char* key, uint32_t recno);
  /// Adds an entry, the key cut or blank-padded to key_size.
  void Add(std::string_view key, uint32_t recno);
  uint64_t size() const { return count_; }
  const IndexParams& params() const { return params_; }

  /// Creates (or replaces) the file and writes the index. Returns false, with
  /// nothing written, when another open holds the file. Throws RunError on
  /// I/O errors. The entries are released afterwards.
  bool Write(const std::string& path, const Progress& progress = {});

 private:
  struct Chunk;
  void Seal(Chunk& chunk);
  template <typename Sink>
  void Merge(Sink&& sink);

  IndexParams params_;
  int max_keys_;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  uint64_t count_ = 0;
};

}  // namespace varn::ntx

#endif  // VARN_PLATFORM_TABLE_NTX_BULK_BUILDER_H_
