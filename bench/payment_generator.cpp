/*
 * Builds the payments for the generated members in the same way as the member table: an empty
 * table is created and read back, and the file is rewritten with the header, the records and the
 * end byte. A separate Park-Miller stream seeded 54321 decides which members pay, how often, how
 * much and when. The member numbers repeat the member generator's formula.
 */
#include "payment_generator.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/data/table_layouts.h"
#include "platform/table/field.h"
#include "platform/table/work_area.h"

namespace varn::bench {

uint32_t WritePaymentTable(const std::string& path, uint32_t members, int32_t today) {
  const std::vector<table::FieldDef>& fields = app::PaymentsFields();
  table::WorkArea::Create(path, fields, today);
  std::string header;
  {
    std::ifstream in(path, std::ios::binary);
    header.assign(std::istreambuf_iterator<char>(in), {});
  }
  header.pop_back();  // the end byte goes after the records
  std::vector<int> offsets;
  int at = 1;
  for (const table::FieldDef& f : fields) offsets.push_back(at), at += f.len;
  // The record length is one leading byte plus the sum of the field lengths, which is what the
  // offsets loop leaves in at.
  const size_t record_len = static_cast<size_t>(at);
  std::string rec(record_len, ' ');
  auto put = [&](int field, const std::string& text) {
    const size_t len = static_cast<size_t>(fields[field].len);
    std::memcpy(&rec[offsets[field]], text.data(), text.size() < len ? text.size() : len);
  };
  auto put_num = [&](int field, double v) {
    table::FormatNumberInto(v, fields[field].len, fields[field].dec, &rec[offsets[field]]);
  };
  // The records are held in memory because their count is known only after the loop, and that
  // count must go into the header written before them.
  std::string records;
  uint32_t count = 0;
  uint64_t state = 54321;
  auto draw = [&state](uint64_t bound) {
    state = state * 16807 % 2147483647;
    return state % bound;
  };
  for (uint32_t i = 1; i <= members; ++i) {
    // Each member costs one draw here whether or not it pays, so about one member in ten gets
    // payments, one to three of them.
    if (draw(10) != 0) continue;
    char number[16];
    // The member numbers of the member generator.
    std::snprintf(number, sizeof number, "M%07llu",
                  static_cast<unsigned long long>(static_cast<uint64_t>(i) * 48271 % 1000003));
    const int payments = 1 + static_cast<int>(draw(3));
    for (int k = 0; k < payments; ++k) {
      std::fill(rec.begin(), rec.end(), ' ');
      ++count;
      // Payment numbers count up from 1 and wrap at 1000000, so the millionth payment gets 0.
      put_num(0, count % 1000000);
      put(1, number);
      put_num(2, static_cast<double>(5 + draw(200)) + static_cast<double>(draw(100)) / 100);
      // Within the last 540 days: a third of them before a one-year period.
      table::FormatDateInto(today - static_cast<int32_t>(draw(540)), &rec[offsets[3]]);
      put(4, "REGULAR");
      put(7, "Check # " + std::to_string(1000 + draw(9000)));
      records += rec;
    }
  }
  header[4] = static_cast<char>(count & 0xFF);
  header[5] = static_cast<char>((count >> 8) & 0xFF);
  header[6] = static_cast<char>((count >> 16) & 0xFF);
  header[7] = static_cast<char>(count >> 24);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << header << records;
  out.put(0x1A);
  return count;
}

}  // namespace varn::bench
