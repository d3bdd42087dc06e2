// The five tables of the member screens, their indexes and the
// member-to-notes relation.
#include <string>
#include <string_view>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/data/open.h"
#include "app/data/table_layouts.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"

namespace varn::app {

bool OpenFailedMessage(Session& s, std::string_view table_file) {
  ShowFailure(s, "Sorry, but I could not open the database:  " + std::string(table_file) + "!",
              {{2323, 1}, {4323, 1}, {3323, 1}, {1323, 1}, {2323, 3}});
  s.UseColour("WHITE");
  return false;
}

namespace {

// Opens a table shared in `area` with its index list (order 1 controlling,
// on the first record of that order).
bool OpenWithIndexes(Session& s, WorkAreaNo area, const std::string& table,
                     const std::vector<std::string>& indexes) {
  s.areas().Select(area);
  return USE_NET(s, table) && OpenIndexesNet(s, indexes);
}

// The index files of a data table in `dir`, in opening order.
std::vector<std::string> GroupIndexes(const std::string& dir, std::string_view table) {
  std::vector<std::string> paths;
  for (const IndexGroup& group : IndexGroups()) {
    if (table != group.table) continue;
    for (const IndexFile& f : group.files) {
      const std::string_view file = f.file;
      paths.push_back(dir + std::string(file.substr(0, file.rfind('.'))));
    }
  }
  return paths;
}

}  // namespace

bool FOPENDB(Session& s) {
  VARN_PROC(s, "FOPENDB");
  const std::string dir = DataDir(s);
  table::WorkAreas& areas = s.areas();

  if (!OpenWithIndexes(s, WorkAreaNo::kInvoices, dir + "MINVOICE", GroupIndexes(dir, "MINVOICE"))) {
    return OpenFailedMessage(s, "MINVOICE.DBF");
  }

  // The customer table belongs to a companion data set and may be absent,
  // or present without its indexes: either way the member screens go on
  // without it.
  std::string cusloc = var::D_CUSLOC(s);
  std::erase(cusloc, ' ');
  bool customers = false;
  try {
    std::vector<std::string> indexes;
    for (const char* file : kCustomerIndexes) indexes.push_back(cusloc + file);
    customers = OpenWithIndexes(s, WorkAreaNo::kCustomers, cusloc + "CUSTOMER", indexes);
  } catch (const sys::RunError& e) {
    if (e.kind() != sys::ErrorKind::kOpen && e.kind() != sys::ErrorKind::kDatabase) throw;
  }
  if (!customers) areas.Close(WorkAreaNo::kCustomers);
  var::D_CUSTOMER.Set(s, customers);

  // A payments table without its first index would be browsed unordered and
  // sought in vain: refuse it, but leave it open for the caller to see.
  areas.Select(WorkAreaNo::kPayments);
  if (!USE_NET(s, dir + "payments") || !sys::FileExists(dir + "payments.ntx")) {
    return OpenFailedMessage(s, "PAYMENTS.DBF");
  }
  if (!OpenIndexesNet(s, GroupIndexes(dir, "PAYMENTS")))
    return OpenFailedMessage(s, "PAYMENTS.DBF");

  areas.Select(WorkAreaNo::kNotes);
  if (!USE_NET(s, dir + "MEMBMEMO") || !sys::FileExists(dir + "membmemo.ntx")) {
    return OpenFailedMessage(s, "MEMBMEMO.DBF");
  }
  if (!OpenIndexesNet(s, GroupIndexes(dir, "MEMBMEMO")))
    return OpenFailedMessage(s, "MEMBMEMO.DBF");

  if (!OpenWithIndexes(s, WorkAreaNo::kMembers, dir + "members.dbf",
                       GroupIndexes(dir, "MEMBERS"))) {
    return OpenFailedMessage(s, "MEMBERS.DBF");
  }
  areas.Select(WorkAreaNo::kMembers);
  areas.ClearRelations();
  areas.SetRelation(WorkAreaNo::kNotes, "MEMBER");
  return true;
}

}  // namespace varn::app
