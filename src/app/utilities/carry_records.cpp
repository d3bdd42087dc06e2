/*
 * Copies every record of one table into another, matching fields by name. Before that, CountLosses
 * can count how many values would not survive the copy. CountLosses checks only fields whose shape
 * could narrow, scanning the records in record-number order. CarryRecords appends one target
 * record per source record, copies same-shape non-memo fields as raw bytes and converts the rest.
 * It also carries deletion marks and commits once at the end. Both functions set the source to
 * order 0 first.
 */
#include "app/utilities/carry_records.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "app/base/helpers.h"
#include "platform/sys/date.h"

namespace varn::app {
namespace {

using table::FieldDef;
using table::FieldInfo;
using table::WorkArea;

std::string TrimLeft(std::string_view s) {
  const size_t start = s.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(s.substr(start));
}

bool Blank(std::string_view raw) { return raw.find_first_not_of(' ') == std::string_view::npos; }

bool SameShape(const FieldDef& a, const FieldDef& b) {
  return a.type == b.type && a.len == b.len && a.dec == b.dec;
}

// Whether the value of `from` in the current record survives in `to`.
bool Keeps(WorkArea& source, int f, const FieldInfo& from, const FieldDef& to) {
  const std::string_view raw = source.Raw(f);
  if (from.type != to.type) {
    // A value crossing a type change is kept only when it is empty: a memo with no block, or any
    // other field that is all blanks.
    return from.type == 'M' ? source.MemoBlock(f) == 0 : Blank(raw);
  }
  switch (from.type) {
    case 'C':
      // Character values are kept when the text without trailing blanks fits the target length.
      return static_cast<int>(RTRIM(raw).size()) <= to.len;
    case 'N': {
      if (Blank(raw)) return true;
      // The number is re-formatted at the target width and decimals. A '*' marks a value too wide,
      // and any difference beyond a relative 1e-9 counts as lost. For example, 12.345 into two
      // decimals comes out about 0.005 off, so it is counted.
      const double v = table::ParseNumber(raw);
      const std::string now = table::FormatNumber(v, to.len, to.dec);
      return now.find('*') == std::string::npos &&
             std::fabs(table::ParseNumber(now) - v) <= 1e-9 * std::max(1.0, std::fabs(v));
    }
    default:
      return true;
  }
}

// One field's value, converted to the target's type and width.
void Convert(WorkArea& src, int sf, WorkArea& dst, int df) {
  const FieldInfo& s = src.fields()[sf];
  const FieldInfo& d = dst.fields()[df];
  const std::string_view raw = src.Raw(sf);
  switch (d.type) {
    case 'C':
    case 'M': {
      // Text comes from the memo in full, from a number with leading blanks removed, or otherwise
      // with trailing blanks removed.
      const std::string text = s.type == 'M'   ? src.GetMemo(sf)
                               : s.type == 'N' ? TrimLeft(raw)
                                               : RTRIM(raw);
      if (d.type == 'M') {
        // Empty text writes no memo, so the target's memo stays empty.
        if (!text.empty()) dst.PutMemo(df, text);
      } else {
        dst.PutString(df, text);
      }
      break;
    }
    case 'N':
      if ((s.type == 'N' || s.type == 'C') && !Blank(raw)) {
        const double v = table::ParseNumber(raw);
        // A number that does not fit is skipped, leaving the blank value from AppendBlank.
        if (dst.NumberFits(df, v)) dst.PutNumber(df, v);
      }
      break;
    case 'D':
      if (s.type == 'D') {
        dst.PutRaw(df, raw);
      } else if (s.type == 'C') {
        const std::string t = RTRIM(raw);
        int32_t jdn = table::ParseDate(t);
        // Text is first parsed as a stored date; if that yields 0, it is read as month/day/year.
        if (jdn == 0) jdn = sys::FromMdy(t);
        dst.PutDate(df, jdn);
      }
      break;
    case 'L':
      if (s.type == 'L' || s.type == 'C') dst.PutLogical(df, table::ParseLogical(raw[0]));
      break;
  }
}

}  // namespace

std::vector<FieldLoss> CountLosses(WorkArea& source, const std::vector<FieldDef>& fields) {
  struct Check {
    int field;
    FieldDef to;
    uint32_t lost = 0;
  };
  std::vector<Check> checks;
  for (const FieldDef& to : fields) {
    const int f = source.FieldIndex(to.name);
    if (f < 0) continue;
    const FieldInfo& from = source.fields()[f];
    // Fields of identical shape, and fields widened in every part, cannot lose anything and are
    // not scanned.
    if (SameShape(from, to)) continue;
    if (from.type == to.type && to.len >= from.len && (from.type != 'N' || to.dec >= from.dec) &&
        (from.type != 'N' || to.len - to.dec >= from.len - from.dec)) {
      continue;  // wider in every part: nothing can be lost
    }
    checks.push_back(Check{f, to});
  }
  std::vector<FieldLoss> losses;
  if (checks.empty()) return losses;
  // Order 0 makes Goto(n) walk the records by record number, whatever index is open.
  source.SetOrder(0);
  const uint32_t count = source.RecCount();
  for (uint32_t n = 1; n <= count; ++n) {
    source.Goto(n);
    for (Check& c : checks) {
      if (!Keeps(source, c.field, source.fields()[c.field], c.to)) ++c.lost;
    }
  }
  for (const Check& c : checks) {
    if (c.lost > 0) losses.push_back(FieldLoss{c.to.name, c.lost});
  }
  return losses;
}

uint32_t CarryRecords(WorkArea& source, WorkArea& target) {
  struct Pair {
    int from;
    int to;
    bool raw;
  };
  std::vector<Pair> pairs;
  for (size_t i = 0; i < target.fields().size(); ++i) {
    const int f = source.FieldIndex(target.fields()[i].name);
    if (f < 0) continue;
    const bool raw =
        SameShape(source.fields()[f], target.fields()[i]) && target.fields()[i].type != 'M';
    pairs.push_back(Pair{f, static_cast<int>(i), raw});
  }
  source.SetOrder(0);
  const uint32_t count = source.RecCount();
  uint32_t carried = 0;
  for (uint32_t n = 1; n <= count; ++n) {
    source.Goto(n);
    target.AppendBlank();
    for (const Pair& p : pairs) {
      if (p.raw) {
        target.PutRaw(p.to, source.Raw(p.from));
      } else {
        Convert(source, p.from, target, p.to);
      }
    }
    // A deleted source record is appended and then marked deleted, so deletion marks carry over.
    if (source.Deleted()) target.Delete();
    ++carried;
  }
  // Written once after the loop; the count returned equals the source's record count.
  target.Commit();
  return carried;
}

}  // namespace varn::app
