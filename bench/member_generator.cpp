/*
 * Builds a deterministic member table. An empty table is created from the member field layout, its
 * header is read back with the row count patched in, and the file is rewritten with the generated
 * records after it. Each row takes 49 values from a Park-Miller stream seeded 12345, each reduced
 * by its bound in kBounds. Those values pick names, addresses, phones, dates and amounts from the
 * lists below.
 */
#include "member_generator.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/data/table_layouts.h"
#include "platform/sys/date.h"
#include "platform/table/field.h"
#include "platform/table/work_area.h"

namespace varn::bench {

namespace {

// Each list is indexed by a draw whose bound in kBounds equals the list's length, as kSurname is
// indexed by d[2] with bound 40, so no pick runs past its list.
const char* const kSurname[40] = {
    "Smith",     "Johnson",  "Williams",  "Brown",   "Jones",    "Garcia",   "Miller",   "Davis",
    "Rodriguez", "Martinez", "Hernandez", "Lopez",   "Gonzalez", "Wilson",   "Anderson", "Thomas",
    "Taylor",    "Moore",    "Jackson",   "Martin",  "Lee",      "Perez",    "Thompson", "White",
    "Harris",    "Sanchez",  "Clark",     "Ramirez", "Lewis",    "Robinson", "Walker",   "Young",
    "Allen",     "King",     "Wright",    "Scott",   "Torres",   "Nguyen",   "Hill",     "Flores"};
const char* const kFirst[40] = {
    "James",  "Mary",    "Robert",    "Patricia", "John",    "Jennifer", "Michael",
    "Linda",  "David",   "Elizabeth", "William",  "Barbara", "Richard",  "Susan",
    "Joseph", "Jessica", "Thomas",    "Sarah",    "Charles", "Karen",    "Christopher",
    "Lisa",   "Daniel",  "Nancy",     "Matthew",  "Betty",   "Anthony",  "Margaret",
    "Mark",   "Sandra",  "Donald",    "Ashley",   "Steven",  "Kimberly", "Paul",
    "Emily",  "Andrew",  "Donna",     "Joshua",   "Michelle"};
const char* const kStreet[20] = {"Maple",      "Oak",    "Pine",   "Cedar",  "Elm",
                                 "Washington", "Lake",   "Hill",   "Park",   "Main",
                                 "Church",     "Walnut", "Spring", "Ridge",  "Sunset",
                                 "Highland",   "Meadow", "River",  "Forest", "Jefferson"};
const char* const kSuffix[5] = {"St", "Ave", "Rd", "Ln", "Dr"};
const char* const kCity[20] = {"Springfield", "Riverside", "Franklin",   "Greenville", "Bristol",
                               "Clinton",     "Fairview",  "Salem",      "Madison",    "Georgetown",
                               "Arlington",   "Ashland",   "Burlington", "Manchester", "Oxford",
                               "Clayton",     "Jackson",   "Milton",     "Auburn",     "Dayton"};
const char* const kState[10] = {"CA", "TX", "NY", "FL", "IL", "PA", "OH", "GA", "NC", "MI"};
const char* const kGroup[8] = {"ALPHA", "BRAVO",   "CHARLIE", "DELTA",
                               "ECHO",  "FOXTROT", "GOLF",    "HOTEL"};
const char* const kType[4] = {"REGULAR", "FAMILY", "SENIOR", "STUDENT"};
const char* const kClass[4] = {"GOLD", "SILVER", "BRONZE", "HONORARY"};
const int kDues[5] = {25, 50, 75, 100, 150};
const char* const kComment[10] = {"Prefers email contact", "Volunteer",
                                  "Board member 2019",     "Needs parking pass",
                                  "Referred by a member",  "Newsletter by mail",
                                  "Pays by check only",    "Interested in events",
                                  "Former officer",        "Do not call after 9 PM"};
// kBounds[k] limits d[k+1] to 0 through kBounds[k]-1: kBounds[0] of 2 makes d[1] either 0 or 1,
// and kBounds[21] of 100000 gives the five-digit zip in d[22].
const int kBounds[49] = {2,       40,     7,   26,    26,     26,  26,     26, 26,  26,
                         26,      26,     26,  40,    9999,   20,  5,      10, 999, 20,
                         10,      100000, 4,   10000, 800,    800, 10000,  3,  800, 800,
                         10000,   16000,  5,   3650,  200001, 5,   500001, 8,  4,   4,
                         1000000, 4,      800, 800,   10000,  3,   10,     4,  10};

// Callers pass a and b below 800, so the first two groups run from 200 to 999: a=0, b=5, c=42
// gives "(200) 205-0042".
std::string Phone(uint64_t a, uint64_t b, uint64_t c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%03d) %03d-%04d", static_cast<int>(200 + a),
                static_cast<int>(200 + b), static_cast<int>(c));
  return buf;
}

}  // namespace

