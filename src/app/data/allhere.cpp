// What every start makes sure of: settings and side files, the data tables
// with their sample records, printer drivers, the help table, the start-up
// batch file and fresh indexes.
#include "app/data/allhere.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/data/file_stamp.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/data/table_layouts.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/file_io.h"
#include "platform/table/file_lock.h"
#include "platform/table/file_swap.h"
#include "platform/table/repair_marks.h"
#include "platform/table/work_area.h"
#include "platform/table/work_areas.h"

namespace varn::app {

namespace {

// Creates a table from its field list; with `fill`, opens it exclusively in
// work area 1 and lets `fill` write its first records.
void MakeTable(Session& s, const std::string& file, const std::vector<table::FieldDef>& fields,
               const std::function<void(table::WorkArea&)>& fill = nullptr) {
  table::WorkArea::Create(file, fields, s.Today());
  if (!fill) return;
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kMembers);
  table::OpenOptions exclusive;
  exclusive.exclusive = true;
  if (!areas.Use(file, exclusive)) {
    throw sys::RunError(sys::ErrorKind::kOpen, "open error", "ALLHERE", file, EWOULDBLOCK);
  }
  fill(areas.Current());
  areas.Close();
}

// Field setters by name, for the sample records.
struct Filler {
  table::WorkArea& t;
  void Text(const char* field, const char* value) { t.PutString(t.FieldIndex(field), value); }
  void Num(const char* field, double value) { t.PutNumber(t.FieldIndex(field), value); }
  void Date(const char* field, int32_t value) { t.PutDate(t.FieldIndex(field), value); }
  void Flag(const char* field, bool value) { t.PutLogical(t.FieldIndex(field), value); }
};

void MakeDataTables(Session& s, const std::string& dir) {
  const int32_t today = s.Today();
  if (!sys::FileExists(dir + "MINVOICE.DBF")) {
    SayMessage(s, "Making MINVOICE.DBF");
    MakeTable(s, dir + "MINVOICE.DBF", MinvoiceFields(), [today](table::WorkArea& t) {
      t.AppendBlank();
      Filler f{t};
      f.Num("INVOICE", 0);
      f.Text("MEMBER", "TW-5555");
      f.Num("AMOUNT", 12.99);
      f.Date("DATE", today);
      f.Text("DESC", "Monthly Dues");
      f.Text("TYPE", "Regular");
      f.Text("CLASS", "XXX");
      f.Text("GROUP", "GROUP A");
      t.Commit();
    });
  }
  if (!sys::FileExists(dir + "PAYMENTS.DBF")) {
    SayMessage(s, "Making PAYMENTS.DBF");
    MakeTable(s, dir + "PAYMENTS.DBF", PaymentsFields(), [today](table::WorkArea& t) {
      t.AppendBlank();
      Filler f{t};
      f.Num("PAYMENT", 0);
      f.Text("MEMBER", "TW-5555");
      f.Num("AMOUNT", 10);
      f.Date("DATE", today - 30);
      f.Text("CHECK", "Check # 33838  (Late!)");
      f.Text("TYPE", "Regular");
      f.Text("CLASS", "XXX");
      f.Text("GROUP", "GROUP A");
      t.Commit();
    });
  }
  if (!sys::FileExists(dir + "MEMBERS.DBF")) {
    SayMessage(s, "Making the MEMBERS.DBF");
    MakeTable(s, dir + "MEMBERS.DBF", MembersFields(), [today](table::WorkArea& t) {
      t.AppendBlank();
      Filler f{t};
      f.Text("MEMBER", "TW-5555");
      f.Text("NAME", "TONY WATCHER");
      f.Text("FIRSTNAME", "BLOCKHEAD");
      f.Text("ADDRESS1", "P.O. Box 5555");
      f.Text("ADDRESS2", "Suite #1001");
      f.Text("CITY", "Anycity");
      f.Text("STATE", "FL");
      f.Text("ZIP", "55555-5555");
      f.Text("PHONE1", "(800) 555-5555");
      f.Date("DATE", today - 730);
      f.Text("TYPE", "Regular");
      f.Text("CLASS", "XXX");
      f.Flag("ACTIVE", true);
      f.Num("BALANCE", 120);
      f.Num("DUES", 10);
      f.Date("LASTDATE", today - 30);
      f.Date("NEXTDATE", today + 30);
      f.Text("GROUP", "GROUP A");
      t.Commit();
    });
  }
  if (!sys::FileExists(dir + "MEMBMEMO.DBF")) {
    SayMessage(s, "Making the MEMBMEMO.DBF");
    MakeTable(s, dir + "MEMBMEMO.DBF", MembmemoFields());
  }
}

void MakePrinterDrivers(Session& s) {
  const std::string shared = SharedDir();
  const bool shared_install = sys::FileExists(shared + "MENU.BAT");
  if (!sys::FileExists("PDRIVER.CFG") && !sys::FileExists(shared + "PDRIVER.CFG")) {
    var::PD_NAME.Set(s, "NO Printer Selected");
    for (int i = 1; i <= 16; ++i) var::PD_n(i).Set(s, "");
    SaveVars(s, shared_install ? shared + "PDRIVER.CFG" : "PDRIVER.CFG", kDriverPattern);
  }
  if (!sys::FileExists("PDRIVER.DBF") && !sys::FileExists(shared + "PDRIVER.DBF")) {
    SayMessage(s, "Making the PDRIVER.DBF");
    MakeTable(s, shared_install ? shared + "PDRIVER.DBF" : "PDRIVER.DBF", PdriverFields(),
              [](table::WorkArea& t) {
                for (const DriverRow& row : DefaultDrivers()) {
                  t.AppendBlank();
                  for (const auto& [field, value] : row.values) {
                    t.PutString(t.FieldIndex(field), value);
                  }
                  t.Commit();
                }
              });
  }
}

void MakeHelpTable(Session& s) {
  const std::string shared = SharedDir();
  const bool shared_help =
      sys::FileExists(shared + "varnmenu.exe") || sys::FileExists(shared + "menu.bat");
  const std::string file = shared_help ? shared + "varnhelp.DBF" : "varnhelp.dbf";
  if (sys::FileExists(file)) return;
  SayMessage(s, "Making the VARNHELP.DBF");
  MakeTable(s, file, VarnhelpFields());
}

void MakeStartBatch() {
  if (sys::FileExists("MEMBERS.BAT")) return;
  // The run time reads its file-handle count and expanded-memory use from
  // this variable.
  const std::string text =
      "SET VARNRUN=FILES:55;EMS:0\r\n"
      "VARNMEM%1 %2 %3 %4\r\n";
  std::error_code ec = sys::WriteWholeFile("MEMBERS.BAT", text);
  if (ec)
    throw sys::RunError(sys::ErrorKind::kOpen, "open error", "ALLHERE", "MEMBERS.BAT", ec.value());
}

struct GroupMessages {
  const char* making;
  const char* refused;
  const char* in_use;
  double pause;
};

GroupMessages MessagesOf(const std::string& table) {
  if (table == "MEMBERS") {
    return {"Making/Reindexing the MEMBERs (MEMBERS.DBF) Indexes",
            "Cannot Reindex MEMBERS.DBF Indexes!  Being Used Exclusively!",
            "Cannot Reindex MEMBERS.DBF Indexes!  In Use at Another Station!", 0};
  }
  if (table == "MEMBMEMO") {
    return {"Making/Reindexing the MEMBERs (MEMBMEMO.DBF) Indexes",
            "Cannot Reindex MEMBMEMO.DBF Indexes!  Being Used Exclusively!",
            "Cannot Reindex MEMBMEMO.DBF Indexes!  In Use at Another Station!", 0};
  }
  if (table == "PAYMENTS") {
    return {"Making/Reindexing the Payments (PAYMENTS.DBF) Indexes",
            "Cannot Reindex PAYMENTS.DBF Indexes!  Being Used Exclusively!",
            "Cannot Reindex PAYMENTS.DBF Indexes!  In Use at Another Station!", 3};
  }
  return {"Making/Reindexing the Invoice (MINVOICE.DBF) Indexes",
          "Cannot Reindex MINVOICE.DBF Indexes!  Being Used Exclusively!",
          "Cannot Reindex MINVOICE.DBF Indexes!  In Use at Another Station!", 3};
}

bool GroupNeedsBuild(Session& s, const std::string& dir, const IndexGroup& group) {
  for (const IndexFile& f : group.files) {
    if (f.triggers && !sys::FileExists(dir + f.file)) return true;
  }
  // Stale: the first index was not built today.
  return var::D_AINDEX(s) && sys::FileDate(dir + group.files.front().file) != s.Today();
}

// False when the table was in use elsewhere and nothing was built.
bool RebuildGroup(Session& s, const std::string& dir, const IndexGroup& group) {
  const GroupMessages messages = MessagesOf(group.table);
  SayMessage(s, messages.making);
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kMembers);
  const std::string table_name = dir + group.table;
  auto refuse = [&s, &areas, &messages](const char* message) {
    s.con().Tone(2323, 3);
    SayMessage(s, message);
    if (messages.pause > 0) s.con().WaitKey(messages.pause);
    areas.Close();
    return false;
  };
  if (!USE_NET(s, table_name, false, 3)) return refuse(messages.refused);
  // A station that has the indexes open keeps using them: they are left as
  // they are, and the next start tries again.
  for (const IndexFile& f : group.files) {
    if (table::IndexFileHeldElsewhere(dir + f.file)) return refuse(messages.in_use);
  }
  try {
    if (var::D_VISUAL(s)) {
      for (const IndexFile& f : group.files) CINDEX(s, table_name, dir + f.file, f.key);
    } else {
      std::vector<std::string> files, keys;
      for (const IndexFile& f : group.files) {
        files.push_back(dir + f.file);
        keys.push_back(f.key);
      }
      areas.BuildIndexes(files, keys);
      for (const std::string& file : files) StampWithSessionTime(s, file);
    }
  } catch (const sys::RunError& e) {
    // Another station opened one of them after the look above.
    if (e.kind() != sys::ErrorKind::kOpen || e.os_error() != EWOULDBLOCK) throw;
    return refuse(messages.in_use);
  }
  areas.Close();
  return true;
}

