// Times the invoice and payments reports and the report viewer, as an
// operator runs them: dialogs answered headless by queued keys, output to a
// file in $TMPDIR.
//
//   billing_bench reports [rows] [data directory]
//   billing_bench viewer [megabytes]
//
// reports: uses (or builds) the member table of report_bench in
// bench/data/report_<rows>/ and adds MINVOICE and PAYMENTS with both index
// files each when missing, by this rule (Park-Miller draws, seed 4242 for
// invoices and 4243 for payments, one draw per use):
//   for member i = 1..rows (member number as the member generator gives it)
//     count = 1 + draw % 3                          (1 to 3, two on average)
//     each record: date  = today - 1095 + draw % 1095 (three years)
//                  amount = (100 + draw % 20000) / 100
//                  group, type, class = the member generator's codes [draw % 8], [draw % 4],
//                  [draw % 4]
//                  deleted when draw % 100 < 3        (3 percent)
//   numbers: record k of M (in generation order) is numbered
//   (k * 7919) % M + 1, so number order and member order differ; payment
//   numbers are taken modulo 999,999 (the field has six digits).
// Then, for each run, a plain pass over the same table in the same order
// summing AMOUNT, and the report to a file; the ratio of the two.
//
// viewer: writes a report-like file of the given size (100 by default) in
// $TMPDIR with a marker line in the middle, then times loading to the first
// screen, each movement key at the top, the middle and the end, and a search
// that misses; prints the peak memory of the process.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/base/session.h"
#include "app/base/settings.h"
#include "app/data/table_layouts.h"
#include "app/reports/billing_reports.h"
#include "app/reports/report_viewer.h"
#include "member_generator.h"
#include "platform/sys/clock.h"
#include "platform/sys/date.h"
#include "platform/table/field.h"
#include "platform/table/work_area.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "process_memory.h"
#include "report_setup.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace key = varn::term::key;

using varn::bench::StatusKb;
using varn::bench::Timer;

// The width of the step names in the timings.
constexpr int kColumn = 52;

const char* const kGroup[8] = {"ALPHA", "BRAVO",   "CHARLIE", "DELTA",
                               "ECHO",  "FOXTROT", "GOLF",    "HOTEL"};
const char* const kType[4] = {"REGULAR", "FAMILY", "SENIOR", "STUDENT"};
const char* const kClass[4] = {"GOLD", "SILVER", "BRONZE", "HONORARY"};

std::string MemberNumber(uint32_t i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "M%07llu",
                static_cast<unsigned long long>(static_cast<uint64_t>(i) * 48271 % 1000003));
  return buf;
}

// Writes MINVOICE.DBF or PAYMENTS.DBF by the rule above.
void WriteBillingTable(const std::string& path, bool payments, uint32_t members, int32_t today) {
  const std::vector<varn::table::FieldDef>& fields =
      payments ? varn::app::PaymentsFields() : varn::app::MinvoiceFields();
  const uint64_t seed = payments ? 4243 : 4242;
  uint64_t state = seed;
  auto draw = [&state] {
    state = state * 16807 % 2147483647;
    return state;
  };
  // The counts first: the numbering needs the total.
  std::vector<uint8_t> counts(members + 1);
  uint64_t total = 0;
  for (uint32_t i = 1; i <= members; ++i) {
    counts[i] = static_cast<uint8_t>(1 + draw() % 3);
    total += counts[i];
    for (int k = 0; k < counts[i]; ++k) {
      for (int d = 0; d < 6; ++d) draw();
    }
  }
  varn::table::WorkArea::Create(path, fields, today);
  std::string header;
  {
    std::ifstream in(path, std::ios::binary);
    header.assign(std::istreambuf_iterator<char>(in), {});
  }
  header.pop_back();
  for (int b = 0; b < 4; ++b) header[4 + b] = static_cast<char>((total >> (8 * b)) & 0xFF);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << header;
  int record_len = 1;
  std::vector<int> offsets;
  for (const varn::table::FieldDef& f : fields) offsets.push_back(record_len), record_len += f.len;
  auto index = [&fields](const char* name) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  const int f_number = index(payments ? "PAYMENT" : "INVOICE"), f_member = index("MEMBER"),
            f_amount = index("AMOUNT"), f_date = index("DATE"),
            f_text = index(payments ? "CHECK" : "DESC"), f_group = index("GROUP"),
            f_type = index("TYPE"), f_class = index("CLASS");
  std::string rec(static_cast<size_t>(record_len), ' ');
  auto put = [&](int field, const std::string& text) {
    const size_t len = static_cast<size_t>(fields[field].len);
    std::memcpy(&rec[offsets[field]], text.data(), text.size() < len ? text.size() : len);
  };
  auto put_num = [&](int field, double v) {
    varn::table::FormatNumberInto(v, fields[field].len, fields[field].dec, &rec[offsets[field]]);
  };
  state = seed;
  std::string buffer;
  uint64_t k = 0;
  for (uint32_t i = 1; i <= members; ++i) {
    draw();  // the count, known already
    const std::string member = MemberNumber(i);
    for (int n = 0; n < counts[i]; ++n) {
      std::fill(rec.begin(), rec.end(), ' ');
      uint64_t number = (k++ * 7919) % total + 1;
      if (payments) number = number % 999999 + 1;
      put_num(f_number, static_cast<double>(number));
      put(f_member, member);
      const int32_t date = today - 1095 + static_cast<int32_t>(draw() % 1095);
      varn::table::FormatDateInto(date, &rec[offsets[f_date]]);
      put_num(f_amount, static_cast<double>(100 + draw() % 20000) / 100);
      put(f_text, payments ? "Check # " + std::to_string(number) : std::string("Monthly Dues"));
      put(f_group, kGroup[draw() % 8]);
      put(f_type, kType[draw() % 4]);
      put(f_class, kClass[draw() % 4]);
      if (draw() % 100 < 3) rec[0] = '*';
      buffer += rec;
      if (buffer.size() >= (1u << 20)) {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
      }
    }
  }
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  out.put(0x1A);
}

