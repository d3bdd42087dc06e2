/*
 * Resolves a table's field names to positions once and wraps each in a typed handle whose reads
 * and writes reach the work area by that position. With Need::kAll a missing name throws when the
 * handle is built. With Need::kPresent the handle keeps a negative index, reads give the type's
 * empty value, and any Put throws before the table is touched. MemberFieldsOf keeps one member set
 * per thread and rebuilds it only when the open serial or the need changes.
 */
#include "app/data/record_fields.h"

#include <optional>

#include "platform/sys/error.h"

namespace varn::app {

namespace {

// The subject is alias, "->", then name: alias MEMBERS and name ZIP give "MEMBERS->ZIP".
// ErrorMessage appends this subject after the description for kUndefined.
[[noreturn]] void ThrowUndefined(const table::WorkArea& t, std::string_view name) {
  const std::string subject = t.alias() + "->" + std::string(name);
  throw sys::RunError(sys::ErrorKind::kUndefined, "undefined identifier", subject, subject);
}

}  // namespace

FieldHandle::FieldHandle(const table::WorkArea& t, std::string_view name, Need need)
    : index_(t.FieldIndex(name)), name_(name.data()) {
  // A negative index from FieldIndex marks a missing name. Only kAll makes that an error here, so
  // a kPresent handle survives with found() false.
  if (index_ < 0 && need == Need::kAll) ThrowUndefined(t, name);
}

void FieldHandle::CheckWritable(const table::WorkArea& t) const {
  // Every Put calls this first, so a write to a missing field fails before any Put* call, even for
  // a handle built with kPresent.
  if (index_ < 0) ThrowUndefined(t, name_);
}

std::string TextField::operator()(const table::WorkArea& t) const {
  // found() is tested before any Get*, so a missing field never reaches the table and reads as
  // empty here, 0.0, date 0, false or an empty memo below.
  return found() ? t.GetString(index_) : std::string();
}
void TextField::Put(table::WorkArea& t, std::string_view value) const {
  CheckWritable(t);
  t.PutString(index_, value);
}
double NumField::operator()(const table::WorkArea& t) const {
  return found() ? t.GetNumber(index_) : 0.0;
}
void NumField::Put(table::WorkArea& t, double value) const {
  CheckWritable(t);
  t.PutNumber(index_, value);
}
int32_t DateField::operator()(const table::WorkArea& t) const {
  return found() ? t.GetDate(index_) : 0;
}
void DateField::Put(table::WorkArea& t, int32_t value) const {
  CheckWritable(t);
  t.PutDate(index_, value);
}
bool FlagField::operator()(const table::WorkArea& t) const {
  return found() && t.GetLogical(index_);
}
void FlagField::Put(table::WorkArea& t, bool value) const {
  CheckWritable(t);
  t.PutLogical(index_, value);
}
// Unlike the other reads, this takes the work area non-const, so it cannot be called through a
// const reference.
std::string MemoField::operator()(table::WorkArea& t) const {
  return found() ? t.GetMemo(index_) : std::string();
}
void MemoField::Put(table::WorkArea& t, std::string_view value) const {
  CheckWritable(t);
  t.PutMemo(index_, value);
}

// Members are built in declaration order. With kAll, the first missing name throws and the names
// after it are never looked up.
MemberFields::MemberFields(const table::WorkArea& t, Need need)
    : member(t, "MEMBER", need),
      name(t, "NAME", need),
      firstname(t, "FIRSTNAME", need),
      address1(t, "ADDRESS1", need),
      address2(t, "ADDRESS2", need),
      city(t, "CITY", need),
      state(t, "STATE", need),
      zip(t, "ZIP", need),
      phone1(t, "PHONE1", need),
      phone2(t, "PHONE2", need),
      date(t, "DATE", need),
      lastdate(t, "LASTDATE", need),
      nextdate(t, "NEXTDATE", need),
      balance(t, "BALANCE", need),
      dues(t, "DUES", need),
      payhist(t, "PAYHIST", need),
      group(t, "GROUP", need),
      type(t, "TYPE", need),
      cls(t, "CLASS", need),
      customer(t, "CUSTOMER", need),
      comment(t, "COMMENT", need),
      pmethod(t, "PMETHOD", need),
      active(t, "ACTIVE", need) {}

MemberFields MemberFieldsOf(const table::WorkArea& t, Need need) {
  struct Cached {
    uint64_t serial = 0;
    Need need = Need::kPresent;
    std::optional<MemberFields> fields;
  };
  thread_local Cached cached;
  // A set built for the same serial but the other need is rebuilt. Calling alternately with kAll
  // and kPresent therefore looks every name up each time.
  if (!cached.fields || cached.serial != t.open_serial() || cached.need != need) {
    // If the constructor throws, the cache stays empty and the serial is left unchanged, so the
    // next call tries again.
    cached.fields.reset();
    cached.fields.emplace(t, need);
    cached.serial = t.open_serial();
    cached.need = need;
  }
  // The set is returned by value, so a caller's copy stays as it was when a later call rebuilds
  // the cache.
  return *cached.fields;
}

PaymentFields::PaymentFields(const table::WorkArea& t, Need need)
    : payment(t, "PAYMENT", need),
      member(t, "MEMBER", need),
      amount(t, "AMOUNT", need),
      date(t, "DATE", need),
      type(t, "TYPE", need),
      cls(t, "CLASS", need),
      group(t, "GROUP", need),
      check(t, "CHECK", need) {}

InvoiceFields::InvoiceFields(const table::WorkArea& t, Need need)
    : invoice(t, "INVOICE", need),
      member(t, "MEMBER", need),
      amount(t, "AMOUNT", need),
      desc(t, "DESC", need),
      date(t, "DATE", need),
      type(t, "TYPE", need),
      cls(t, "CLASS", need),
      group(t, "GROUP", need) {}

NoteFields::NoteFields(const table::WorkArea& t, Need need)
    : member(t, "MEMBER", need), notes(t, "NOTES", need) {}

HelpFields::HelpFields(const table::WorkArea& t, Need need)
    : module(t, "MODULE", need),
      callprg(t, "CALLPRG", need),
      helpvar(t, "HELPVAR", need),
      help_note(t, "HELP_NOTE", need),
      lastdate(t, "LASTDATE", need),
      lastuser(t, "LASTUSER", need) {}

// Found by name alone, so it resolves in any table with a CUSTOMER field, wherever that field
// sits.
CustomerNumberField::CustomerNumberField(const table::WorkArea& t, Need need)
    : customer(t, "CUSTOMER", need) {}

}  // namespace varn::app
