// The fields of the program's tables as typed handles.
//
// A table's field names are looked up once, when its handles are made for
// an open table, and not again per record. They are looked up by name,
// never by position: CUSTOMER.DBF and VARNPAS.CFG are written by other
// tools, and a table may carry more fields than the program knows.
//
// A handle made with `Need::kAll` (the default) for a table that lacks the
// field throws the run-time error "undefined identifier ALIAS->FIELD", so a
// procedure that makes its handles before it writes leaves the files as
// they were. `Need::kPresent` is for screens and printouts that show what
// the table has: a missing field reads as empty.
#ifndef VARN_APP_DATA_RECORD_FIELDS_H_
#define VARN_APP_DATA_RECORD_FIELDS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/work_area.h"

namespace varn::app {

enum class Need { kAll, kPresent };

/// A field of one open table, by position once resolved.
class FieldHandle {
 public:
  FieldHandle() = default;
  FieldHandle(const table::WorkArea& t, std::string_view name, Need need);

  /// False only for a missing field resolved with Need::kPresent.
  bool found() const { return index_ >= 0; }
  int index() const { return index_; }

 protected:
  /// Throws "undefined identifier ALIAS->FIELD" when not found; a write to
  /// a missing field must not reach the table.
  void CheckWritable(const table::WorkArea& t) const;

  int index_ = -1;
  const char* name_ = "";
};

/// Reads give the record's value, or empty (blank, 0, false) for a missing
/// field.
class TextField : public FieldHandle {
 public:
  using FieldHandle::FieldHandle;
  std::string operator()(const table::WorkArea& t) const;
  void Put(table::WorkArea& t, std::string_view value) const;
};
class NumField : public FieldHandle {
 public:
  using FieldHandle::FieldHandle;
  double operator()(const table::WorkArea& t) const;
  void Put(table::WorkArea& t, double value) const;
};
class DateField : public FieldHandle {
 public:
  using FieldHandle::FieldHandle;
  int32_t operator()(const table::WorkArea& t) const;
  void Put(table::WorkArea& t, int32_t value) const;
};
class FlagField : public FieldHandle {
 public:
  using FieldHandle::FieldHandle;
  bool operator()(const table::WorkArea& t) const;
  void Put(table::WorkArea& t, bool value) const;
};
class MemoField : public FieldHandle {
 public:
  using FieldHandle::FieldHandle;
  std::string operator()(table::WorkArea& t) const;
  void Put(table::WorkArea& t, std::string_view value) const;
};

/// MEMBERS.DBF.
struct MemberFields {
  explicit MemberFields(const table::WorkArea& t, Need need = Need::kAll);
  TextField member, name, firstname, address1, address2, city, state, zip, phone1, phone2;
  DateField date, lastdate, nextdate;
  NumField balance, dues, payhist;
  TextField group, type, cls;
  NumField customer;
  TextField comment;
  NumField pmethod;
  FlagField active;
};
/// The member handles of `t`, resolved once per open of the table: the
/// printouts read a member per record and need not look the names up again.
MemberFields MemberFieldsOf(const table::WorkArea& t, Need need = Need::kPresent);

/// PAYMENTS.DBF.
struct PaymentFields {
  explicit PaymentFields(const table::WorkArea& t, Need need = Need::kAll);
  NumField payment;
  TextField member;
  NumField amount;
  DateField date;
  TextField type, cls, group, check;
};

/// MINVOICE.DBF.
struct InvoiceFields {
  explicit InvoiceFields(const table::WorkArea& t, Need need = Need::kAll);
  NumField invoice;
  TextField member;
  NumField amount;
  TextField desc;
  DateField date;
  TextField type, cls, group;
};

/// MEMBMEMO.DBF.
struct NoteFields {
  explicit NoteFields(const table::WorkArea& t, Need need = Need::kAll);
  TextField member;
  MemoField notes;
};

/// VARNHELP.DBF.
struct HelpFields {
  explicit HelpFields(const table::WorkArea& t, Need need = Need::kAll);
  TextField module, callprg, helpvar;
  MemoField help_note;
  DateField lastdate;
  TextField lastuser;
};

/// The customer number, in CUSTOMER.DBF and in its counter table.
struct CustomerNumberField {
  explicit CustomerNumberField(const table::WorkArea& t, Need need = Need::kAll);
  NumField customer;
};

}  // namespace varn::app

#endif  // VARN_APP_DATA_RECORD_FIELDS_H_
