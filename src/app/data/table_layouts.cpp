/*
 * Holds the table layouts, index groups and default printer rows as function-local statics. Each
 * is built on first call and returned by reference for the rest of the run. Field entries follow
 * the DBF descriptor: name, type letter, width and decimal places. The shared directory is the one
 * value here that can change, and only SetSharedDirForTesting changes it.
 */
#include "app/data/table_layouts.h"

namespace varn::app {

using table::FieldDef;

const std::vector<FieldDef>& MembersFields() {
  // Type letters are DBF's: C character, D date (8 wide in every table here), N numeric, L
  // logical, M memo. A numeric width counts the decimal point, so BALANCE at 10,2 holds up to
  // 9999999.99. FAX is laid out here, but MemberFields has no handle for it.
  static const std::vector<FieldDef> fields = {
      {"MEMBER", 'C', 12, 0},   {"NAME", 'C', 30, 0},     {"FIRSTNAME", 'C', 15, 0},
      {"ADDRESS1", 'C', 30, 0}, {"ADDRESS2", 'C', 30, 0}, {"CITY", 'C', 22, 0},
      {"STATE", 'C', 2, 0},     {"ZIP", 'C', 10, 0},      {"PHONE1", 'C', 14, 0},
      {"PHONE2", 'C', 14, 0},   {"DATE", 'D', 8, 0},      {"LASTDATE", 'D', 8, 0},
      {"NEXTDATE", 'D', 8, 0},  {"BALANCE", 'N', 10, 2},  {"DUES", 'N', 10, 2},
      {"PAYHIST", 'N', 10, 2},  {"GROUP", 'C', 8, 0},     {"TYPE", 'C', 8, 0},
      {"CLASS", 'C', 8, 0},     {"CUSTOMER", 'N', 6, 0},  {"FAX", 'C', 14, 0},
      {"COMMENT", 'C', 50, 0},  {"PMETHOD", 'N', 1, 0},   {"ACTIVE", 'L', 1, 0},
  };
  return fields;
}

const std::vector<FieldDef>& PaymentsFields() {
  // PAYMENT is N 6,0, so payment numbers go up to 999999. The invoice number below is wider, at 8.
  static const std::vector<FieldDef> fields = {
      {"PAYMENT", 'N', 6, 0}, {"MEMBER", 'C', 12, 0}, {"AMOUNT", 'N', 10, 2}, {"DATE", 'D', 8, 0},
      {"TYPE", 'C', 8, 0},    {"CLASS", 'C', 8, 0},   {"GROUP", 'C', 8, 0},   {"CHECK", 'C', 30, 0},
  };
  return fields;
}

const std::vector<FieldDef>& MinvoiceFields() {
  static const std::vector<FieldDef> fields = {
      {"INVOICE", 'N', 8, 0}, {"MEMBER", 'C', 12, 0}, {"AMOUNT", 'N', 10, 2}, {"DESC", 'C', 30, 0},
      {"DATE", 'D', 8, 0},    {"TYPE", 'C', 8, 0},    {"CLASS", 'C', 8, 0},   {"GROUP", 'C', 8, 0},
  };
  return fields;
}

const std::vector<FieldDef>& MembmemoFields() {
  // A memo's width of 10 is the DBF pointer into the memo file, not a limit on the note's length.
  static const std::vector<FieldDef> fields = {{"MEMBER", 'C', 12, 0}, {"NOTES", 'M', 10, 0}};
  return fields;
}

const std::vector<FieldDef>& PdriverFields() {
  // Each command field is character 50 wide, so a driver expression must fit in 50 characters.
  static const std::vector<FieldDef> fields = {
      {"NAME", 'C', 30, 0},      {"LINEFEED", 'C', 30, 0},  {"NORMAL", 'C', 50, 0},
      {"SMALL", 'C', 50, 0},     {"BOLDON", 'C', 50, 0},    {"BOLDOFF", 'C', 50, 0},
      {"_6LPI", 'C', 50, 0},     {"_8LPI", 'C', 50, 0},     {"PORTRAIT", 'C', 50, 0},
      {"LANDSCAPE", 'C', 50, 0}, {"RESET", 'C', 50, 0},     {"SPEC_STR1", 'C', 50, 0},
      {"SPEC_STR2", 'C', 50, 0}, {"SPEC_STR3", 'C', 50, 0}, {"SPEC_STR4", 'C', 50, 0},
      {"SPEC_STR5", 'C', 50, 0}, {"RUN_CMD", 'C', 50, 0},
  };
  return fields;
}

const std::vector<FieldDef>& VarnhelpFields() {
  static const std::vector<FieldDef> fields = {
      {"MODULE", 'C', 10, 0},  {"CALLPRG", 'C', 10, 0},  {"HELPVAR", 'C', 10, 0},
      {"LASTDATE", 'D', 8, 0}, {"LASTUSER", 'C', 30, 0}, {"HELP_NOTE", 'M', 10, 0},
  };
  return fields;
}

const std::vector<IndexGroup>& IndexGroups() {
  // MEMBNAME and MEMBZIP do not trigger, so losing only those leaves the MEMBERS group unrebuilt.
  // The phone key is the last four characters of PHONE1 after trailing blanks are trimmed.
  // "555-1234   " gives "1234", and an empty phone gives four spaces.
  static const std::vector<IndexGroup> groups = {
      {"MEMBERS",
       {{"MEMBERS.NTX", "MEMBER", true},
        {"MEMBNAME.NTX", "NAME", false},
        {"MEMB1ST.NTX", "FIRSTNAME", true},
        {"MEMBPHON.NTX", "RIGHT(space(4)+RTRIM(PHONE1),4)", true},
        {"MEMBZIP.NTX", "ZIP", false},
        {"MEMBGRP.NTX", "GROUP", true}}},
      {"MEMBMEMO", {{"MEMBMEMO.NTX", "MEMBER", true}}},
      {"PAYMENTS", {{"PAYMENTS.NTX", "PAYMENT", true}, {"PAYMEMB.NTX", "MEMBER", true}}},
      {"MINVOICE", {{"MINVOICE.NTX", "INVOICE", true}, {"MINVMEMB.NTX", "MEMBER", true}}},
  };
  return groups;
}

const std::vector<DriverRow>& DefaultDrivers() {
  // Each row lists only the fields it sets. Only the second sets PORTRAIT and LANDSCAPE, only the
  // fourth sets SPEC_STR1, and none sets RUN_CMD.
  static const std::vector<DriverRow> rows = {
      {{{"NAME", "Epson & Compatibles"},
        {"LINEFEED", "CHR(10)"},
        {"SMALL", "CHR(27)+CHR(15)"},
        {"NORMAL", "CHR(27)+CHR(18)"},
        {"BOLDON", "CHR(27)+CHR(69)"},
        {"BOLDOFF", "CHR(27)+CHR(70)"},
        {"_6LPI", "CHR(27)+CHR(50)"},
        {"_8LPI", "CHR(27)+CHR(48)"},
        {"RESET", "CHR(27)+CHR(64)"}}},
      {{{"NAME", "HP Laser & Compatibles"},
        {"LINEFEED", "CHR(10)"},
        {"SMALL", "CHR(27)+CHR(38)+CHR(107)+CHR(50)+CHR(83)"},
        {"NORMAL", "CHR(27)+CHR(38)+CHR(107)+CHR(48)+CHR(83)"},
        {"BOLDON", "CHR(27)+CHR(40)+CHR(115)+CHR(51)+CHR(66)"},
        {"BOLDOFF", "CHR(27)+CHR(40)+CHR(115)+CHR(48)+CHR(66)"},
        {"_6LPI", "CHR(27)+CHR(38)+CHR(108)+CHR(54)+CHR(68)"},
        {"_8LPI", "CHR(27)+CHR(38)+CHR(108)+CHR(56)+CHR(68)"},
        {"RESET", "CHR(27)+CHR(69)"},
        {"PORTRAIT", "CHR(27)+CHR(38)+CHR(108)+CHR(49)+CHR(79)"},
        {"LANDSCAPE", "CHR(27)+CHR(38)+CHR(108)+CHR(48)+CHR(79)"}}},
      {{{"NAME", "Star Micro Gemini"},
        {"LINEFEED", "CHR(10)"},
        {"SMALL", "CHR(27)+CHR(15)"},
        {"NORMAL", "CHR(27)+CHR(42)+CHR(49)"},
        {"BOLDON", "CHR(27)+CHR(69)"},
        {"BOLDOFF", "CHR(27)+CHR(70)"},
        {"_6LPI", "CHR(27)+CHR(50)"},
        {"_8LPI", "CHR(27)+CHR(48)"},
        {"RESET", "CHR(27)+CHR(40)"}}},
      {{{"NAME", "Okidata"},
        {"LINEFEED", "CHR(10)"},
        {"SMALL", "CHR(29)"},
        {"NORMAL", "CHR(30)"},
        {"BOLDON", "CHR(27)+CHR(72)"},
        {"BOLDOFF", "CHR(27)+CHR(73)"},
        {"_6LPI", "CHR(27)+CHR(54)"},
        {"_8LPI", "CHR(27)+CHR(56)"},
        {"RESET", "CHR(24)"},
        {"SPEC_STR1", "CHR(27)+CHR(24)"}}},
  };
  return rows;
}

namespace {
// The default is built on the first call of either accessor. SetSharedDirForTesting assigns
// through this same reference, so a reference SharedDir handed out earlier sees the new directory.
std::string& SharedDirRef() {
  static std::string dir = "\\VARN\\";
  return dir;
}
}  // namespace

const std::string& SharedDir() { return SharedDirRef(); }
void SetSharedDirForTesting(std::string dir) { SharedDirRef() = std::move(dir); }

}  // namespace varn::app