// --- Repair of changes cut short -------------------------------------------

// A posting cut short ("post MEMBER PAYHIST-BEFORE AMOUNT [RECNO]"): when
// the member's payment history shows the value from before, the member's
// change never came, and the payment record goes again; either way the
// payment is then whole or absent. The dead run's lock on the member went
// with it, so other stations may have posted to the member since: their
// payments stand after this one in the table, each on the history as it
// found it, and count towards the value from before. False when the tables
// are in use.
bool RepairPosting(Session& s, const std::string& dir, const std::string& detail) {
  char member_no[64] = {};
  double hist_before = 0, amount = 0;
  unsigned long recno = 0;
  const int got = std::sscanf(detail.c_str(), "post %63s %lf %lf %lu", member_no, &hist_before,
                              &amount, &recno);
  if (got < 3) return true;
  if (got < 4) return true;  // no payment record yet: an append mark covers a blank one
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kMembers);
  if (!USE_NET(s, dir + "MEMBERS", true, 1)) return false;
  table::WorkArea& members = areas.Current();
  const MemberFields member_fields(members, Need::kPresent);
  const int f_member = member_fields.member.index(), f_hist = member_fields.payhist.index();
  bool found = false;
  double hist = 0;
  for (members.GoTop(); !members.Eof() && !found; members.Skip()) {
    found = ALLTRIM(members.GetString(f_member)) == member_no;
    if (found) hist = members.GetNumber(f_hist);
  }
  areas.Close();
  if (!found) return true;
  if (!USE_NET(s, dir + "PAYMENTS", true, 1)) return false;
  table::WorkArea& pay = areas.Current();
  const PaymentFields pay_fields(pay, Need::kPresent);
  const int p_member = pay_fields.member.index(), p_amount = pay_fields.amount.index();
  double later = 0;
  for (uint32_t n = static_cast<uint32_t>(recno) + 1; n <= pay.RecCount(); ++n) {
    pay.Goto(n);
    if (!pay.Deleted() && ALLTRIM(pay.GetString(p_member)) == member_no)
      later += pay.GetNumber(p_amount);
  }
  if (std::abs(hist - (hist_before + later)) <= 0.005) {
    pay.Goto(static_cast<uint32_t>(recno));
    if (!pay.Eof() && ALLTRIM(pay.GetString(p_member)) == member_no) pay.Unappend();
  }
  areas.Close();
  return true;
}