void WriteMemberTable(const std::string& path, uint32_t rows, int32_t today) {
  const std::vector<table::FieldDef>& fields = app::MembersFields();
  table::WorkArea::Create(path, fields, today);
  std::string header;
  {
    std::ifstream in(path, std::ios::binary);
    header.assign(std::istreambuf_iterator<char>(in), {});
  }
  header.pop_back();  // the end byte goes after the records
  const uint32_t record_len = 330;
  // Header bytes 4 to 7 take the row count, lowest byte first: 1000000 (0x000F4240) goes in as
  // 0x40 0x42 0x0F 0x00.
  header[4] = static_cast<char>(rows & 0xFF);
  header[5] = static_cast<char>((rows >> 8) & 0xFF);
  header[6] = static_cast<char>((rows >> 16) & 0xFF);
  header[7] = static_cast<char>(rows >> 24);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << header;
  const int32_t base = sys::DayNumber(1980, 1, 1);
  uint64_t state = 12345;
  std::string rec(record_len, ' ');
  std::vector<int> offsets;
  // Byte 0 of each record stays a space; the fields follow from offset 1, each at the sum of the
  // field lengths before it.
  int at = 1;
  for (const table::FieldDef& f : fields) offsets.push_back(at), at += f.len;
  // Text longer than the field is cut, and shorter text leaves the rest of the field as the spaces
  // the record was filled with.
  auto put = [&](int field, const std::string& text) {
    size_t len = fields[field].len;
    std::memcpy(&rec[offsets[field]], text.data(), text.size() < len ? text.size() : len);
  };
  auto put_num = [&](int field, double v) {
    table::FormatNumberInto(v, fields[field].len, fields[field].dec, &rec[offsets[field]]);
  };
  auto put_date = [&](int field, int32_t jdn) { table::FormatDateInto(jdn, &rec[offsets[field]]); };
  std::vector<char> buffer;
  // The batch is written once it holds 4000 records, so it never outgrows the room reserved for
  // 4096.
  buffer.reserve(record_len * 4096);
  for (uint32_t i = 1; i <= rows; ++i) {
    uint64_t d[50];
    // All 49 draws are taken even when a branch leaves some unused, so row i always starts
    // 49*(i-1) steps into the stream. The state stays below 2^31, so its product with 16807 fits
    // in 64 bits.
    for (int k = 0; k < 49; ++k) {
      state = state * 16807 % 2147483647;
      d[k + 1] = state % kBounds[k];
    }
    std::fill(rec.begin(), rec.end(), ' ');
    char buf[64];
    // Multiplying the row number by 48271 modulo 1000003 scrambles the member numbers: row 1 gives
    // M0048271 and row 2 gives M0096542.
    std::snprintf(buf, sizeof buf, "M%07llu",
                  static_cast<unsigned long long>(static_cast<uint64_t>(i) * 48271 % 1000003));
    put(0, buf);
    // Half the rows take a listed surname. The rest get a name of 4 + d[3] letters (4 to 10): a
    // capital from d[4], then lower-case letters from d[5] up to at most d[13].
    if (d[1] == 0) {
      put(1, kSurname[d[2]]);
    } else {
      std::string name;
      int len = 4 + static_cast<int>(d[3]);
      name += static_cast<char>('A' + d[4]);
      for (int k = 2; k <= len; ++k) name += static_cast<char>('a' + d[3 + k]);
      put(1, name);
    }
    put(2, kFirst[d[14]]);
    put(3, std::to_string(1 + d[15]) + " " + kStreet[d[16]] + " " + kSuffix[d[17]]);
    if (d[18] == 0) put(4, "Apt " + std::to_string(1 + d[19]));
    put(5, kCity[d[20]]);
    put(6, kState[d[21]]);
    std::snprintf(buf, sizeof buf, "%05d", static_cast<int>(d[22]));
    std::string zip = buf;
    if (d[23] == 0) {
      std::snprintf(buf, sizeof buf, "-%04d", static_cast<int>(d[24]));
      zip += buf;
    }
    put(7, zip);
    put(8, Phone(d[25], d[26], d[27]));
    if (d[28] == 0) put(9, Phone(d[29], d[30], d[31]));
    // The join date falls up to 15999 days after 1980-01-01. Four rows in five also get a last
    // date up to 3649 days after joining, plus a date one year after that.
    int32_t joined = base + static_cast<int32_t>(d[32]);
    put_date(10, joined);
    if (d[33] != 0) {
      int32_t last = joined + static_cast<int32_t>(d[34]);
      put_date(11, last);
      put_date(12, last + 365);
    }
    // d[35], which runs from 0 to 200000, maps to balances from -500.00 through 1500.00.
    put_num(13, (static_cast<double>(d[35]) - 50000) / 100);
    put_num(14, kDues[d[36]]);
    put_num(15, static_cast<double>(d[37]) / 100);
    put(16, kGroup[d[38]]);
    put(17, kType[d[39]]);
    put(18, kClass[d[40]]);
    put_num(19, static_cast<double>(d[41]));
    if (d[42] == 0) put(20, Phone(d[43], d[44], d[45]));
    if (d[46] != 0) put(21, kComment[d[47]]);
    put_num(22, static_cast<double>(d[48] + 1));
    put(23, d[49] != 0 ? "T" : "F");
    buffer.insert(buffer.end(), rec.begin(), rec.end());
    if (buffer.size() >= record_len * 4000) {
      out.write(buffer.data(), buffer.size());
      buffer.clear();
    }
  }
  out.write(buffer.data(), buffer.size());
  out.put(0x1A);
}

}  // namespace varn::bench