// Plain pass: every record of `table` in `order`, AMOUNT summed.
double PlainPass(varn::app::Session& s, const std::string& table, const std::string& index1,
                 const std::string& index2, int order, const char* what) {
  varn::table::WorkAreas& areas = s.areas();
  areas.Select(5);
  areas.Use(table, varn::table::OpenOptions{});
  areas.OpenIndexes({index1, index2});
  varn::table::WorkArea& t = areas.Current();
  t.SetOrder(order);
  const int amount = t.FieldIndex("AMOUNT");
  Timer timer;
  double sum = 0;
  for (t.GoTop(); !t.Eof(); t.Skip(1)) sum += t.GetNumber(amount);
  const double wall = timer.Report(what, kColumn);
  if (sum < 0) std::printf("(negative sum)\n");
  areas.CloseAll();
  return wall;
}

int Reports(int argc, char** argv) {
  const uint32_t rows = varn::bench::RowsArg(argc, argv, 2);
  const std::string dir = varn::bench::ReportDataArg(argc, argv, 3, rows);
  const std::string out = varn::bench::ScratchPath("BILLBENCH.TXT");

  varn::term::HeadlessBackend* keys = nullptr;
  auto session = varn::bench::NewReportSession(&keys);
  varn::app::Session& s = *session;
  varn::table::WorkAreas& areas = s.areas();
  varn::bench::EnterMemberData(s, rows, dir);
  for (const bool payments : {false, true}) {
    const char* table = payments ? "PAYMENTS" : "MINVOICE";
    if (std::filesystem::exists(std::string(table) + ".DBF") &&
        std::filesystem::exists(payments ? "PAYMEMB.NTX" : "MINVMEMB.NTX")) {
      continue;
    }
    Timer timer;
    WriteBillingTable(std::string(table) + ".DBF", payments, rows, s.Today());
    areas.Select(5);
    areas.Use(table, varn::table::OpenOptions{});
    areas.BuildIndexes({payments ? "PAYMENTS" : "MINVOICE", payments ? "PAYMEMB" : "MINVMEMB"},
                       {payments ? "PAYMENT" : "INVOICE", "MEMBER"});
    areas.CloseAll();
    timer.Report(
        payments ? "generated payments and two indexes" : "generated invoices and two indexes",
        kColumn);
  }
  // The period: the last two of the three years.
  s.SetDate("DA_START", s.Today() - 730);
  s.SetDate("DA_END", s.Today());
  varn::app::SaveVars(s, "dates.cfg", "DA_*");

  struct Run {
    const char* what;
    bool payments;
    int order;  // 1 number, 2 member
    bool period_and_group;
  };
  const Run runs[] = {
      {"invoice report, member order", false, 2, false},
      {"invoice report, invoice-number order", false, 1, false},
      {"invoice report, member order, period + group", false, 2, true},
      {"invoice report, number order, period + group", false, 1, true},
      {"payments report, member order", true, 2, false},
  };
  for (const Run& r : runs) {
    std::printf("-- %s\n", r.what);
    const double plain = PlainPass(
        s, r.payments ? "PAYMENTS" : "MINVOICE", r.payments ? "PAYMENTS" : "MINVOICE",
        r.payments ? "PAYMEMB" : "MINVMEMB", r.order, "  plain pass summing AMOUNT, same order");
    // A period covering everything unless the run narrows it.
    s.SetDate("DA_START", r.period_and_group ? s.Today() - 365 : s.Today() - 2000);
    varn::app::SaveVars(s, "dates.cfg", "DA_*");
    std::remove(out.c_str());
    if (r.order == 1) keys->AddKey(key::kUp);
    keys->AddKeys({key::kEnter, key::kEnter, key::kEnter, 'N'});
    if (r.period_and_group) {
      keys->AddKeys({'Y', key::kCtrlY});
      keys->AddText("CHARLIE");
      keys->AddKey(key::kEnter);
    } else {
      keys->AddKey('N');
    }
    keys->AddKeys({'N', 'N', key::kEnter, 'N', key::kCtrlY});
    keys->AddText(out);
    keys->AddKey(key::kEnter);
    Timer timer;
    if (r.payments) {
      varn::app::PAYRPT(s);
    } else {
      varn::app::INVOICES(s);
    }
    const double wall = timer.Report("  report to a file", kColumn);
    std::printf("  ratio to the plain pass: %.2f (target at most 4); file %ju bytes\n",
                wall / plain, std::uintmax_t(std::filesystem::file_size(out)));
  }
  std::remove(out.c_str());
  std::printf("peak memory: %ld MB\n", StatusKb("VmHWM:") / 1024);
  return 0;
}