// The payment record a posting mark names (0: none yet).
unsigned long PostedRecord(const std::string& detail) {
  char member_no[64] = {};
  double hist_before = 0, amount = 0;
  unsigned long recno = 0;
  std::sscanf(detail.c_str(), "post %63s %lf %lf %lu", member_no, &hist_before, &amount, &recno);
  return recno;
}

// An invoice cut short ("invoice NUMBER"): the counter was raised before
// the record was written. When no record holds the number, the number is
// given back while the counter still reads it (once another station has
// issued the next one it stays a gap: a number is never issued twice). A
// blank record is taken out by the append's own mark. False when the table
// or the counter is in use.
bool RepairInvoice(Session& s, const std::string& dir, const std::string& detail) {
  long long number = 0;
  if (std::sscanf(detail.c_str(), "invoice %lld", &number) != 1) return true;
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kMembers);
  if (!USE_NET(s, dir + "MINVOICE", false, 1)) return false;
  table::WorkArea& inv = areas.Current();
  const int f = InvoiceFields(inv, Need::kPresent).invoice.index();
  bool stored = false;
  for (uint32_t r = inv.RecCount(); r > 0 && !stored && f >= 0; --r) {
    inv.Goto(r);
    stored = std::llround(inv.GetNumber(f)) == number;
  }
  areas.Close();
  if (stored) return true;
  // The counter's lock as a station issuing a number takes it (byte 0 of
  // invoice.lck), so no number is issued while this one is given back.
  const std::string lock_file = sys::ResolveDosPath(dir + "invoice.lck");
  const int fd = open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool held = false;
  for (int attempt = 0; attempt < 50 && !held; ++attempt) {
    held = table::TryRangeLock(fd, 0, 1, true, lock_file);
    if (!held) usleep(20000);
  }
  bool done = false;
  if (held) {
    try {
      const std::string cfg = dir + "invoice.cfg";
      var::INVOICE.Set(s, 0);
      if (sys::FileExists(cfg)) LoadVars(s, cfg);
      if (std::llround(var::INVOICE(s)) == number) {
        var::INVOICE.Set(s, static_cast<double>(number - 1));
        SaveVars(s, cfg, var::INVOICE.name());
      }
      done = true;
    } catch (const sys::RunError&) {
      // Tried again at the next start.
    }
    table::RangeUnlock(fd, 0, 1);
  }
  close(fd);
  return done;
}

