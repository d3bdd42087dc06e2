// Alt-M: the member becomes a customer of the companion receivables data,
// numbered from the shared customer-number counter.
#include <algorithm>
#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/members/members.h"
#include "app/records/append_lock.h"
#include "app/records/screen_bits.h"
#include "app/records/table_rows.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/repair_marks.h"

namespace varn::app {

namespace ms = member_screen;

namespace {

constexpr double kMaxCustomer = 999999;

// Member field -> customer field.
struct Copy {
  const char* customer;
  const char* member;
};
constexpr Copy kCopies[] = {
    {"NAME", "NAME"},   {"ADDR1", "ADDRESS1"}, {"ADDR2", "ADDRESS2"}, {"CITY", "CITY"},
    {"STATE", "STATE"}, {"ZIP", "ZIP"},        {"PHONE", "PHONE1"},   {"TYPE", "TYPE"},
    {"CLASS", "CLASS"}, {"DATE", "DATE"},      {"FAX", "FAX"},        {"ATTN", "FIRSTNAME"},
};

// The customer number as the table holds it; 0 when it has no such field.
double CustomerNumber(const table::WorkArea& t) {
  return CustomerNumberField(t, Need::kPresent).customer(t);
}

// The next number from VARNCUST.CFG, taken under its record lock; 0 when
// the counter table cannot be had.
double NumberFromCounter(Session& s) {
  s.areas().Select(WorkAreaNo::kCounter);
  double number = 0;
  const std::string name = ALLTRIM(var::D_CUSLOC(s)) + "VARNCUST.CFG";
  if (sys::FileExists(sys::ResolveDosPath(name)) && USE_NET(s, name, false, 5)) {
    table::WorkArea& counter = s.areas().Current();
    counter.GoTop();
    const NumField f = CustomerNumberField(counter, Need::kPresent).customer;
    try {
      if (!counter.Eof() && f.found() && LockCurrentRecord(s)) {
        number = f(counter) + 1;
        f.Put(counter, number);
        counter.Unlock();
      }
    } catch (const sys::RunError&) {
      s.areas().Close();
      s.areas().Select(WorkAreaNo::kMembers);
      throw;
    }
    s.areas().Close();
  }
  s.areas().Select(WorkAreaNo::kMembers);
  return number;
}

// The member's values into the new customer record (current and locked).
void FillCustomer(table::WorkArea& customer, table::WorkArea& member, double number) {
  const NumField n = CustomerNumberField(customer, Need::kPresent).customer;
  if (n.found()) n.Put(customer, number);
  for (const Copy& c : kCopies) {
    const int to = customer.FieldIndex(c.customer);
    const int from = member.FieldIndex(c.member);
    if (to < 0 || from < 0) continue;
    const char to_type = customer.fields()[to].type;
    if (to_type == member.fields()[from].type) {
      PutFieldValue(customer, to, FieldValue(member, from));
    } else if (to_type == 'C') {
      customer.PutString(to, FieldDisplayText(member, from));
    }
  }
}

void RowMessage(Session& s, const char* colour, const std::string& text) {
  s.UseColour(colour);
  SayMessage(s, text);
}

}  // namespace

void CopyMemberToCustomer(Session& s) {
  VARN_PROC(s, "MEMBERS");
  term::Console& con = s.con();
  table::WorkArea* member = s.areas().Area(WorkAreaNo::kMembers);
  table::WorkArea* customer = s.areas().Area(WorkAreaNo::kCustomers);
  if (!var::D_CUSTOMER(s) || member == nullptr || customer == nullptr || member->Eof() ||
      CustomerNumber(*member) != 0) {
    con.Tone(232, 1);
    return;
  }
  RowMessage(s, "RBLINK", "Standby, Adding this Member's record to the VARN Customer Database!");
  auto refuse = [&s, &con](const std::string& text) {
    s.areas().Select(WorkAreaNo::kMembers);
    RowMessage(s, "RBLINK", text);
    s.UseColour("WHITE");
    con.Tone(2323, 3);
    con.keyboard().Clear();
    con.WaitKey(3);
  };
  const char kUnchanged[] = "Sorry, no customer record could be added: this member is unchanged!";
  // The member first: once it is held, nothing can stop its customer number
  // from following the customer record.
  s.areas().Select(WorkAreaNo::kMembers);
  if (!LockCurrentRecord(s)) {
    refuse(kUnchanged);
    return;
  }
  const MemberFields mf(*member);
  const std::string member_no = ALLTRIM(mf.member(*member));
  // The record is appended and held, and its fields go with its first
  // write, so no station ever sees it blank.
  double number = 0;
  LockedAppend appended = LockedAppend::kRefused;
  try {
    // A number taken from the counter and then not used is a gap, never a
    // number given twice.
    number = NumberFromCounter(s);
    s.areas().Select(WorkAreaNo::kCustomers);
    appended = AppendUnderFileLock(s, [&] {
      if (number > 0) return true;
      // Without the counter the number is the last one plus 1, read under
      // the file lock of the append so two stations cannot both take it.
      customer->SetOrder(1);
      customer->GoBottom();
      number = std::min(CustomerNumber(*customer) + 1, kMaxCustomer);
      return true;
    });
  } catch (const sys::RunError& e) {
    if (!IsWriteFailure(e)) throw;
    member->Unlock();
    refuse(NotDoneBecause(e, "no customer record was added!"));
    return;
  }
  if (appended != LockedAppend::kAppended) {
    member->Unlock();
    refuse(kUnchanged);
    return;
  }
  // Marked before the customer record is written: should the run die
  // before the member's change, the next start completes it.
  table::RepairMarks* marks = member->repair_marks();
  const uint32_t customer_recno = customer->RecNo();
  try {
    if (marks) {
      marks->Begin(member->path(), "customer",
                   "customer " + member_no + " " + std::to_string(static_cast<long long>(number)));
    }
    FillCustomer(*customer, *member, number);
    customer->Unlock();
  } catch (const sys::RunError& e) {
    if (!IsWriteFailure(e)) throw;
    try {
      customer->Unappend();
    } catch (const sys::RunError&) {
      // Still blank: the next start takes it out.
    }
    customer->Unlock();
    member->Unlock();
    if (marks) marks->End(member->path(), "customer");
    refuse(NotDoneBecause(e, "no customer record was added!"));
    return;
  }
  s.areas().Select(WorkAreaNo::kMembers);
  try {
    mf.customer.Put(*member, number);
    member->Unlock();
  } catch (const sys::RunError& e) {
    if (!IsWriteFailure(e)) throw;
    // The member stays as it was, so the customer record goes again: a
    // later Alt-M would otherwise add the member a second time.
    member->Unlock();
    s.areas().Select(WorkAreaNo::kCustomers);
    customer->Goto(customer_recno);
    if (customer->LockRecord()) customer->Unappend();
    customer->Unlock();
    s.areas().Select(WorkAreaNo::kMembers);
    member->Goto(member->RecNo());
    if (marks) marks->End(member->path(), "customer");
    refuse(NotDoneBecause(e, "no customer record was added!"));
    return;
  }
  if (marks) marks->End(member->path(), "customer");
  con.Tone(123, 1);
  RowMessage(s, "WBLINK",
             "Customer Number: " + std::to_string(static_cast<long long>(number)) +
                 " assigned to this member!");
  con.keyboard().Clear();
  con.WaitKey(5);
}

}  // namespace varn::app
