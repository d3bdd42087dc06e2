/*
 * Builds five member-list reports, each as a ReportLayout (titles, screen description, default
 * output file, heading line count) handed to RunMemberReport with a function that turns the chosen
 * ReportOptions into a ReportBody. A body holds a heading printer and a record printer. Both write
 * through job.At, whose first argument is the number of lines to move down (0 stays on the line)
 * and whose second is the column. Each record printer returns the lines it moved, which always
 * equals the sum of those first arguments. The three expanded reports share ExpandedLayout and
 * FilterLine, and only the third asks an extra question through a callback.
 */
#include "app/reports/member_lists.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/area_names.h"
#include "app/billing/print_blocks.h"
#include "app/data/record_fields.h"
#include "app/reports/report_kit.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"

namespace varn::app {
namespace {

// The printed forms of a member's values.
std::string Method(const MemberInfo& m) {
  // Picture "9" prints the payment method as one digit, so it fits the six-wide Method columns of
  // the expanded headings.
  return expr::Transform(expr::Value::Number(m.pmethod), "9");
}
std::string YesNoText(bool on) { return on ? "Yes" : "No"; }
// Position 0 never throws, so text shorter than `width` comes back whole.
std::string Cut(const std::string& text, size_t width) { return text.substr(0, width); }
// An empty string also counts as blank, and only spaces are skipped, so a tab makes the text
// non-blank.
bool Blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }
std::string City(const MemberInfo& m) { return CityLine(m, 30, StateText::kAsStored); }

// The filter line of the expanded reports: options, then the three filter
// texts, `gap` blanks between each.
std::string FilterLine(const ReportOptions& o, const std::string& lead, int gap) {
  // With gap 6, the line is the lead, six blanks, the group text, six blanks, the type text, six
  // blanks and the class text.
  const std::string blanks(static_cast<size_t>(gap), ' ');
  return lead + blanks + GroupText(o) + blanks + TypeText(o) + blanks + ClassText(o);
}

// Row 7 is the same for all expanded reports, and each report's own lines follow from row 8.
const std::vector<ScreenText> kExpandedLead = {
    {7, 3, "GREEN", "This report prints out an Expanded Membership Report containing the"}};

// `number` names the title, banner and default file, so 3 gives "EXPANDED MEMBER REPORT #3",
// "EXPANDED #3" and "EX3.TXT". right_col is width - 15, which is 117 for 132 columns and 112 for
// 127.
ReportLayout ExpandedLayout(int number, int width, std::vector<ScreenText> rest) {
  ReportLayout l;
  const std::string n = std::to_string(number);
  l.title = "EXPANDED MEMBER REPORT #" + n;
  l.printed_title = l.title;
  l.banner = "EXPANDED #" + n;
  l.description = kExpandedLead;
  // Appended, so the shared lead line stays first.
  l.description.insert(l.description.end(), rest.begin(), rest.end());
  l.default_file = "EX" + n + ".TXT";
  l.width = width;
  l.right_col = width - 15;
  // MEMEXPD3 lowers this because its heading is shorter.
  l.heading_lines = 11;
  return l;
}

// Field numbers looked up once per run, for the record printers that need
// only a few character fields.
class Columns {
 public:
  // Positions in `names` become the indexes Text takes, so the order of the list is the order of
  // the lookup.
  Columns(const table::WorkArea& t, std::initializer_list<const char*> names) {
    for (const char* n : names) fields_.push_back(t.FieldIndex(n));
  }
  std::string_view Text(const table::WorkArea& t, size_t i, size_t width) const {
    // A name the table lacks has a negative index and prints as empty text, so its column stays
    // blank instead of failing.
    return fields_[i] < 0 ? std::string_view() : t.Raw(fields_[i]).substr(0, width);
  }

 private:
  std::vector<int> fields_;
};

// Both 127-column reports use this line.
const char kExpandedOptions127[] =
    "Options include: Index, Group, Type and/or Class. Report is 127 columns!";

}  // namespace

