// A binder over in-memory records, for tests of the expression layer.
#ifndef VARN_TESTS_PLATFORM_EXPR_FAKE_BINDER_H_
#define VARN_TESTS_PLATFORM_EXPR_FAKE_BINDER_H_

#include <string>
#include <vector>

#include "platform/expr/binding.h"
#include "platform/expr/variables.h"

namespace varn::expr {

// Test double for Binder whose areas, flags and counters are public members that a test fills
// directly; field lookups and reads use only the areas vector, and the record-state methods below
// return the matching public members unchanged.
class FakeBinder : public Binder {
 public:
  struct Field {
    std::string name;
    char type;
    int len;
    int dec;
  };
  struct Area {
    // Compared with plain ==, so a lookup alias must already be upper case to match.
    std::vector<std::string> aliases;  // upper case
    std::vector<Field> fields;
    // Indexed by field position without bounds checks, so it needs at least one value per entry in
    // fields.
    std::vector<Value> record;  // the current record, one value per field
  };

  std::vector<Area> areas;
  // Area searched when no alias is given; it must be a valid index into areas.
  int current = 0;
  int64_t recno = 3, reccount = 10;
  bool deleted = false, eof = false, bof = false, found = true;
  // Counts ReadField calls, so a test can check how many fetches an evaluation made.
  int reads = 0;

  // Looks in the current area when the alias is empty, otherwise in the area whose alias matches.
  // Field names are compared case-sensitively. On any miss it returns false and leaves slot
  // unchanged.
  bool ResolveField(std::string_view alias, std::string_view name, FieldSlot* slot) override {
    int area = current;
    if (!alias.empty()) {
      area = -1;
      for (size_t a = 0; a < areas.size(); ++a) {
        for (const std::string& al : areas[a].aliases) {
          // There is no break, so if two areas share an alias the later one wins.
          if (al == alias) area = static_cast<int>(a);
        }
      }
      if (area < 0) return false;
    }
    const std::vector<Field>& fields = areas[area].fields;
    for (size_t f = 0; f < fields.size(); ++f) {
      if (fields[f].name == name) {
        slot->area = area;
        slot->field = static_cast<int32_t>(f);
        slot->type = fields[f].type;
        slot->len = static_cast<int16_t>(fields[f].len);
        slot->dec = static_cast<int16_t>(fields[f].dec);
        return true;
      }
    }
    return false;
  }
  void ReadField(const FieldSlot& slot, Value* out) override {
    ++reads;
    *out = areas[slot.area].record[slot.field];
  }
  int64_t RecNo() override { return recno; }
  int64_t RecCount() override { return reccount; }
  bool Deleted() override { return deleted; }
  bool Eof() override { return eof; }
  bool Bof() override { return bof; }
  bool Found() override { return found; }
};

}  // namespace varn::expr

#endif  // VARN_TESTS_PLATFORM_EXPR_FAKE_BINDER_H_