// A customer copy cut short ("customer MEMBER NUMBER"): the customer record
// is written before the member is given its number. When the record is
// there, the member's change is completed; otherwise the member is as it
// was. False when a table is in use.
bool RepairCustomerCopy(Session& s, const std::string& dir, const std::string& detail) {
  char member_no[64] = {};
  double number = 0;
  if (std::sscanf(detail.c_str(), "customer %63s %lf", member_no, &number) != 2) return true;
  std::string cusloc = var::D_CUSLOC(s);
  std::erase(cusloc, ' ');
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kMembers);
  if (!USE_NET(s, cusloc + "CUSTOMER", false, 1)) return !sys::FileExists(cusloc + "CUSTOMER.DBF");
  table::WorkArea& customers = areas.Current();
  const int f_number = CustomerNumberField(customers, Need::kPresent).customer.index();
  bool stored = false;
  for (uint32_t r = customers.RecCount(); r > 0 && !stored && f_number >= 0; --r) {
    customers.Goto(r);
    stored = !customers.Deleted() && customers.GetNumber(f_number) == number;
  }
  areas.Close();
  if (!stored) return true;
  if (!USE_NET(s, dir + "MEMBERS", false, 1)) return false;
  table::WorkArea& members = areas.Current();
  const MemberFields member_fields(members, Need::kPresent);
  const int f_member = member_fields.member.index(), f_customer = member_fields.customer.index();
  bool done = true;
  for (members.GoTop(); !members.Eof() && f_customer >= 0; members.Skip()) {
    if (ALLTRIM(members.GetString(f_member)) != member_no) continue;
    if (members.GetNumber(f_customer) == 0) {
      done = members.LockRecord();
      if (done) {
        members.PutNumber(f_customer, number);
        members.Unlock();
      }
    }
    break;
  }
  areas.Close();
  return done;
}

// The marks that a run which died half-way left in the data directory, and
// repair marks of damaged indexes.
std::vector<table::RepairMarks::Mark> AbandonedMarks(table::RepairMarks* marks) {
  if (marks == nullptr) return {};
  try {
    return marks->Abandoned();
  } catch (const sys::RunError&) {
    return {};
  }
}

