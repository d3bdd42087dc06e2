/*
 * Checks F_NEXT against expected next due dates for each payment method. F_NEXT takes a start date
 * and reads the method from field 0 of the current record. SetUp builds M.DBF with the single
 * field PMETHOD, opens it in area 1 and appends one blank record, so Next only rewrites that field
 * before each call.
 */
#include "app/app_fixture.h"
#include "app/base/settings.h"
#include "app/members/members.h"
#include "platform/sys/date.h"

namespace varn::app {
namespace {

class DueDateTest : public testing::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDefaultSettings(s());
    table::WorkArea::Create("M.DBF", {{"PMETHOD", 'N', 1, 0}}, s().Today());
    s().areas().Select(1);
    ASSERT_TRUE(s().areas().Use("M", table::OpenOptions{}));
    s().areas().Current().AppendBlank();
  }
  std::string Next(int method, const std::string& mdy) {
    table::WorkArea& t = s().areas().Current();
    t.PutNumber(0, method);
    // Dates go in and come back as MM/DD/YY text, with FromMdy given 1950 for two-digit years, so
    // each case compares plain strings.
    return sys::ToMdy(F_NEXT(s(), sys::FromMdy(mdy, 1950)));
  }
  // Prints a four-digit year, so a due date that crosses into 2000 shows its century.
  static std::string Full(int32_t d) {
    const sys::Ymd ymd = sys::FromDayNumber(d);
    char text[16];
    snprintf(text, sizeof text, "%02d/%02d/%04d", ymd.month, ymd.day, ymd.year);
    return text;
  }
};

TEST_F(DueDateTest, NextDueDateByMethodWithDefaultDays) {
  struct Case {
    int method;
    const char* from;
    const char* want;
  } cases[] = {
      {1, "01/20/95", "02/01/95"}, {1, "12/05/95", "01/01/96"}, {2, "01/15/95", "03/31/95"},
      {2, "02/10/95", "04/30/95"}, {2, "12/31/95", "02/29/96"}, {3, "11/10/95", "02/10/96"},
      {4, "08/15/95", "02/15/96"}, {5, "03/31/95", "03/01/96"}, {6, "01/01/95", "02/20/95"},
      {7, "01/01/95", "03/02/95"}, {8, "01/01/95", "04/01/95"}, {9, "01/01/95", "04/01/95"},
      {0, "06/30/95", "12/12/26"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Next(c.method, c.from), c.want) << "method " << c.method << " from " << c.from;
  }
}

TEST_F(DueDateTest, CenturyTurnAndMonthEndDays) {
  table::WorkArea& t = s().areas().Current();
  t.PutNumber(0, 1);
  EXPECT_EQ(Full(F_NEXT(s(), sys::DayNumber(1999, 12, 15))), "01/01/2000");
  // With D_DAY1 at 31 the day is cut to the month's end: 28 in February 1995, 29 in leap February
  // 1996 and 30 in April.
  s().SetNum("D_DAY1", 31);
  EXPECT_EQ(Full(F_NEXT(s(), sys::DayNumber(1995, 1, 10))), "02/28/1995");
  EXPECT_EQ(Full(F_NEXT(s(), sys::DayNumber(1996, 1, 31))), "02/29/1996");
  EXPECT_EQ(Full(F_NEXT(s(), sys::DayNumber(1995, 3, 1))), "04/30/1995");
}

}  // namespace
}  // namespace varn::app
