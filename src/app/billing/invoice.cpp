// Entering, storing and printing an invoice for the member on screen.
#include "app/billing/invoice.h"

#include <cctype>
#include <string>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/lock_notice.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/billing/counter_lock.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/data/record_fields.h"
#include "app/records/append_lock.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/table/repair_marks.h"
#include "platform/term/cp437.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

void Refuse(Session& s, const std::string& message) { ShowFailure(s, message, {{2323, 2}}); }

// Puts the counter back from `number` to the one before, when it still
// reads `number` (REQUIRES the counter's lock); false when it does not.
bool GiveBackInvoiceNumber(Session& s, const std::string& cfg, int64_t number) {
  try {
    var::INVOICE.Set(s, 0);
    if (sys::FileExists(cfg)) LoadVars(s, cfg);
    if (static_cast<int64_t>(var::INVOICE(s)) != number) return false;
    var::INVOICE.Set(s, static_cast<double>(number - 1));
    SaveVars(s, cfg, var::INVOICE.name());
    return true;
  } catch (const sys::RunError&) {
    // A number left unused is a gap in the sequence, never a number twice.
    return false;
  }
}

}  // namespace

int64_t StoreInvoice(Session& s, double amount, const std::string& desc, double wait_seconds) {
  const std::string cfg = DataDir(s) + "invoice.cfg";
  // Another station issuing a number holds the counter for a moment; a
  // longer wait is shown on row 24 and Esc gives it up.
  LockNotice notice(s.con());
  CounterLock lock(DataDir(s) + "invoice.lck", wait_seconds, &notice, "INVOICE.CFG");
  if (!lock.held()) {
    Refuse(s, "The " + var::D_ITITLE(s) + " counter is in use elsewhere; nothing was stored!");
    return 0;
  }
  s.areas().Select(WorkAreaNo::kInvoices);
  // The fields before anything is written: a table without one of them is
  // refused whole.
  table::WorkArea& inv = s.areas().Current();
  const InvoiceFields f(inv);
  const std::string not_stored = "the " + var::D_ITITLE(s) + " was not stored!";
  // A data directory whose counter file is missing starts from 0, as the
  // start-up check would have created it.
  var::INVOICE.Set(s, 0);
  if (sys::FileExists(cfg)) LoadVars(s, cfg);
  const int64_t number = static_cast<int64_t>(var::INVOICE(s)) + 1;
  // The record is appended and held, and its fields go with its first
  // write, so no other station ever sees it blank.
  LockedAppend appended;
  try {
    appended = AppendUnderFileLock(s, [] { return true; });
  } catch (const sys::RunError& e) {
    // The engine has cut the file back.
    if (!IsWriteFailure(e)) throw;
    Refuse(s, NotDoneBecause(e, not_stored));
    return 0;
  }
  if (appended != LockedAppend::kAppended) {
    Refuse(s, "Could not add the " + var::D_ITITLE(s) + " record; nothing was stored!");
    return 0;
  }
  // Marked before the counter moves: should the run die before the record
  // is written, the next start gives the number back.
  table::RepairMarks* marks = inv.repair_marks();
  const std::string storing = "invoice " + std::to_string(number);
  const MemberInfo m = CurrentMember(s);
  try {
    if (marks) marks->Begin(inv.path(), "invoice", storing);
    // The counter before the record: a number is never stored twice, even
    // when the run dies between the two.
    var::INVOICE.Set(s, static_cast<double>(number));
    SaveVars(s, cfg, var::INVOICE.name());
    f.invoice.Put(inv, static_cast<double>(number));
    f.member.Put(inv, m.member);
    f.amount.Put(inv, amount);
    f.date.Put(inv, s.Today());
    f.desc.Put(inv, desc);
    f.type.Put(inv, m.type);
    f.cls.Put(inv, m.cls);
    f.group.Put(inv, m.group);
    inv.Unlock();
  } catch (const sys::RunError& e) {
    if (!IsWriteFailure(e)) throw;
    // Nothing stored: the record goes (the engine has already taken it out
    // when its own write failed) and, still under the counter's lock, the
    // number is given back.
    try {
      inv.Unappend();
    } catch (const sys::RunError&) {
      // Still blank, and marked: the next start takes it out.
    }
    inv.Unlock();
    GiveBackInvoiceNumber(s, cfg, number);
    if (marks) marks->End(inv.path(), "invoice");
    Refuse(s, NotDoneBecause(e, not_stored));
    return 0;
  }
  if (marks) marks->End(inv.path(), "invoice");
  return number;
}