void MEMLIST1(Session& s) {
  VARN_PROC(s, "MEMLIST1");
  ReportLayout l;
  l.title = "PRINT MEMBER LIST #1";
  l.printed_title = "MEMBER LIST #1";
  l.banner = "MEMBER LIST #1";
  l.description = {
      {7, 3, "GREEN", "This report prints out a membership list containing the following fields:"},
      {8, -1, "YELLOW", "MEMBER, NAME, GROUP, TYPE & CLASS"},
      {9, 3, "GREEN", "Options include: Index, Group, Type and/or Class."}};
  l.default_file = "M1.TXT";
  l.heading_lines = 12;
  // Builds the body from the options the dialog chose, so the heading can print the filters in
  // force.
  RunMemberReport(s, l, [&s](const ReportOptions& o) {
    ReportBody b;
    b.heading = [o](ReportJob& job) {
      // Options, then the group, type and class filters 11 blanks in, a blank line, the column
      // names and their rules.
      job.At(1, 1, OptionsLine(o));
      job.At(1, 1,
             std::string(11, ' ') + GroupText(o) + "    " + TypeText(o) + "    " + ClassText(o));
      job.At(2, 1, "Member       Name                           Group    Type     Class");
      job.At(1, 1, "------------ ------------------------------ -------- -------- --------");
    };
    // The shortest list reads its five fields straight from the record.
    const Columns c(*s.areas().Area(WorkAreaNo::kMembers),
                    {"MEMBER", "NAME", "GROUP", "TYPE", "CLASS"});
    // `c` is copied into the printer, so the fields looked up once serve every record. Building
    // `c` dereferences the member work area, so that area must be open when this function runs.
    b.record = [c](ReportJob& job, const table::WorkArea& t) {
      // Columns 1, 14, 45, 54 and 63 are each a field's width plus one blank after the one before,
      // e.g. 14 + 30 + 1 = 45.
      job.At(1, 1, c.Text(t, 0, 12));
      job.At(0, 14, c.Text(t, 1, 30));
      job.At(0, 45, c.Text(t, 2, 8));
      job.At(0, 54, c.Text(t, 3, 8));
      job.At(0, 63, c.Text(t, 4, 8));
      return 1;
    };
    return b;
  });
}

void MEMLIST2(Session& s) {
  VARN_PROC(s, "MEMLIST2");
  ReportLayout l;
  l.title = "PRINT MEMBER LIST #2";
  l.printed_title = "MEMBER LIST #2";
  l.banner = "MEMBER LIST #2";
  l.description = {
      {7, 3, "GREEN", "This report prints out a membership list that looks like the following:"},
      {8, 3, "YELLOW", "MEMBER       NAME                             (1)     (2)     (3)     (4)"},
      {9, 3, "YELLOW",
       "------------ ------------------------------ ------- ------- ------- -------"},
      {10, 3, "YELLOW",
       "10001        Mary Example                   ------- ------- ------- -------"},
      {11, 3, "YELLOW",
       "10002        Joe & Carol Sampleton          ------- ------- ------- -------"},
      {12, 3, "GREEN", "Options include: Index, Group, Type and/or Class."}};
  // The description uses rows 7 to 12, so the dialog rows start below it.
  l.rows = DialogRows{13, 14, 15, 16, 17, 18, 28, 19};
  l.default_file = "M2.TXT";
  l.heading_lines = 9;
  // The options are ignored because this heading prints no filter line.
  RunMemberReport(s, l, [](const ReportOptions&) {
    ReportBody b;
    b.heading = [](ReportJob& job) {
      job.At(2, 1, "Member       Name                              (1)      (2)      (3)      (4)");
      job.At(1, 1,
             "------------ ------------------------------ -------- -------- -------- --------");
    };
    b.record = [](ReportJob& job, const table::WorkArea& t) {
      const MemberInfo m = ReadMember(t);
      job.At(1, 1, Cut(m.member, 12));
      job.At(0, 14, Cut(m.name, 30));
      // Four 8-wide rules under the (1) to (4) headings, left to be filled in by hand.
      for (int col : {45, 54, 63, 72}) job.At(0, col, "________");
      return 1;
    };
    return b;
  });
}

