// The member screen: panel, browse and the member browse's key procedure.
#include <string>

#include "app/base/area_names.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/billing/invoice.h"
#include "app/billing/print_blocks.h"
#include "app/data/open.h"
#include "app/labels/labels.h"
#include "app/members/member_actions.h"
#include "app/members/members.h"
#include "app/records/finder.h"
#include "app/records/screen_bits.h"
#include "app/records/table_rows.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"
#include "platform/sys/files.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"

namespace varn::app {

namespace ms = member_screen;
namespace key = term::key;

namespace {

struct Label {
  int row;
  const char* text;
};
constexpr Label kLabels[] = {
    {2, "Member:               Name:"},
    {3, "Phone #1:                                                     Date:"},
    {4, "Phone #2:                                                    Class:"},
    {5, "Group:           Method:                                      Type:"},
    {6, "Last:           Next:                 Dues:             Balance:"},
    {7, "Comment:"},
};
constexpr const char* kHelpRows[] = {
    "Esc(Exit)  F1(Help)  F2(Edit)  F3(Notes)  F4(View Paymemts)  Ctrl F1(Payment)",
    "Alt L(Lbl)  Alt P(Pmnt)  Alt S(Stmt)  Alt B(Bill)  Alt M(Move)  Alt F1(Codes)",
    "Find: F5(Member)  F6(Name)  F7(Firstname)  F8(Phone)  F9(Zipcode)  F10(Group)",
};

void DrawFrame(Session& s) {
  term::Console& con = s.con();
  s.UseColour("WHITE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  s.UseColour("BLUE");
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kDouble);
  const std::string divider = "\xCC" + std::string(78, '\xCD') + "\xB9";
  con.Say(8, 0, divider);
  con.Say(19, 0, divider);
  s.UseColour("GREEN");
  for (const Label& l : kLabels) con.Say(l.row, 2, l.text);
  s.UseColour("INVERSE1");
  con.ClearRect(term::Rect{20, 1, 22, 78});
  for (int i = 0; i < 3; ++i) con.Say(20 + i, 2, kHelpRows[i]);
  s.UseColour("INVERSE");
  ms::Centre(s, "▌ BROWSE MEMBERS DATABASE: MEMBERS.DBF ▐", 1);
}

std::string NameLine(const MemberInfo& m) {
  std::string line = ALLTRIM(m.name);
  const std::string first = ALLTRIM(m.firstname);
  if (!first.empty()) line += " (" + first + ")";
  return PAD(line, 48);
}

void DrawValues(Session& s) {
  table::WorkArea* t = s.areas().Area(WorkAreaNo::kMembers);
  if (t == nullptr) return;
  const MemberInfo m = ReadMember(*t);
  term::Console& con = s.con();
  if (m.active) {
    ms::SayIn(s, "WHITE", 7, 64, "  <ACTIVE>  ");
  } else {
    ms::SayIn(s, "WBLINK", 7, 64, "<NOT ACTIVE>");
  }
  s.UseColour("WHITE");
  const auto money = [](double v) {
    return expr::Transform(expr::Value::Number(v, 10, 2), "9999999.99");
  };
  con.Say(2, 10, PAD(m.member, 12));
  con.Say(2, 30, NameLine(m));
  con.Say(3, 12, PAD(m.phone1, 14));
  con.Say(3, 30, PAD(m.address1, 30));
  con.Say(3, 70, sys::ToMdy(m.date));
  con.Say(4, 12, PAD(m.phone2, 14));
  con.Say(4, 30, PAD(m.address2, 30));
  con.Say(4, 70, PAD(m.cls, 8));
  con.Say(5, 9, PAD(m.group, 8));
  con.Say(5, 27, expr::Transform(expr::Value::Number(m.pmethod, 1, 0), "9"));
  // The printouts' city line, padded out to clear the panel.
  con.Say(5, 30, PAD(CityLine(m, 33), 33));
  con.Say(5, 70, PAD(m.type, 8));
  con.Say(6, 8, sys::ToMdy(m.lastdate));
  con.Say(6, 24, sys::ToMdy(m.nextdate));
  con.Say(6, 46, money(m.dues));
  con.Say(6, 67, money(m.balance));
  con.Say(7, 11, PAD(m.comment, 50));
}

// Panel values and status line for the member table.
void Refresh(Session& s) {
  s.areas().Select(WorkAreaNo::kMembers);
  F_SHOMEM(s);
  s.UseColour("WHITE");
  STATLINE2(s);
}

// The member browse gives Alt-P its own meaning (the last receipt) and sets
// the printer set-up key aside for as long as it runs; screens opened from
// it have no such meaning and get the key back while they run.
term::KeyBinding setup_key_set_aside;

class SetUpKeyAside {
 public:
  explicit SetUpKeyAside(Session& s) : s_(s), outer_(setup_key_set_aside) {
    setup_key_set_aside = s_.con().keyboard().Binding(key::kAltP);
    s_.con().keyboard().Unbind(key::kAltP);
  }
  ~SetUpKeyAside() {
    if (setup_key_set_aside) s_.con().keyboard().Bind(key::kAltP, setup_key_set_aside);
    setup_key_set_aside = outer_;
  }
  SetUpKeyAside(const SetUpKeyAside&) = delete;
  SetUpKeyAside& operator=(const SetUpKeyAside&) = delete;