void PrintInvoice(Session& s, int64_t number, double amount, const std::string& desc) {
  const MemberInfo m = CurrentMember(s);
  const std::string title = var::D_ITITLE(s);
  const bool use_balance = var::D_USEBAL(s);
  int copies = static_cast<int>(var::D_ICOPIES(s));
  if (copies < 1) copies = 1;

  PrintJob job(s, var::D_IPORT(s));
  for (int copy = 0; copy < copies; ++copy) {
    job.Centred(1, UPPER(title));
    job.At(0, 60, title + " #: " + std::to_string(number));
    const bool addr2 = PrintLetterhead(s, job, 3);
    job.Centred(1, ALLTRIM(var::D_TELE(s)));
    job.At(addr2 ? 2 : 3, 1, Rule());
    job.At(2, 12, "Bill To:  (" + ALLTRIM(m.member) + ")");
    PrintMemberBlock(job, m, 2, 3);
    job.At(3, 1, Rule());
    job.At(3, 6,
           std::string("    Amount   Description                      Date Due") +
               (use_balance ? "      Balance" : ""));
    job.At(1, 6,
           std::string("----------   ------------------------------   --------") +
               (use_balance ? "   ----------" : ""));
    job.At(1, 6, Amount(amount));
    job.At(0, 19, PAD(desc, 30));
    job.At(0, 52, sys::ToMdy(m.nextdate));
    if (use_balance) job.At(0, 63, Amount(m.balance));
    job.At(4, 45, "Amount Remitted: ______________");
    job.At(3, 1, Rule());
    job.At(4, 15, var::D_DEFBILL(s).substr(0, 64));
    job.At(2, 15, "__________________________");
    job.Eject();
  }
}

void INVOICE(Session& s, bool reprint) {
  VARN_PROC(s, "INVOICE");
  if (reprint) {
    table::WorkArea& inv = s.areas().Current();
    if (inv.Eof()) return;
    const InvoiceFields f(inv);
    PrintInvoice(s, static_cast<int64_t>(f.invoice(inv)), f.amount(inv), f.desc(inv));
    return;
  }
  term::Console& con = s.con();
  const MemberInfo m = CurrentMember(s);
  const std::string title = var::D_ITITLE(s);

  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  con.Frame(term::Rect{1, 0, 24, 79}, term::FrameStyle::kDouble);
  con.Frame(term::Rect{11, 18, 14, 62}, term::FrameStyle::kDouble);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ CREATE " + UPPER(title) + " ▐"), 1);

  s.UseColour("GREEN");
  const char* labels[] = {"    Last Payment:", "Next Payment Due:", "            Dues:",
                          "  Payment Method:", "Group/Type/Class:"};
  for (int i = 0; i < 5; ++i) con.Say(4 + i, 5, labels[i]);
  s.UseColour("WHITE");
  con.Say(4, 23, sys::ToMdy(m.lastdate));
  con.Say(5, 23, sys::ToMdy(m.nextdate));
  con.Say(6, 23, ALLTRIM(expr::Transform(expr::Value::Number(m.dues, 2), "")));
  con.Say(7, 23, std::to_string(m.pmethod));
  con.Say(8, 23, (ALLTRIM(m.group) + "/" + ALLTRIM(m.type) + "/" + ALLTRIM(m.cls)).substr(0, 26));
  s.UseColour("CYAN");
  con.Say(3, 40, m.name.substr(0, 34));
  con.Say(4, 40,
          ALLTRIM(m.firstname).empty() ? std::string(30, '\xC4')
                                       : ("(" + ALLTRIM(m.firstname) + ")").substr(0, 34));
  con.Say(5, 40, m.address1);
  con.Say(6, 40, m.address2);
  con.Say(7, 40, CityLine(m, 34));
  con.Say(8, 52, m.phone1);

  s.UseColour("WHITE");
  con.Say(10, 5, "Enter the following information to appear on the " + Lower(title) + ":");
  s.UseColour("INVERSE2");
  con.Say(12, 19, "    AMOUNT   DESCRIPTION                   ");
  con.Say(13, 19, std::string(43, ' '));

  expr::Value amount = expr::Value::Number(m.dues > m.balance ? m.balance : m.dues, 2);
  expr::Value desc = expr::Value::Character(std::string(30, ' '));
  ui::Form form(con);
  form.Get(13, 19, ui::BindValue("XAMOUNT", &amount), "9999999.99").Valid([&amount] {
    return amount.number() != 0;
  });
  form.Get(13, 32, ui::BindValue("XDESC", &desc), "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX").Valid([&desc] {
    return !ALLTRIM(desc.text()).empty();
  });
  const int key = form.Read();
  s.UseColour("WHITE");
  if (key == 27) return;

  const int64_t number = StoreInvoice(s, amount.number(), desc.text());
  if (number == 0) return;
  if (var::D_AUTOI(s)) PrintInvoice(s, number, amount.number(), desc.text());
}

}  // namespace varn::app
