// Taking a payment from the member on screen, and the last receipt.
#include "app/members/payments.h"

#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/billing/payprint.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/labels/labels.h"
#include "app/members/member_actions.h"
#include "app/members/members.h"
#include "app/records/append_lock.h"
#include "app/records/screen_bits.h"
#include "platform/table/repair_marks.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {
namespace {

void Refuse(Session& s, const std::string& message) { ShowFailure(s, message, {{2323, 2}}); }

std::string NotPostedBecause(const sys::RunError& e) {
  return NotDoneBecause(e, "the payment was not posted!");
}

const char kTooLarge[] = "Amount too large for this member's totals; the payment was not posted!";

// Whether the member's BALANCE and PAYHIST can both take `amount`: a total
// that no longer fits its field would be lost, so such a payment is refused.
bool TotalsTake(const table::WorkArea& member, double balance, double payhist, double amount) {
  const MemberFields f(member);
  return member.NumberFits(f.balance.index(), balance - amount) &&
         member.NumberFits(f.payhist.index(), payhist + amount);
}

}  // namespace

double ProposedPayment(Session& s) {
  const MemberInfo m = CurrentMember(s);
  return m.dues > m.balance ? m.balance : m.dues;
}

bool PostPayment(Session& s, const PaymentInput& in, bool settles_due_date) {
  table::WorkAreas& areas = s.areas();
  areas.Select(WorkAreaNo::kMembers);
  table::WorkArea& member = areas.Current();
  if (member.Eof()) return false;
  // Both tables' fields before anything is locked or written: a table
  // without one of them is refused whole.
  const MemberFields mf(member);
  table::WorkArea* pay_area = areas.Area(WorkAreaNo::kPayments);
  if (pay_area == nullptr) throw sys::RunError(sys::ErrorKind::kDatabase, "database required");
  const PaymentFields pf(*pay_area);
  // A table this station may only read can never be changed: say so at
  // once rather than wait for a lock that cannot be had.
  for (table::WorkArea* t : {&member, areas.Area(WorkAreaNo::kPayments)}) {
    if (t != nullptr && t->read_only()) {
      Refuse(s, t->alias() + " is read-only here; the payment was not posted!");
      return false;
    }
  }
  // The member first: once it is held, nothing can stop the member's change
  // from following the payment record.
  if (!LockCurrentRecord(s)) {
    Refuse(s, "This member's record is in use; the payment was not posted!");
    return false;
  }
  const std::string number_text = mf.member(member);
  // Checked on the member as re-read under the lock, before anything is
  // written, so a refused payment leaves no record and uses no number.
  const double balance = mf.balance(member), payhist = mf.payhist(member);
  if (!TotalsTake(member, balance, payhist, in.amount)) {
    member.Unlock();
    Refuse(s, kTooLarge);
    return false;
  }

  areas.Select(WorkAreaNo::kPayments);
  table::WorkArea& pay = areas.Current();
  pay.SetOrder(1);
  // The posting is marked before its first write, with what the next start
  // needs to take out a payment whose member change never came.
  table::RepairMarks* marks = pay.repair_marks();
  const std::string posting = "post " + ALLTRIM(number_text) + " " + std::to_string(payhist) + " " +
                              std::to_string(in.amount);
  // The number is taken while the file lock for the append is held, so no
  // other station can take the same one in between.
  double number = 1;
  LockedAppend appended;
  try {
    if (marks) marks->Begin(pay.path(), "post", posting);
    appended = AppendUnderFileLock(s, [&pay, &pf, &number] {
      pay.GoBottom();
      number = pay.Eof() ? 1 : pf.payment(pay) + 1;
      return true;
    });
  } catch (const sys::RunError& e) {
    // The blank record could not be added; the engine cut the file back.
    if (!IsWriteFailure(e)) throw;
    pay.Unlock();
    if (marks) marks->End(pay.path(), "post");
    areas.Select(WorkAreaNo::kMembers);
    member.Unlock();
    Refuse(s, NotPostedBecause(e));
    return false;
  }
  if (appended != LockedAppend::kAppended) {
    if (marks) marks->End(pay.path(), "post");
    areas.Select(WorkAreaNo::kMembers);
    member.Unlock();
    Refuse(s, appended == LockedAppend::kAbandoned
                  ? "Gave up waiting for the payments files; the payment was not posted!"
                  : "Could not add the payment record; the payment was not posted!");
    return false;
  }
  const uint32_t payment_recno = pay.RecNo();
  try {
    if (marks) marks->Begin(pay.path(), "post", posting + " " + std::to_string(payment_recno));
    pf.payment.Put(pay, number);
    pf.member.Put(pay, number_text);
    pf.date.Put(pay, s.Today());
    pf.amount.Put(pay, in.amount);
    pf.check.Put(pay, in.check);
    pf.type.Put(pay, in.type);
    pf.cls.Put(pay, in.cls);
    pf.group.Put(pay, in.group);
    pay.Unlock();
  } catch (const sys::RunError& e) {
    // The new record goes again (the engine has already taken it out when
    // its own write failed): nothing was posted.
    if (!IsWriteFailure(e)) throw;
    try {
      pay.Unappend();
    } catch (const sys::RunError&) {
      // Still blank, and marked: the next start takes it out.
    }
    pay.Unlock();
    if (marks) marks->End(pay.path(), "post");
    areas.Select(WorkAreaNo::kMembers);
    member.Unlock();
    Refuse(s, NotPostedBecause(e));
    return false;
  }

  // The member's change comes last; should it fail, the payment goes again,
  // so a payment is never stored without its balance change.
  areas.Select(WorkAreaNo::kMembers);
  const int32_t next = mf.nextdate(member);
  const int method = static_cast<int>(mf.pmethod(member));
  const int32_t settled = next == 0 || method == 0 ? s.Today() : next;
  try {
    mf.balance.Put(member, balance - in.amount);
    mf.payhist.Put(member, payhist + in.amount);
    mf.lastdate.Put(member, settled);
    if (settles_due_date) mf.nextdate.Put(member, F_NEXT(s, settled));
    member.Unlock();
  } catch (const sys::RunError& e) {
    if (!IsWriteFailure(e)) throw;
    member.Unlock();  // the engine has put the member back as it was
    areas.Select(WorkAreaNo::kPayments);
    pay.Goto(payment_recno);
    if (pay.LockRecord()) pay.Unappend();
    pay.Unlock();
    areas.Select(WorkAreaNo::kMembers);
    member.Goto(member.RecNo());
    if (marks) marks->End(pay.path(), "post");
    Refuse(s, NotPostedBecause(e));
    return false;
  }
  if (marks) marks->End(pay.path(), "post");
  return true;
}

