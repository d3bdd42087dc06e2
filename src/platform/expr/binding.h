// How expressions reach table fields and work-area state.
//
// The owner of the data (the table engine's work areas; a fake in tests)
// implements Binder. Field names are resolved once, when an expression is
// compiled, to a FieldSlot; evaluation then reads the slot for the current
// record without any name look-up. This is what makes an index key such as
// NAME cost one copy of 30 bytes per record.
#ifndef VARN_PLATFORM_EXPR_BINDING_H_
#define VARN_PLATFORM_EXPR_BINDING_H_

#include <cstdint>
#include <string_view>

#include "platform/expr/value.h"

namespace varn::expr {

/// A resolved field. `area`, `field` and `generation` belong to the binder
/// (e.g. the work-area number, the field index and a counter that changes
/// when another table is opened in that area, so a stale slot can be
/// detected); the expression layer never interprets them. `type`, `len`
/// and `dec` describe the field: type 'C', 'N', 'D', 'L' or 'M'.
struct FieldSlot {
  int32_t area = 0;
  int32_t field = 0;
  uint32_t generation = 0;
  char type = 'C';
  int16_t len = 0;
  int16_t dec = 0;
};

class Binder {
 public:
  virtual ~Binder() = default;

  /// Compile time: resolves a field name. `alias` is empty for an
  /// unqualified name (the current work area), otherwise the alias as
  /// written before "->" ("A".."J" or a table alias), upper-cased. `name` is
  /// upper-cased and cut to 10 characters. Returns false when that area has
  /// no such field or the alias is unknown; for an unqualified name the
  /// compiler then looks for a memory variable. May throw sys::RunError when
  /// the binder wants to report something more precise.
  virtual bool ResolveField(std::string_view alias, std::string_view name, FieldSlot* slot) = 0;

  /// Evaluation time: stores the slot's value on the current record of its
  /// area into *out, by assignment so that *out keeps its string capacity.
  /// C fields give their full padded text, M fields their memo text (as
  /// Value::SetMemo), N fields a number with width len and decimals dec, D a
  /// date (0 when blank), L a logical. At end of file the blank record's
  /// values are given. Throws sys::RunError for a stale slot or a read
  /// failure.
  virtual void ReadField(const FieldSlot& slot, Value* out) = 0;

  /// Work-area functions, for the currently selected area.
  virtual int64_t RecNo() = 0;
  virtual int64_t RecCount() = 0;
  virtual bool Deleted() = 0;
  virtual bool Eof() = 0;
  virtual bool Bof() = 0;
  virtual bool Found() = 0;
};

}  // namespace varn::expr

#endif  // VARN_PLATFORM_EXPR_BINDING_H_