void MEMEXPD1(Session& s) {
  VARN_PROC(s, "MEMEXPD1");
  const ReportLayout l = ExpandedLayout(
      1, 132,
      {{8, 3, "GREEN",
        "following fields: MEMBER, NAME, ADDRESS, CITY, STATE, ZIP, PHONE1&2, GROUP,"},
       {9, 3, "GREEN", "TYPE, CLASS, LASTDATE, NEXTDATE, BALANCE, DUES, PMETHOD, CUSTOMER, ACTIVE"},
       {10, 3, "GREEN",
        "Options include: Index, Group, Type and/or Class. Report is 132 columns!"}});
  RunMemberReport(s, l, [](const ReportOptions& o) {
    ReportBody b;
    // Five is the most lines one member can take, counting the address2 line and the blank line.
    b.look_ahead = 5;
    b.heading = [o](ReportJob& job) {
      job.At(1, 1, FilterLine(o, OptionsLine(o), 6));
      job.At(1, 1, "                                                           Group");
      job.At(1, 1,
             "             Name                                          Type     Lastdate    "
             "Dues       Pay     Pay");
      job.At(1, 1,
             "Member       Address                        Phones 1 & 2   Class    Nextdate    "
             "Balance    History Method Date     Customer Active");
      job.At(1, 1,
             "------------ ------------------------------ -------------- -------- -------- "
             "---------- ---------- ------ -------- -------- ------");
    };
    b.record = [](ReportJob& job, const table::WorkArea& t) {
      const MemberInfo m = ReadMember(t);
      job.At(1, 1, Cut(m.member, 12));
      job.At(0, 14, Cut(m.name, 30));
      job.At(0, 45, Cut(m.phone1, 14));
      job.At(0, 60, Cut(m.group, 8));
      job.At(0, 69, sys::ToMdy(m.lastdate));
      job.At(0, 78, Amount(m.dues));
      job.At(0, 89, Amount(m.payhist));
      job.At(0, 102, Method(m));
      job.At(0, 107, sys::ToMdy(m.date));
      const NumField customer = MemberFieldsOf(t).customer;
      // Picture "999999" prints the customer number as six digits at column 116.
      job.At(0, 116, expr::Transform(expr::Value::Number(customer(t)), "999999"));
      job.At(0, 126, YesNoText(m.active));
      job.At(1, 14, Cut(m.address1, 30));
      job.At(0, 45, Cut(m.phone2, 14));
      job.At(0, 60, Cut(m.type, 8));
      job.At(0, 69, sys::ToMdy(m.nextdate));
      job.At(0, 78, Amount(m.balance));
      const bool addr2 = !Blank(m.address2);
      // With address2 blank, the city moves up to the third line, so no empty address line is
      // printed. The class stays on the third line either way.
      job.At(1, 14, addr2 ? Cut(m.address2, 30) : City(m));
      job.At(0, 60, Cut(m.cls, 8));
      if (addr2) job.At(1, 14, City(m));
      job.At(1, 0, "");  // the blank line between members
      // 1 + 1 + 1 + 1 for the blank line gives 4, or 5 with the extra city line.
      return addr2 ? 5 : 4;
    };
    return b;
  });
}