int Viewer(int argc, char** argv) {
  const int64_t megabytes = argc > 2 ? std::stoll(argv[2]) : 100;
  const std::string file = varn::bench::ScratchPath("VIEWBENCH.TXT");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const int64_t target = megabytes << 20;
    int64_t written = 0, line = 0;
    std::string block;
    char buf[200];
    while (written < target) {
      ++line;
      const int n = std::snprintf(buf, sizeof buf,
                                  "%8lld Monthly Dues                        %10.2f GOLF     "
                                  "REGULAR  GOLD    \r\n          (M%07lld) 12/01/26\r\n",
                                  static_cast<long long>(line), (line % 20000) / 100.0,
                                  static_cast<long long>(line % 1000003));
      block.append(buf, static_cast<size_t>(n));
      if (written + static_cast<int64_t>(block.size()) >= target / 2 && written < target / 2) {
        block += "MIDDLE MARKER\r\n";
      }
      if (block.size() >= (1u << 20)) {
        out << block;
        written += static_cast<int64_t>(block.size());
        block.clear();
      }
    }
    out << block;
  }
  varn::term::HeadlessBackend* keys = nullptr;
  auto session = varn::bench::NewReportSession(&keys);
  varn::app::Session& s = *session;
  std::vector<Clock::time_point> marks;
  constexpr int kMark = 900;
  s.con().keyboard().Bind(
      kMark, [&marks](const varn::term::WaitContext&) { marks.push_back(Clock::now()); });
  // Home and End last, so the others run where each section put the view.
  const int moves[] = {key::kPgDn,  key::kPgUp, key::kUp,  key::kDown,
                       key::kRight, key::kLeft, key::kEnd, key::kHome};
  const char* names[] = {"PgDn", "PgUp", "Up", "Down", "Right", "Left", "End", "Home"};
  keys->AddKey(kMark);  // the first screen is up
  auto each_key = [&] {
    for (int k : moves) keys->AddKeys({k, kMark});
  };
  // At the top, in the middle (found by a search), at the end.
  each_key();
  keys->AddKeys({key::kAltF, key::kCtrlY});
  keys->AddText("MIDDLE");
  keys->AddKeys({key::kEnter, kMark});
  each_key();
  keys->AddKeys({key::kEnd, kMark});
  each_key();
  // A search that misses, from the top.
  keys->AddKeys({key::kHome, kMark, key::kAltF, key::kCtrlY});
  keys->AddText("NOWHERE");
  keys->AddKeys({key::kEnter, kMark});
  keys->AddTimeOut();  // ends the wait of the miss message
  keys->AddKey(key::kEsc);
  const Clock::time_point start = Clock::now();
  varn::app::VIEWFILE(s, file);
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  std::printf("file: %lld MB (%ju bytes)\n", static_cast<long long>(megabytes),
              std::uintmax_t(std::filesystem::file_size(file)));
  std::printf("load to the first screen: %.1f ms\n", ms(start, marks.at(0)));
  size_t m = 1;
  const char* where[] = {"top", "middle", "end"};
  double worst = 0;
  for (int w = 0; w < 3; ++w) {
    std::printf("%-7s", where[w]);
    for (int i = 0; i < 8; ++i, ++m) {
      const double t = ms(marks.at(m - 1), marks.at(m));
      worst = std::max(worst, t);
      std::printf(" %s %.3f", names[i], t);
    }
    std::printf(" ms\n");
    if (w < 2) ++m;  // the search to the middle / End to the end
  }
  std::printf("worst movement key: %.3f ms (target under 10 ms)\n", worst);
  std::printf("search that misses (from the top): %.1f ms\n", ms(marks.at(m), marks.at(m + 1)));
  std::printf("peak memory (VmHWM): %ld KB\n", StatusKb("VmHWM:"));
  std::remove(file.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "reports") return Reports(argc, argv);
  if (mode == "viewer") return Viewer(argc, argv);
  std::fprintf(stderr, "usage: billing_bench reports [rows] [dir] | viewer [megabytes]\n");
  return 2;
}
