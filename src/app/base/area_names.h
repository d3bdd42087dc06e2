// The fixed work areas: each table of the program has its own area number,
// kept the same on every screen so that a procedure can select a table
// without asking where it was opened.
#ifndef VARN_APP_BASE_AREA_NAMES_H_
#define VARN_APP_BASE_AREA_NAMES_H_

namespace varn::app {

enum class WorkAreaNo : int {
  kMembers = 1,
  /// Sign-on reads the user table in the members' area before the member
  /// tables are opened.
  kUsers = 1,
  kNotes = 2,
  kPayments = 3,
  kCustomers = 4,
  kInvoices = 5,
  kCounter = 8,
  kHelp = 9,
  kColours = 10,
};

}  // namespace varn::app

#endif  // VARN_APP_BASE_AREA_NAMES_H_
