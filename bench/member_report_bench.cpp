// Times the ageing report and the receipts statements over the generated
// member table, as an operator runs them: the dialog answered headless, the
// run with its glass and keyboard poll, the output written to a file.
//
//   member_report_bench [rows] [data directory]
//
// Builds the member table with its six indexes and the payments table with
// both of its indexes when missing (bench/data/report_<rows>/ by default,
// shared with report_bench), then reports for each report a plain pass over
// the same records (for statements each member's payments too) without
// formatting or output, the report itself and the ratio, and the peak
// private memory (anonymous pages, not the mapped table files).
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/base/session.h"
#include "app/base/settings.h"
#include "app/reports/ageing.h"
#include "app/reports/receipts_statements.h"
#include "member_generator.h"
#include "payment_generator.h"
#include "platform/sys/clock.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "process_memory.h"
#include "report_setup.h"

namespace {

namespace key = varn::term::key;

using varn::bench::Timer;

const std::vector<std::string> kIndexFiles = varn::bench::MemberIndexFiles();

void AnswerFile(varn::term::HeadlessBackend& keys, const std::string& file) {
  keys.AddKeys({'N', key::kCtrlY});
  keys.AddText(file);
  keys.AddKey(key::kEnter);
  if (std::filesystem::exists(file)) keys.AddKey('Y');
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t rows = varn::bench::RowsArg(argc, argv, 1);
  const std::string dir = varn::bench::ReportDataArg(argc, argv, 2, rows);
  const std::string out = varn::bench::ScratchPath("MEMBENCH.TXT");

  varn::term::HeadlessBackend* keys = nullptr;
  auto session = varn::bench::NewReportSession(&keys);
  varn::app::Session& s = *session;
  varn::table::WorkAreas& areas = s.areas();
  varn::bench::EnterMemberData(s, rows, dir);
  if (!std::filesystem::exists("PAYMENTS.DBF") || !std::filesystem::exists("PAYMEMB.NTX")) {
    Timer timer;
    const uint32_t n = varn::bench::WritePaymentTable("PAYMENTS.DBF", rows, s.Today());
    areas.Select(3);
    areas.Use("PAYMENTS", varn::table::OpenOptions{});
    areas.BuildIndexes({"PAYMENTS", "PAYMEMB"}, {"PAYMENT", "MEMBER"});
    areas.CloseAll();
    std::printf("payments: %u\n", n);
    timer.Report("generated payments and two indexes");
  }

  varn::bench::PrivatePeak peak;
  areas.Select(3);
  areas.Use("PAYMENTS", varn::table::OpenOptions{});
  areas.OpenIndexes({"PAYMENTS", "PAYMEMB"});
  areas.Current().SetOrder(2);
  areas.Select(1);
  areas.Use("MEMBERS", varn::table::OpenOptions{});
  areas.OpenIndexes(kIndexFiles);
  std::printf("rows: %u\n", areas.Current().RecCount());
  double plain = 0, plain_payments = 0;
  {
    Timer timer;
    varn::table::WorkArea& t = areas.Current();
    t.SetOrder(1);
    size_t bytes = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(1)) bytes += t.Raw(1).size();
    plain = timer.Report("plain pass in member order");
    if (bytes == 0) std::printf("(no records)\n");
  }
  {
    Timer timer;
    varn::table::WorkArea& t = *areas.Area(1);
    varn::table::WorkArea& p = *areas.Area(3);
    const int member = t.FieldIndex("MEMBER"), pay_member = p.FieldIndex("MEMBER");
    size_t payments = 0;
    for (t.GoTop(); !t.Eof(); t.Skip(1)) {
      const std::string_view number = t.Raw(member);
      if (!p.Seek(number)) continue;
      for (; !p.Eof() && p.Raw(pay_member) == number; p.Skip(1)) ++payments;
    }
    plain_payments = timer.Report("plain pass with each member's payments");
    std::printf("  payments walked: %zu\n", payments);
  }
  areas.CloseAll();
  std::printf("  peak private memory of the plain passes: %ld MB\n", peak.Restart());

  {
    // Member order, no filters, All Members, the page length kept, to a file.
    keys->AddKeys({key::kEnter, 'N', 'N', 'N', key::kEnter, key::kEnter});
    AnswerFile(*keys, out);
    Timer timer;
    varn::app::AGEING(s);
    const double wall = timer.Report("ageing report to a file");
    std::printf("  ratio to the plain pass: %.2f (target at most 4)\n", wall / plain);
    std::printf("  file: %ju bytes\n", std::uintmax_t(std::filesystem::file_size(out)));
    std::printf("  peak private memory: %ld MB\n", peak.Restart());
  }
  {
    // The period kept, member order, no filters, All Members, one copy.
    keys->AddKeys({key::kEnter, key::kEnter, key::kEnter, 'N', 'N', 'N', key::kEnter});
    AnswerFile(*keys, out);
    Timer timer;
    varn::app::RECSTMTS(s);
    const double wall = timer.Report("receipts statements to a file");
    std::printf("  ratio to the plain pass with payments: %.2f (target at most 4)\n",
                wall / plain_payments);
    std::printf("  file: %ju bytes\n", std::uintmax_t(std::filesystem::file_size(out)));
    std::printf("  peak private memory: %ld MB\n", peak.Restart());
  }
  std::remove(out.c_str());
  std::printf("peak resident memory, mapped tables included: %ld MB\n",
              varn::bench::StatusKb("VmHWM:") / 1024);
  return 0;
}
