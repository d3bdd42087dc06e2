// Internal: one open index of a work area, as the work area uses it.
#ifndef VARN_PLATFORM_TABLE_INDEX_ORDER_H_
#define VARN_PLATFORM_TABLE_INDEX_ORDER_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/table/ntx/bulk_builder.h"
#include "platform/table/work_area.h"

namespace varn::table {

class IndexOrder {
 public:
  virtual ~IndexOrder() = default;
  virtual const KeySpec& key() const = 0;
  virtual const std::string& path() const = 0;
  /// Record numbers in key order; 0 when there is none.
  virtual uint32_t First() = 0;
  virtual uint32_t Last() = 0;
  /// The entry after / before (key, recno); 0 at the end.
  virtual uint32_t Next(const char* key, uint32_t recno) = 0;
  virtual uint32_t Prev(const char* key, uint32_t recno) = 0;
  /// First entry whose key begins with `prefix`; with `soft` the first
  /// greater entry when none does. 0 when nothing qualifies.
  virtual uint32_t Seek(std::string_view prefix, bool soft, bool* found) = 0;
  virtual void Insert(const char* key, uint32_t recno) = 0;
  virtual void Remove(const char* key, uint32_t recno) = 0;
  /// Shared use: the index write lock taken ahead of a change and kept
  /// until released (see ntx::Index::HoldWriteLock).
  virtual void HoldWriteLock() = 0;
  virtual void ReleaseWriteLock() = 0;
  /// Writes pending pages and closes the file (before it is rebuilt).
  virtual void Close() = 0;
};

/// What an index built on `key` stores in its header.
ntx::IndexParams BuildParams(const KeySpec& key);

/// `key` fitted to an index file's key size: the evaluated key is cut or
/// blank-padded to `size` (another tool may have sized the file differently).
KeySpec FitKey(KeySpec key, int size);

/// Opens an index file as an order: `make_key` turns the stored key text
/// into its evaluator, which is fitted to the file's key size. nullptr when
/// another open holds the file in a conflicting mode. `wait` paces waits for
/// the index lock.
std::unique_ptr<IndexOrder> OpenNtxOrder(const std::string& path, bool exclusive, bool read_only,
                                         const std::function<KeySpec(const std::string&)>& make_key,
                                         LockWait* wait);

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_INDEX_ORDER_H_