 private:
  Session& s_;
  term::KeyBinding outer_;
};

class SetUpKeyBack {
 public:
  explicit SetUpKeyBack(Session& s) : s_(s) {
    if (setup_key_set_aside) s_.con().keyboard().Bind(key::kAltP, setup_key_set_aside);
  }
  ~SetUpKeyBack() { s_.con().keyboard().Unbind(key::kAltP); }
  SetUpKeyBack(const SetUpKeyBack&) = delete;
  SetUpKeyBack& operator=(const SetUpKeyBack&) = delete;

 private:
  Session& s_;
};

bool IsMoveKey(int k) {
  return k == key::kDown || k == key::kUp || k == key::kPgDn || k == key::kPgUp ||
         k == key::kCtrlPgUp || k == key::kCtrlPgDn;
}

// Runs one key of the member browse; nullopt-like -1 for keys it does not own.
int DispatchKey(Session& s, int k) {
  table::WorkArea& t = s.areas().Current();
  // Without a member on screen the keys that act on one do nothing: they
  // would add notes, print or bill for a blank member number.
  const bool no_member = t.Eof();
  switch (k) {
    case key::kEnter:
    case key::kF2:
      if (no_member) return -1;
      return EditMember(s);
    case key::kCtrlN:
      return AddMember(s);
    case key::kCtrlU:
      if (t.Eof()) return -1;
      ToggleMemberDeleted(s);
      return 1;
    case key::kF3:
      if (no_member) return -1;
      MemberNotes(s);
      return 1;
    case key::kF4: {
      SetUpKeyBack setup_key(s);
      PaymentBrowse(s);
      return 2;
    }
    case key::kCtrlF1:
      PaymentEntry(s);
      return 1;
    case key::kAltP:
      LastReceipt(s);
      return 1;
    case key::kF5:
    case key::kF6:
    case key::kF7:
    case key::kF8:
    case key::kF9:
    case key::kF10:
      return FINDER(s, 3);
    case key::kAltL:
      LABPRINT(s);
      return 1;
    case key::kAltS:
      if (no_member) return -1;
      MemberStatement(s);
      return 1;
    case key::kAltB:
    case key::kAltI: {
      if (no_member) return -1;
      const term::SavedRegion screen = s.con().SaveAll();
      INVOICE(s);
      s.con().Restore(screen);
      return 2;
    }
    case key::kAltM:
      CopyMemberToCustomer(s);
      return 1;
    default:
      if (ISDATA(k) && t.RecCount() > 0 && !t.Eof()) return FINDERX(s);
      return -1;
  }
}

// Keeps Alt-F1 bound to the payment codes for as long as the browse runs.
class CodesKey {
 public:
  explicit CodesKey(Session& s) : s_(s) {
    s_.con().keyboard().Bind(key::kAltF1, [this](const term::WaitContext&) { F_SHOPC(s_); });
  }
  ~CodesKey() { s_.con().keyboard().Unbind(key::kAltF1); }
  CodesKey(const CodesKey&) = delete;
  CodesKey& operator=(const CodesKey&) = delete;

 private:
  Session& s_;
};

}  // namespace

void F_SHOMEM(Session& s, bool frame) {
  VARN_PROC(s, "F_SHOMEM");
  if (frame) DrawFrame(s);
  DrawValues(s);
}

int FMEMBERS(Session& s, int mode, int /*column*/) {
  VARN_PROC(s, "FMEMBERS");
  s.areas().Select(WorkAreaNo::kMembers);
  switch (mode) {
    case ui::kBrowseIdle:
      if (IsMoveKey(s.con().last_key())) Refresh(s);
      return 1;
    case ui::kBrowseAtTop:
      Refresh(s);
      return 1;
    case ui::kBrowseAtBottom:
      // Moving down past the last member wraps around to the first.
      s.areas().Current().GoTop();
      Refresh(s);
      return 2;
    case ui::kBrowseEmpty:
      s.UseColour("WHITE");
      STATLINE2(s);
      return 2;
    case ui::kBrowseKey: {
      const int k = s.con().last_key();
      if (k == key::kEsc) return 0;
      const int answer = DispatchKey(s, k);
      if (answer < 0) return 1;
      s.areas().Select(WorkAreaNo::kMembers);
      s.UseColour("WHITE");
      ClearMessageRow(s);
      Refresh(s);
      return answer;
    }
    default:
      return 1;
  }
}

void MemberBrowse(Session& s) {
  VARN_PROC(s, "MEMBERS");
  s.areas().Select(WorkAreaNo::kMembers);
  F_SHOMEM(s, true);
  CodesKey codes(s);
  s.UseColour("WHITE");
  STATLINE2(s);
  TableRows rows(s.areas(), WorkAreaNo::kMembers);
  ui::BrowseOptions options;
  options.rect = term::Rect{9, 1, 18, 78};
  options.columns = FieldColumns(s.areas(), WorkAreaNo::kMembers);
  options.heading_separator = ms::Cp("─╥─");
  options.column_separator = ms::Cp(" ║ ");
  ui::Browse browse(s.con(), rows, std::move(options));
  // Alt-P keeps its own meaning here (the last receipt); the printer set-up
  // key comes back when the browse ends.
  SetUpKeyAside aside(s);
  browse.Run([&s](int mode, int column) { return FMEMBERS(s, mode, column); });
  s.areas().Select(WorkAreaNo::kMembers);
}

void MEMBERS(Session& s) {
  VARN_PROC(s, "MEMBERS");
  // Another station may have saved settings since this one loaded them.
  const std::string settings = DataSettingsFile(s);
  if (sys::FileExists(settings)) LoadVars(s, settings);
  if (!FOPENDB(s)) return;
  MemberBrowse(s);
}

}  // namespace varn::app