// Puts right what the marks name: postings, invoices and customer copies
// first (they change two tables or a table and a counter; their mark goes
// once done), then the blank records of appends cut short.
// Returns the marks whose tables need their indexes built again; those go
// once the rebuild is done.
std::vector<table::RepairMarks::Mark> RepairCutShort(Session& s, const std::string& dir,
                                                     table::RepairMarks* marks) {
  std::vector<table::RepairMarks::Mark> rebuild;
  std::vector<table::RepairMarks::Mark> found = AbandonedMarks(marks);
  // Postings latest first: one taken out no longer counts as a later
  // payment for an earlier posting to the same member.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return PostedRecord(a.detail) > PostedRecord(b.detail);
  });
  for (const table::RepairMarks::Mark& m : found) {
    if (m.detail.rfind("post ", 0) == 0) {
      SayMessage(s, "Completing a payment cut short in " + m.table + ".DBF");
      if (!RepairPosting(s, dir, m.detail)) continue;
      marks->Clear(m);
      table::RepairMarks::Mark reindex = m;
      reindex.slot = SIZE_MAX;  // nothing left to clear
      rebuild.push_back(reindex);
      continue;
    }
    if (m.detail.rfind("invoice ", 0) == 0) {
      SayMessage(s, "Repairing an invoice cut short in " + m.table + ".DBF");
      if (RepairInvoice(s, dir, m.detail)) marks->Clear(m);
      continue;
    }
    if (m.detail.rfind("customer ", 0) == 0) {
      SayMessage(s, "Repairing a customer copy cut short in " + m.table + ".DBF");
      if (RepairCustomerCopy(s, dir, m.detail)) marks->Clear(m);
      continue;
    }
    if (m.detail == "append") {
      table::WorkAreas& areas = s.areas();
      areas.Select(WorkAreaNo::kMembers);
      if (USE_NET(s, dir + m.table, true, 1)) {
        areas.Current().TakeOutBlankLast();
        areas.Close();
      }
    }
    rebuild.push_back(m);
  }
  return rebuild;
}

// The directory a data file's marks are kept in: "" for the current one.
std::string MarksDirOf(const std::string& file) {
  const std::string path = table::ResolvePath(file, "");
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// The companion's customer indexes, built again as each file's header
// describes it. False when nothing was built: the table or an index is in
// use, or an index is of a kind built only by its own program.
bool RebuildCustomerIndexes(Session& s, const std::string& cusloc) {
  SayMessage(s, "Making/Reindexing the Customer (CUSTOMER.DBF) Indexes");
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kMembers);
  auto refuse = [&s, &areas](const std::string& message) {
    s.con().Tone(2323, 3);
    SayMessage(s, message);
    s.con().WaitKey(3);
    areas.Close();
    return false;
  };
  const char kInUse[] = "Cannot Reindex CUSTOMER.DBF Indexes!  In Use at Another Station!";
  if (!USE_NET(s, cusloc + "CUSTOMER", false, 3))
    return refuse("Cannot Reindex CUSTOMER.DBF Indexes!  Being Used Exclusively!");
  std::vector<std::string> files;
  for (const char* name : kCustomerIndexes) {
    const std::string file = table::ResolvePath(cusloc + name, ".NTX");
    if (!sys::FileExists(file)) continue;
    if (table::IndexFileHeldElsewhere(file)) return refuse(kInUse);
    files.push_back(file);
  }
  try {
    if (!files.empty()) areas.RebuildIndexes(files);
  } catch (const sys::RunError& e) {
    if (e.kind() == sys::ErrorKind::kOpen && e.os_error() == EWOULDBLOCK) return refuse(kInUse);
    if (e.kind() != sys::ErrorKind::kDatabase) throw;
    const std::string& path = e.subject();
    return refuse("Cannot Reindex " + path.substr(path.find_last_of('/') + 1) +
                  "!  Reindex it in the Customer program!");
  }
  areas.Close();
  return true;
}

