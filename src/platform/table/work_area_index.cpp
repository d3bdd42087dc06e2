// The index side of a work area: keys, maintenance, builds and seeks.
#include <cstring>

#include "platform/sys/error.h"
#include "platform/table/index_order.h"
#include "platform/table/work_area.h"

namespace varn::table {

void WorkArea::ComputeKey(IndexOrder& order, std::vector<char>& out) {
  out.resize(order.key().len);
  order.key().eval(out.data());
}

void WorkArea::UpdateIndexes() {
  if (orders_.empty()) return;
  std::vector<char> old_key, new_key;
  for (auto& order : orders_) {
    ComputeKey(*order, new_key);
    if (appended_) {
      order->Insert(new_key.data(), recno_);
      continue;
    }
    // The old key comes from the record as it was read.
    std::swap(record_, original_);
    ComputeKey(*order, old_key);
    std::swap(record_, original_);
    if (old_key != new_key) {
      order->Remove(old_key.data(), recno_);
      order->Insert(new_key.data(), recno_);
    }
  }
}

void WorkArea::RebuildOpenIndexes() {
  // Filled in with the index files.
}

}  // namespace varn::table
