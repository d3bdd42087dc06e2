// The printed pieces that receipts, invoices, statements and labels share:
// a print job on a port, placing text some rows below the print head, the
// member's city line, the organisation's letterhead and the member block.
//
// Every printout of a member reads the member under alias A (work area 1);
// MemberInfo takes what they print from there once, so the layouts below
// work on plain values and can serve the report menu's batch versions too.
#ifndef VARN_APP_BILLING_PRINT_BLOCKS_H_
#define VARN_APP_BILLING_PRINT_BLOCKS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "app/base/helpers.h"
#include "app/base/session.h"
#include "platform/table/work_area.h"

namespace varn::app {

/// What the printouts show of a member.
struct MemberInfo {
  std::string member, name, firstname, address1, address2, city, state, zip;
  std::string phone1, phone2, group, type, cls, comment;
  int32_t date = 0, lastdate = 0, nextdate = 0;
  double balance = 0, dues = 0, payhist = 0;
  int pmethod = 0;
  bool active = false;
};

/// The current record of a member table (fields missing from it stay empty).
MemberInfo ReadMember(const table::WorkArea& area);
/// The member under alias A; an empty MemberInfo when area 1 holds no table.
MemberInfo CurrentMember(Session& s);

/// How the city line shows STATE: trimmed (the printed pages of one member)
/// or as stored, two characters (the member lists, whose columns line up).
enum class StateText { kTrimmed, kAsStored };

/// Trimmed CITY, then ", " unless STATE and ZIP are both blank, then STATE
/// (trimmed, and only after the comma; or as stored), then " " + ZIP as
/// stored; cut to `width`.
std::string CityLine(const MemberInfo& m, int width, StateText state = StateText::kTrimmed);
/// The big label's city line: trimmed CITY, ", ", trimmed STATE, " ",
/// trimmed ZIP; the comma is always there.
std::string BigLabelCityLine(const MemberInfo& m);

/// An amount through the picture "9999999.99".
std::string Amount(double value);
/// "- " repeated 39 times: the rule across a printed page.
std::string Rule();

/// A print job on one printer port: route to the printer with the console
/// off for its lifetime, then the printer closed and output back on the
/// screen, also when printing throws.
class PrintJob {
 public:
  /// `port_setting` is a setting such as D_PPORT: "1".."3"; anything else
  /// prints on LPT1.
  PrintJob(Session& s, std::string_view port_setting);
  /// Prints on the printer as it is chosen and routed already, by a job that
  /// owns it (a report's): chooses nothing and leaves the printer open.
  struct Attached {};
  PrintJob(Session& s, Attached);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  /// Prints `text` at `col`, `down` rows below the print head's row.
  void At(int down, int col, std::string_view text);
  /// The same, centred on an 80-column page: column (80 - length) / 2.
  void Centred(int down, std::string_view text);
  /// A form feed.
  void Eject();
  int row() const;

 private:
  Session& s_;
  bool owns_printer_ = true;
};

/// The organisation's letterhead from the name line to the city line:
/// trimmed D_NAME centred `down` rows below the head with "Date: " + today
/// at column 65; D_ADDR1 with "Time: " at 65; D_ADDR2 when not blank;
/// D_CITY, with `city_row_right` at column 65 when not empty. Returns true
/// when the D_ADDR2 line was printed, so callers keep their next rows fixed.
bool PrintLetterhead(Session& s, PrintJob& job, int down, std::string_view city_row_right = {});

/// The member block: NAME (40) `name_down` rows below the head with PHONE1
/// at 52; ADDRESS1 with PHONE2; ADDRESS2 when not blank; the city line (40);
/// then `codes_down` rows lower (one less when ADDRESS2 was printed) the
/// codes: group and pay method, class and status, type and initial date.
void PrintMemberBlock(PrintJob& job, const MemberInfo& m, int name_down, int codes_down);

}  // namespace varn::app

#endif  // VARN_APP_BILLING_PRINT_BLOCKS_H_