void PaymentEntry(Session& s) {
  // The payment form is part of the member screen's key procedure.
  VARN_PROC(s, "FMEMBERS");
  term::Console& con = s.con();
  if (s.areas().Area(WorkAreaNo::kMembers) == nullptr ||
      s.areas().Area(WorkAreaNo::kMembers)->Eof())
    return;
  const term::SavedRegion saved = con.SaveAll();
  const std::string colour = member_screen::DrawActionPanel(
      s, "Esc (Exit)   F1 (Help)   PgUp/PgDn (Save & Exit)", 27, "PgUp/PgDn");
  s.UseColour("BLUE");

  const MemberInfo m = CurrentMember(s);
  const double proposal = m.dues > m.balance ? m.balance : m.dues;
  expr::Value amount = expr::Value::Number(proposal, 2);
  expr::Value check = expr::Value::Character(std::string(30, ' '));
  expr::Value type = expr::Value::Character(PAD(m.type, 8));
  expr::Value cls = expr::Value::Character(PAD(m.cls, 8));
  expr::Value group = expr::Value::Character(PAD(m.group, 8));
  con.Say(11, 5, "Enter   Payment Amount: ");
  con.Say(13, 5, "          Check Number: ");
  con.Say(15, 5, "                  Type: ");
  con.Say(16, 5, "                 Class: ");
  con.Say(17, 5, "                 Group: ");
  ui::Form form(con);
  form.Get(11, 29, ui::BindValue("XAMOUNT", &amount), "9999999.99").Valid([&s, &amount, &m] {
    if (amount.number() == 0) return false;
    if (TotalsTake(*s.areas().Area(WorkAreaNo::kMembers), m.balance, m.payhist, amount.number()))
      return true;
    const term::SavedRegion row24 = SaveMessageRow(s);
    Refuse(s, kTooLarge);
    s.con().Restore(row24);
    return false;
  });
  form.Get(13, 29, ui::BindValue("XCHECK", &check));
  form.Get(15, 29, ui::BindValue("XTYPE", &type));
  form.Get(16, 29, ui::BindValue("XCLASS", &cls));
  form.Get(17, 29, ui::BindValue("XGROUP", &group));
  const int key = form.Read();

  if (key != term::key::kEsc) {
    PaymentInput in{amount.number(), check.text(), type.text(), cls.text(), group.text()};
    // Amounts are kept to the cent, so equal amounts compare equal here.
    const bool settles = Amount(in.amount) == Amount(proposal);
    if (PostPayment(s, in, settles)) {
      if (var::D_AUTOP(s)) PAYPRINT(s);
      if (var::D_AUTOL(s)) LABPRINT(s);
    }
  }

  con.Restore(saved);
  con.SetColour(colour);
  s.areas().Select(WorkAreaNo::kMembers);
  F_SHOMEM(s);
  SayMessageIn(s, "WHITE", "");
}

void LastReceipt(Session& s) {
  VARN_PROC(s, "LASTRCPT");
  SayMessageIn(s, "RBLINK", "Standby, Printing Payment Receipt For Last Payment");
  table::WorkAreas& areas = s.areas();
  const std::string number = CurrentMember(s).member;
  areas.Select(WorkAreaNo::kPayments);
  table::WorkArea& pay = areas.Current();
  pay.SetOrder(2);
  // Without a member (an empty member table) there is no number to seek: an
  // empty key would find the first payment of all and print a stranger's.
  if (!number.empty() && pay.Seek(number)) {
    const PaymentFields pf(pay);
    for (;;) {
      pay.Skip(1);
      if (pay.Eof() || pf.member(pay) != number) {
        pay.Skip(-1);
        break;
      }
    }
    PAYPRINT(s);
  }
  areas.Select(WorkAreaNo::kMembers);
  SayMessageIn(s, "WHITE", "");
}

}  // namespace varn::app
