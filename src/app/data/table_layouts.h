// The layout of every table the program creates, the keys of every index
// file, and the index groups the start-up keeps fresh. Every other part of
// the program takes its field names, widths and keys from here.
#ifndef VARN_APP_DATA_TABLE_LAYOUTS_H_
#define VARN_APP_DATA_TABLE_LAYOUTS_H_

#include <string>
#include <vector>

#include "platform/table/field.h"

namespace varn::app {

/// Field lists, in file order.
const std::vector<table::FieldDef>& MembersFields();
const std::vector<table::FieldDef>& PaymentsFields();
const std::vector<table::FieldDef>& MinvoiceFields();
const std::vector<table::FieldDef>& MembmemoFields();
const std::vector<table::FieldDef>& PdriverFields();
const std::vector<table::FieldDef>& VarnhelpFields();

/// One index file of a data table. `triggers` marks the files whose absence
/// makes the start-up rebuild the whole group; the others are only rebuilt
/// along with it.
struct IndexFile {
  const char* file;  ///< "MEMBERS.NTX", in the data directory
  const char* key;   ///< key text as stored in the file
  bool triggers;
};

/// The indexes of one data table, in the order they are opened (order 1 first).
struct IndexGroup {
  const char* table;  ///< "MEMBERS": file name without extension, in the data directory
  std::vector<IndexFile> files;
};

/// The four groups in the order the start-up checks them: MEMBERS,
/// MEMBMEMO, PAYMENTS, MINVOICE.
const std::vector<IndexGroup>& IndexGroups();

/// The index files of the companion data's customer table (CUSTOMER.DBF in
/// D_CUSLOC), in opening order, without extension. Their keys are the
/// companion's: each file's header holds its own.
inline constexpr const char* kCustomerIndexes[] = {"customer", "custname", "custship", "custphon",
                                                   "custzip"};

/// The help table's index, built by the help screens when it is missing.
inline constexpr const char* kHelpIndexFile = "VARNHELP.NTX";
inline constexpr const char* kHelpIndexKey = "MODULE+CALLPRG+HELPVAR";

/// One record of the printer-driver table as written on creation: field
/// name and expression text, fields not listed stay empty.
struct DriverRow {
  std::vector<std::pair<const char*, const char*>> values;
};
const std::vector<DriverRow>& DefaultDrivers();

/// The directory of a shared installation ("\VARN\"), whose marker files
/// move the printer drivers and the help table there. Tests point it at a
/// scratch directory.
const std::string& SharedDir();
void SetSharedDirForTesting(std::string dir);

}  // namespace varn::app

#endif  // VARN_APP_DATA_TABLE_LAYOUTS_H_
