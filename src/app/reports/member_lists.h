// The five member lists of the report menu: each a layout and a record
// printer over the report kit.
#ifndef VARN_APP_REPORTS_MEMBER_LISTS_H_
#define VARN_APP_REPORTS_MEMBER_LISTS_H_

#include "app/base/session.h"

namespace varn::app {

/// One line per member: number, name and codes.
void MEMLIST1(Session& s);
/// One line per member with four columns to fill in by hand.
void MEMLIST2(Session& s);
/// 132 columns: addresses, phones, dates, amounts.
void MEMEXPD1(Session& s);
/// 127 columns: names, city, phones, codes and comment.
void MEMEXPD2(Session& s);
/// 127 columns, one line per member, optionally double-spaced.
void MEMEXPD3(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_REPORTS_MEMBER_LISTS_H_