void MEMEXPD2(Session& s) {
  VARN_PROC(s, "MEMEXPD2");
  const ReportLayout l = ExpandedLayout(
      2, 127,
      {{8, 3, "GREEN",
        "following fields: MEMBER, NAME, ADDRESS, CITY, STATE, ZIP, PHONE1&2, GROUP,"},
       {9, 3, "GREEN", "TYPE, CLASS, ACTIVE, & COMMENT"},
       {10, 3, "GREEN", kExpandedOptions127}});
  RunMemberReport(s, l, [](const ReportOptions& o) {
    ReportBody b;
    // Matches the fixed three lines each member takes.
    b.look_ahead = 3;
    b.heading = [o](ReportJob& job) {
      job.At(1, 1, FilterLine(o, OptionsLine(o), 6));
      job.At(1, 1, "                                                           Group");
      job.At(1, 1, "                                                           Type");
      job.At(1, 1,
             "Member       Name & Firstname & City/State  Phones 1 & 2   Class    Active "
             "Comments");
      job.At(1, 1,
             "------------ ------------------------------ -------------- -------- ------ "
             "--------------------------------------------------");
    };
    b.record = [](ReportJob& job, const table::WorkArea& t) {
      const MemberInfo m = ReadMember(t);
      const TextField comment = MemberFieldsOf(t).comment;
      job.At(1, 1, Cut(m.member, 12));
      job.At(0, 14, Cut(m.name, 30));
      job.At(0, 45, Cut(m.phone1, 14));
      job.At(0, 60, Cut(m.group, 8));
      job.At(0, 70, YesNoText(m.active));
      // The comment column is only printed when the member table has that field.
      if (comment.found()) job.At(0, 76, Cut(comment(t), 50));
      const bool first = !Blank(m.firstname);
      job.At(1, 14, first ? m.firstname : City(m));
      job.At(0, 45, Cut(m.phone2, 14));
      job.At(0, 60, Cut(m.type, 8));
      job.At(1, 14, first ? City(m) : std::string());
      job.At(0, 60, Cut(m.cls, 8));
      return 3;
    };
    return b;
  });
}

void MEMEXPD3(Session& s) {
  VARN_PROC(s, "MEMEXPD3");
  ReportLayout l = ExpandedLayout(
      3, 127,
      {{8, 3, "GREEN", "following fields: MEMBER, NAME, GROUP, TYPE, CLASS, LASTDATE, NEXTDATE,"},
       {9, 3, "GREEN", "BALANCE, DUES, PMETHOD, ACTIVE"},
       {10, 3, "GREEN", kExpandedOptions127}});
  // The output rows move down to clear row 17, where the double-space question is asked.
  l.rows.output = 19;
  l.rows.file = 20;
  l.heading_lines = 9;
  // Answering false stops the report when the question is aborted. The answer lands in the
  // ReportOptions field the body function reads for look_ahead and the blank line.
  auto double_space = [&s](ReportOptions* o) {
    if (!AskYesNo(s, 17, 26, "Double Space Report?  (Y/N)", false, &o->double_space)) {
      return false;
    }
    // The question row is cleared and replaced by a note of the choice made.
    s.con().ClearRect(term::Rect{17, 3, 17, 78});
    s.con().Say(17, 3, o->double_space ? "Double Space the Report" : "Paper Economizing...");
    return true;
  };
  RunMemberReport(
      s, l,
      [](const ReportOptions& o) {
        ReportBody b;
        // One spare line is needed only when each member is followed by a blank line.
        b.look_ahead = o.double_space ? 1 : 0;
        b.heading = [o](ReportJob& job) {
          job.At(1, 1, FilterLine(o, OptionsLine(o), 6));
          job.At(2, 1,
                 "Member       Name                           Group    Type     Class    "
                 "Lastdate Nextdate       Dues    Balance Method Active");
          job.At(1, 1,
                 "------------ ------------------------------ -------- -------- -------- "
                 "-------- -------- ---------- ---------- ------ ------");
        };
        // Only the flag is captured, not the whole options.
        const bool twice = o.double_space;
        b.record = [twice](ReportJob& job, const table::WorkArea& t) {
          const MemberInfo m = ReadMember(t);
          job.At(1, 1, Cut(m.member, 12));
          job.At(0, 14, Cut(m.name, 30));
          job.At(0, 45, Cut(m.group, 8));
          job.At(0, 54, Cut(m.type, 8));
          job.At(0, 63, Cut(m.cls, 8));
          job.At(0, 72, sys::ToMdy(m.lastdate));
          job.At(0, 81, sys::ToMdy(m.nextdate));
          job.At(0, 90, Amount(m.dues));
          job.At(0, 101, Amount(m.balance));
          job.At(0, 114, Method(m));
          job.At(0, 120, YesNoText(m.active));
          // Single spacing uses one line per member. Double spacing adds the blank line and
          // returns 2.
          if (!twice) return 1;
          job.At(1, 0, "");
          return 2;
        };
        return b;
      },
      double_space);
}

}  // namespace varn::app
