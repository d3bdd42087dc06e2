// The per-member reports: the notes report and the dump of everything held
// about a member (fields, invoices, payments, notes), each member on sheets
// of its own.
#ifndef VARN_APP_REPORTS_MEMBER_NOTES_H_
#define VARN_APP_REPORTS_MEMBER_NOTES_H_

#include <string>
#include <string_view>
#include <vector>

#include "app/base/session.h"

namespace varn::app {

/// A member's notes as printed lines: wrapped at 78 columns, tabs every 8,
/// trailing blanks removed. None for notes that are blank.
std::vector<std::string> NoteLines(std::string_view notes);

void MNOTES(Session& s);
void MDUMP(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_MEMBER_NOTES_H_