// A customer copy cut short in the customer table (an append or a change
// whose indexes were not all written) leaves its mark in that table's own
// directory, which may be the data directory (its marks are then among
// `repair`, appends already taken out). Its indexes are rebuilt and the
// marks cleared; when that cannot be done now, the next start tries again.
void RepairCustomerTable(Session& s, const std::string& marks_dir, table::RepairMarks* data_marks,
                         const std::vector<table::RepairMarks::Mark>& repair) {
  std::string cusloc = var::D_CUSLOC(s);
  std::erase(cusloc, ' ');
  const std::string dir = MarksDirOf(cusloc + "CUSTOMER.DBF");
  table::RepairMarks* marks = data_marks;
  std::vector<table::RepairMarks::Mark> found;
  if (dir == marks_dir) {
    for (const table::RepairMarks::Mark& m : repair)
      if (m.table == "CUSTOMER") found.push_back(m);
  } else {
    if (!sys::FileExists(table::ResolvePath(cusloc + "CUSTOMER.DBF", ""))) return;
    // A rebuild of its indexes that died half-way is settled as the data
    // directory's are.
    table::SettleSwaps(dir);
    marks = s.areas().MarksOf(dir);
    for (const table::RepairMarks::Mark& m : AbandonedMarks(marks)) {
      if (m.table != "CUSTOMER") continue;
      if (m.detail == "append") {
        // A blank record of an append cut short goes first; not while the
        // table is in use.
        table::WorkAreas& areas = s.areas();
        areas.Select(WorkAreaNo::kMembers);
        if (!USE_NET(s, cusloc + "CUSTOMER", true, 1)) return;
        areas.Current().TakeOutBlankLast();
        areas.Close();
      }
      found.push_back(m);
    }
  }
  if (found.empty() || !RebuildCustomerIndexes(s, cusloc)) return;
  for (const table::RepairMarks::Mark& m : found)
    if (m.slot != SIZE_MAX) marks->Clear(m);
}

}  // namespace

void ALLHERE(Session& s, bool force_index) {
  VARN_PROC(s, "ALLHERE");
  // Settings: defaults, then the start-up copy over them, then the data copy
  // refreshed from the result. A first run also opens the configuration.
  SetDefaultSettings(s);
  if (!sys::FileExists(kStartupSettingsFile)) {
    s.con().keyboard().Push('3');
    SaveVars(s, kStartupSettingsFile, kSettingsPattern);
  }
  LoadVars(s, kStartupSettingsFile);
  SaveVars(s, DataSettingsFile(s), kSettingsPattern);

  const std::string dir = DataDir(s);
  const int32_t today = s.Today();
  var::DA_START.Set(s, today - 365);
  var::DA_END.Set(s, today);
  var::INVOICE.Set(s, 0);
  var::NUMLINES.Set(s, 55);
  if (!sys::FileExists(dir + "dates.cfg")) SaveVars(s, dir + "dates.cfg", kDatesPattern);
  if (!sys::FileExists(dir + "invoice.cfg")) SaveVars(s, dir + "invoice.cfg", var::INVOICE.name());
  if (!sys::FileExists(dir + "numlines.cfg"))
    SaveVars(s, dir + "numlines.cfg", var::NUMLINES.name());

  MakeDataTables(s, dir);
  MakePrinterDrivers(s);
  MakeHelpTable(s);
  MakeStartBatch();

  // A change another run left half-done is repaired now, the same day: its
  // table's indexes are built again like the daily reindex builds them.
  const std::string marks_dir = MarksDirOf(dir + "MEMBERS.DBF");
  // Packs and rebuilds a dead run left half-way are finished or thrown
  // away first, so the repair below reads whole files.
  table::SettleSwaps(marks_dir);
  table::RepairMarks* marks = s.areas().MarksOf(marks_dir);
  const std::vector<table::RepairMarks::Mark> repair = RepairCutShort(s, dir, marks);
  for (const IndexGroup& group : IndexGroups()) {
    bool marked = false;
    for (const table::RepairMarks::Mark& m : repair) marked = marked || m.table == group.table;
    if (!force_index && !marked && !GroupNeedsBuild(s, dir, group)) continue;
    if (!RebuildGroup(s, dir, group) || !marked) continue;
    for (const table::RepairMarks::Mark& m : repair)
      if (m.table == group.table && m.slot != SIZE_MAX) marks->Clear(m);
  }
  RepairCustomerTable(s, marks_dir, marks, repair);
}

}  // namespace varn::app
