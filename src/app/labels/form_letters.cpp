// The form-letter menu: create a letter from its template, edit one, print
// one merged with the chosen members.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/base/settings.h"
#include "app/billing/print_blocks.h"
#include "app/data/record_fields.h"
#include "app/labels/letter_merge.h"
#include "app/labels/letters.h"
#include "app/records/text_import.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_screen.h"
#include "platform/sys/byte_file.h"
#include "platform/sys/date.h"
#include "platform/sys/directory.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/whole_file.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/insert_mode.h"
#include "platform/ui/pick_list.h"
#include "platform/ui/text_editor.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Throttles the progress redraws in PrintLetters: at 0.05 seconds, that is at most about twenty
// redraws a second, however fast the records go by.
constexpr double kFrameSeconds = 0.05;  // the terminal hears at most this often

// Box-drawing and block characters are written in this file as UTF-8 and are converted here before
// they reach the terminal.
std::string Cp(std::string_view utf8) { return term::Utf8ToCp437(utf8); }

// LetterPath appends the name straight onto this value, with no separator added between them.
std::string LetterDir(Session& s) { return RTRIM(var::D_LETLOC(s)); }

// The letterhead lines the template and the sample share.
void AddFrom(Session& s, std::vector<std::string>* lines) {
  lines->push_back("From: " + var::D_NAME(s));
  lines->push_back("      " + var::D_ADDR1(s));
  // A blank second address line is left out, so the letterhead is six or seven lines long, and
  // that moves every later template line by one.
  if (!ALLTRIM(var::D_ADDR2(s)).empty()) lines->push_back("      " + var::D_ADDR2(s));
  lines->push_back("      " + var::D_CITY(s));
  lines->push_back("");
  lines->push_back("      " + var::D_TELE(s));
  lines->push_back("");
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last one included, ends in CR LF.
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::string TemplateText(Session& s) {
  std::vector<std::string> l = {"",
                                "",
                                "",
                                "",
                                "<TODAY>",
                                "",
                                "To:   <MEMBER>",
                                "      <NAME>",
                                "      <ADDRESS>",
                                "      <PHONE1>",
                                ""};
  AddFrom(s, &l);
  l.insert(l.end(), {"  ", "", "Dear <FIRSTNAME>,", ""});
  return Joined(l);
}

// The letter PickLetter makes when the directory holds at most one letter. It is signed with the
// trimmed THEUSER setting.
std::string SampleText(Session& s) {
  std::vector<std::string> l = {"",
                                "",
                                "",
                                "",
                                "<TODAY>",
                                "",
                                "To:   <MEMBER>",
                                "      <NAME>",
                                "      <ADDRESS>",
                                "      <PHONE>",
                                ""};
  AddFrom(s, &l);
  l.insert(l.end(), {"Dear <FIRSTNAME>,", "",
                     "     We are pleased to annouce that we can now support you much better due",
                     "to our recent acquistion of a wonderful software program called VARN.", "",
                     "Oh, and by the way, your dues of $<DUES> will be greatly appreciated!", "",
                     "Notice, the Great Campout Committee will assemble in the club house at", "",
                     "noon, Saturday the 15th!", "", "", "", "Sincerely,", "", "",
                     ALLTRIM(var::THEUSER(s)), "Membership Chairman"});
  return Joined(l);
}

// A new file under `path` holding `text`: only when no file of that name
// exists (another station may have made it a moment ago).
enum class Made { kMade, kTaken, kFailed };
// If CreateNew fails with EEXIST the name is taken; any other open failure gives kFailed. A short
// write or a failed close erases the file, so no partial letter is left under the name.
Made MakeNewFile(const std::string& path, const std::string& text) {
  sys::ByteFile f = sys::ByteFile::CreateNew(path);
  if (!f.is_open()) return f.error() == EEXIST ? Made::kTaken : Made::kFailed;
  // The written count is taken before Close, so Close runs whatever the write did.
  const bool written = f.Write(text) == text.size();
  if (f.Close() && written) return Made::kMade;
  sys::EraseFile(path);
  return Made::kFailed;
}

// A message on row 24 for up to 3 seconds, then the row as it was.
void Notice(Session& s, std::string_view text, bool tone = true) {
  // The row is saved before the message is drawn and restored after the wait.
  const term::SavedRegion row = SaveMessageRow(s);
  SayMessageIn(s, "WBLINK", text);
  if (tone) TTONE(s, 2323, 3);
  s.con().WaitKey(3);
  // Clearing the keyboard keeps a key that cut the wait short from reaching the next prompt.
  s.con().keyboard().Clear();
  s.con().Restore(row);
}

// The letter-name field at (13,3): 8 characters in upper case. `accept`
// decides, given the trimmed name; nullopt on Esc.
std::optional<std::string> AskLetterName(Session& s, std::string_view prompt,
                                         std::string_view start,
                                         const std::function<bool(const std::string&)>& accept) {
  term::Console& con = s.con();
  s.UseColour("WHITE");
  con.ShowCursor(true);
  con.Say(13, 3, prompt);
  // The starting name is padded and cut to exactly 8 characters, the width of the field.
  expr::Value value = expr::Value::Character(PAD(start, 8).substr(0, 8));
  ui::Form form(con);
  form.Get(13, 3 + static_cast<int>(prompt.size()), ui::BindValue("XLETTER", &value), "@!")
      .Valid([&] { return accept(ALLTRIM(UPPER(value.text()))); });
  const int k = form.Read();
  s.UseColour("BLUE");
  // Row 13 is cleared whether or not a name was accepted.
  con.ClearRect(term::Rect{13, 1, 13, 78});
  if (k == key::kEsc) return std::nullopt;
  // The caller gets the same trimmed, upper-case form that accept saw.
  return ALLTRIM(UPPER(value.text()));
}

// The letter list of D_LETLOC; the chosen letter's name, nullopt on Esc.
std::optional<std::string> PickLetter(Session& s, const std::string& typed) {
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  const std::string colour = s.UseColour("BLUE");
  const std::string pattern = LetterDir(s) + "*.LET";
  std::vector<sys::DirEntry> files = sys::ListDirectory(pattern);
  if (files.size() <= 1) {
    // A first letter to start from; an existing letter is never replaced.
    const std::string name = typed.empty() ? "SAMPLE" : typed;
    MakeNewFile(LetterPath(s, name), SampleText(s));
    files = sys::ListDirectory(pattern);
  }
  const int count = static_cast<int>(files.size());
  // The box grows with the number of letters, up to row 22. With 3 letters the bottom is row 10
  // and the list uses rows 7 to 9. From 15 letters on, the box stops at row 22 with 15 visible
  // rows, and past 15 the More marker is drawn.
  const int bottom = std::min(7 + count, 22);
  con.ClearRect(term::Rect{4, 10, bottom, 49});
  con.Frame(term::Rect{4, 10, bottom, 49}, term::FrameStyle::kDouble);
  s.UseColour("INVERSE1");
  con.ClearRect(kMessageRowRect);
  con.Say(24, 1, "Esc (Exit)   F1 (Help)");
  s.UseColour("INVERSE");
  con.Say(4, 16, Cp("▌ SELECT FORM LETTER FILE ▐"));
  s.UseColour("INVERSE2");
  con.Say(5, 12, "Letter Name    Size         Date     ");
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{3, 53, 8, 78});
  con.Frame(term::Rect{3, 53, 8, 78}, term::FrameStyle::kSingle);
  con.Say(6, 10, Cp("╟──────────────┬────────────┬──────────╢"));
  con.Say(bottom, 10, Cp("╚══════════════╧════════════╧══════════╝"));
  s.UseColour("WHITE");
  con.Say(4, 55, "Highlight a file");
  con.Say(5, 55, "using the arrow");
  con.Say(6, 55, "keys, then press");
  con.Say(7, 55, "Enter/Return.");
  if (7 + count > 22) {
    s.UseColour("RBLINK");
    con.Say(22, 51, Cp(" More ↓ "));
  }
  // The display cuts a name to 12; the choice keeps the whole name.
  std::vector<std::pair<std::string, std::string>> entries;
  for (const sys::DirEntry& f : files) {
    char size[16];
    // The size is right-aligned in ten columns so the sizes line up under the heading.
    std::snprintf(size, sizeof size, "%10lld", static_cast<long long>(f.size));
    entries.emplace_back(PAD(f.name, 12) + Cp("  │ ") + size + Cp(" │ ") + sys::ToMdy(f.date),
                         f.name);
  }
  // The pairs sort on the display text, which starts with the padded name, so the list is in name
  // order and each full name stays with its row.
  std::sort(entries.begin(), entries.end());
  ui::PickListOptions list;
  list.rect = term::Rect{7, 11, bottom - 1, 48};
  for (const auto& e : entries) list.entries.push_back(e.first);
  s.UseColour("CYAN");
  // PickList returns 0 on Esc; otherwise it returns the 1-based position in list.entries, which
  // has the same order as the sorted entries.
  const int choice = ui::PickList(con, list);
  // The screen and colour are put back before either return.
  con.Restore(screen);
  con.SetColour(colour);
  if (choice == 0) return std::nullopt;
  std::string name = UPPER(entries[static_cast<size_t>(choice - 1)].second);
  // The extension is dropped because LetterPath adds it back.
  if (name.size() >= 4 && name.ends_with(".LET")) name.resize(name.size() - 4);
  return ALLTRIM(name);
}

// The letter to edit or print: the name asked for at (13,3), the list when
// it is blank or no such letter exists, and the size limit.
std::optional<std::string> ChooseLetter(Session& s, std::string_view prompt, std::string* name) {
  // The validator lets an empty name through, so a blank entry opens the list instead of being
  // refused.
  auto typed = AskLetterName(
      s, prompt, *name, [](const std::string& n) { return n.empty() || LetterNameAllowed(n); });
  if (!typed) return std::nullopt;
  *name = *typed;
  // *name already holds the typed name here, so PickLetter can use it if it has to make the sample
  // letter.
  if (name->empty() || !sys::FileExists(LetterPath(s, *name))) {
    auto picked = PickLetter(s, *name);
    if (!picked) return std::nullopt;
    *name = *picked;
  }
  // The size check applies to the typed or the picked letter alike, so a letter over kLetterLimit
  // can be neither edited nor printed.
  if (sys::FileSize(LetterPath(s, *name)) > kLetterLimit) {
    TTONE(s, 2323, 3);
    const std::string colour = s.UseColour("WBLINK");
    s.con().Say(24, 0, "File Size is Limited to 18,000 bytes!");
    s.con().WaitKey(3);
    s.con().keyboard().Clear();
    s.UseColour("BLUE");
    ClearMessageRow(s);
    // The earlier colour comes back only after the message row has been cleared in blue.
    s.con().SetColour(colour);
    return std::nullopt;
  }
  return *name;
}

// Saves the editor's text over the letter: a new file in D_LETLOC renamed
// over the old one, so a failed write keeps the old letter whole.
bool SaveLetter(Session& s, const std::string& name, const std::string& text) {
  // Checked before writing, so an oversized edit never touches the file; the false return keeps
  // EditLetter's editor open.
  if (static_cast<int64_t>(text.size()) > kLetterLimit) {
    Notice(s, "File Size is Limited to 18,000 bytes!");
    return false;
  }
  try {
    table::ReplaceWholeFile(sys::ResolveDosPath(LetterPath(s, name)), text);
    return true;
  } catch (const sys::RunError&) {
    Notice(s, "Could not save " + name + ".LET: the letter is as it was");
    return false;
  }
}

void EditLetter(Session& s, const std::string& name, int down_keys) {
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  const term::SavedRegion screen = con.SaveAll();
  const std::string colour = s.UseColour("INVERSE1");
  // Row 23 carries the editor's key help and row 0 the title with the letter name.
  con.ClearRect(term::Rect{23, 0, 23, 79});
  con.Say(23, 0, "Esc (Abort)   Ctrl W (Save & Exit)   F1 (Help)   F2 (Import)   F3 (Fields)");
  s.UseColour("INVERSE");
  con.Say(23, 14, "Ctrl W");
  con.ClearRect(term::Rect{0, 0, 0, 79});
  con.Say(0, 1, "VARN Form Letters          Letter Name: " + name);
  s.UseColour("WHITE");
  con.ClearRect(term::Rect{1, 0, 22, 79});

  // A letter that cannot be read opens as empty text.
  std::string text = sys::ReadWholeFile(LetterPath(s, name)).value_or("");
  ui::SetInsertMode(true);
  // F2 and F3 are bound only while the editor runs; they are unbound before the screen is
  // restored.
  kb.Bind(key::kF2, [&s](const term::WaitContext&) { FIMPORT(s); });
  kb.Bind(key::kF3, [&s](const term::WaitContext&) { F_SHOWF(s); });
  // The Down keys are queued before the editor starts, so the editor reads them first and opens
  // with the cursor that many lines down.
  for (int i = 0; i < down_keys; ++i) kb.Push(key::kDown);
  con.ShowCursor(true);
  ui::TextEditorOptions options;
  options.rect = term::Rect{1, 0, 22, 79};
  options.line_length = 80;
  options.tab_size = 8;
  // Picks up the insert state set just above.
  options.insert_mode = ui::InsertModeSwitch();
  for (;;) {
    const ui::EditResult result =
        ui::EditText(con, text, options,
                     [&s](int mode, int line, int col) { return FILE_UDF(s, mode, line, col); });
    if (!result.saved) break;  // Esc: the file stays as it is
    text = result.text;
    // When the save fails, the loop reopens the editor on the edited text, so no work is lost.
    if (SaveLetter(s, name, text)) break;
    // Not saved: the editor stays open with the text.
  }
  kb.Unbind(key::kF2);
  kb.Unbind(key::kF3);
  con.ShowCursor(false);
  con.Restore(screen);
  con.SetColour(colour);
}

// --- Printing.

enum class Dues { kPastDue = 1, kDue = 2, kAll = 3 };

struct PrintChoices {
  ReportOptions report;
  // Defaults to all members, the dialog's third entry.
  Dues dues = Dues::kAll;
};

// Returns false on Esc or Exit at any step. Each prompt fills its part of *c in screen order, from
// row 14 down to row 20.
bool PrintDialog(Session& s, const std::string& name, PrintChoices* c) {
  term::Console& con = s.con();
  s.UseColour("GREEN");
  con.Say(13, 3, "Form Letter Selected: ");
  s.UseColour("WHITE");
  con.Say(13, 25, name);
  s.UseColour("INVERSE1");
  con.ClearRect(kMessageRowRect);
  con.Say(24, 1, "Esc (Abort)");
  const PromptStyle style{"WHITE", 78};
  // The sort order and the three code filters go into c->report; an empty filter string later
  // means no filter on that field.
  if (!AskSortOrder(s, 14, &c->report, SortListPlace{"Select Index ->", 3, 19, 60, "WHITE"})) {
    return false;
  }
  if (!AskCodeFilter(s, 15, 27, "Group", var::D_GROUP.name(), &c->report.group, style)) {
    return false;
  }
  if (!AskCodeFilter(s, 16, 26, "Type", var::D_TYPE.name(), &c->report.type, style)) return false;
  if (!AskCodeFilter(s, 17, 27, "Class", var::D_CLASS.name(), &c->report.cls, style)) {
    return false;
  }
  s.UseColour("WHITE");
  con.Say(18, 3, "Select Dues Option ->");
  ui::PickListOptions list;
  list.rect = term::Rect{18, 25, 21, 60};
  // Positions 1 to 3 match the Dues values, which is why the pick is cast straight to Dues; 4 is
  // Exit and 0 is Esc.
  list.entries = {"Pastdue", "Due (Includes Pastdue)", "All Members", "Exit"};
  // Opens on All Members.
  list.start = 3;
  const int dues = ui::PickList(con, list);
  if (dues == 0 || dues == 4) return false;
  con.ClearRect(list.rect);
  // After the pick, the list area shows only the chosen text.
  con.Say(18, 25, list.entries[static_cast<size_t>(dues - 1)]);
  c->dues = static_cast<Dues>(dues);
  OutputQuestion output;
  output.style = style;
  output.refuse_letters = true;
  // AskOutput is given the letter name with .TXT added.
  return AskOutput(s, 19, 28, 20, name + ".TXT", 70, 50, &c->report, output);
}

// next and today are day numbers, and due counts from 30 days before the due date. For example,
// with next 1000, a today of 975 is due (975 >= 970) but not past due, and a today of 1000 is
// both.
bool DuesQualify(Dues dues, double amount, int32_t next, int32_t today) {
  if (dues == Dues::kAll) return true;
  // No dues, or no due date, is never past due nor due.
  if (amount == 0 || next == 0) return false;
  return dues == Dues::kPastDue ? today >= next : today >= next - 30;
}

void PrintLetters(Session& s, const std::string& name, const PrintChoices& c) {
  term::Console& con = s.con();
  // The file is read once and the template is parsed once before the loop, not once per member.
  const std::string text = sys::ReadWholeFile(LetterPath(s, name)).value_or("");
  con.ShowCursor(false);
  s.UseColour("WHITE");
  con.Say(22, 3, "Current Member/Record:");
  s.UseColour("RBLINK");
  con.Say(24, 2, "Standby, While I Print This Form Letter...       Esc (Exit)");
  // The members area is selected, ordered by the chosen index and walked from the top.
  s.areas().Select(WorkAreaNo::kMembers);
  table::WorkArea& t = s.areas().Current();
  t.SetOrder(c.report.order);
  t.GoTop();
  const LetterTemplate letter(text, t.fields());
  const MemberFields fields = MemberFieldsOf(t);
  const int member = fields.member.index(), group = fields.group.index(),
            type = fields.type.index(), cls = fields.cls.index(), dues = fields.dues.index(),
            next = fields.nextdate.index();
  // A field missing from the table has a negative index and reads as an empty view. A non-empty
  // filter on such a field then matches no member, and missing dues or next-date fields count as
  // zero.
  auto raw = [&t](int f) { return f < 0 ? std::string_view() : t.Raw(f); };
  const int32_t today = s.Today();
  const std::string today_text = sys::ToMdy(today);
  // The total is the full record count, because visited counts every record walked, deleted and
  // filtered ones included.
  const double total = t.RecCount();
  FHGLASS3(s);

  double visited = 0;
  int level = 0;
  std::string shown_member;
  // Redraws the hourglass only when GlassLevel changes, then shows the current member and the
  // visited/total counts.
  auto frame = [&] {
    if (const int h = GlassLevel(visited, total); h != level) {
      FHGLASS3(s, visited, total);
      level = h;
    }
    s.UseColour("CYAN");
    con.Say(22, 26, PAD(shown_member, 12));
    con.Say(22, 39,
            std::to_string(static_cast<long>(visited)) + "/" +
                std::to_string(static_cast<long>(total)));
    con.Present();
  };
  double last_frame = con.Now();
  std::optional<ReportJob> job;
  long printed = 0;
  bool stopped = false;
  std::string merged;
  while (!t.Eof()) {
    ++visited;
    const bool wanted = (c.report.group.empty() || raw(group) == c.report.group) &&
                        (c.report.type.empty() || raw(type) == c.report.type) &&
                        (c.report.cls.empty() || raw(cls) == c.report.cls) && !t.Deleted() &&
                        DuesQualify(c.dues, dues < 0 ? 0 : t.GetNumber(dues),
                                    next < 0 ? 0 : t.GetDate(next), today);
    if (wanted && !letter.empty()) {
      // Nothing reaches the printer before the first letter: an empty
      // selection sends no job at all. Each letter starts at the top of a
      // page and goes out whole.
      if (!job) job.emplace(s, c.report, 80);
      // The merged buffer is reused from member to member.
      letter.MergeLetter(t, today_text, &merged);
      job->At(0, 0, merged);
      job->Eject();
      ++printed;
    } else if (wanted) {
      ++printed;  // an empty letter prints nothing, but the member was chosen
    }
    // Updated for every record, but shown only on the next frame.
    shown_member.assign(raw(member).substr(0, 12));
    if (con.Now() - last_frame >= kFrameSeconds) {
      frame();
      last_frame = con.Now();
    }
    // Skip comes before the Esc check, so a stop still counts the record just walked.
    t.Skip(1);
    if (con.Inkey() == key::kEsc) {
      stopped = true;
      break;
    }
  }
  // A final frame, so the counts show the last record even if the throttle skipped it.
  frame();
  // Finish runs only when a job was opened, and the reset ends the job before any message.
  if (job) job->Finish();
  job.reset();
  // After an Esc, nothing is said even when nothing printed.
  if (printed == 0 && !stopped) {
    const term::SavedRegion row = SaveMessageRow(s);
    SayMessageIn(s, "WHITE", "No member matched the selection: nothing printed", 1);
    con.WaitKey(3);
    con.Restore(row);
  }
}

void DrawMenuScreen(Session& s) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kDouble);
  con.Say(11, 0, std::string(1, '\xC7') + std::string(78, '\xC4') + std::string(1, '\xB6'));
  s.UseColour("INVERSE1");
  con.ClearRect(kMessageRowRect);
  con.Say(24, 0, "Esc (Exit)   F1 (Help)");
  s.UseColour("MAGENTA");
  DrawBanner(s, 2, 3, "FORM LETTERS");
  s.UseColour("CYAN");
  con.Say(7, 3, "This very special routine provides you a means to create form letters");
  con.Say(8, 3, "('mail merge') that integrate with the members database (MEMBERS.DBF).");
  con.Say(9, 3, "An example of the 'format' for using member database fields is:");
  s.UseColour("YELLOW");
  con.Say(10, 3, "<MEMBER>, <NAME>, <ADDRESS>, <DUES>, <BALANCE>, <TODAY> &/or <COMMENT>");
}

}  // namespace

// Allows 1 to 8 ASCII letters, digits, underscores or hyphens. Both MAKLETT's and ChooseLetter's
// name checks use it.
bool LetterNameAllowed(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

std::string LetterPath(Session& s, std::string_view name) {
  // The name is upper-cased, so typing it in another case never gives a different file.
  return LetterDir(s) + UPPER(name) + ".LET";
}

// Reached from the editor through F3. The cursor's position and visibility are saved first and
// restored last, so the editor's cursor comes back where it was.
void F_SHOWF(Session& s) {
  VARN_PROC(s, "F_SHOWF");
  term::Console& con = s.con();
  const int row = con.row(), col = con.col();
  const bool cursor = con.cursor_visible();
  con.ShowCursor(false);
  const term::SavedRegion screen = con.SaveAll();
  const std::string colour = s.UseColour("BLUE");
  con.ClearRect(term::Rect{3, 5, 20, 75});
  con.Frame(term::Rect{3, 5, 20, 75}, term::FrameStyle::kDouble);
  s.UseColour("BINVERSE");
  CENTER1(s, Cp("▌ FIELDS (VALID FORM LETTER CODES) ▐"), 3);
  s.UseColour("WHITE");
  const table::WorkArea* t = s.areas().Area();
  // Lists the fields of the currently selected area, which FORMLETT sets to members before each
  // option. With no area, every slot shows blanks.
  const size_t count = t == nullptr ? 0 : t->fields().size();
  const int columns[] = {11, 36, 61};
  // There are 48 slots in three columns of 16 rows. Field i goes to row 4 + i mod 16 in column i /
  // 16, so field 20 lands at row 8, column 36. Fields past the 48th are not shown, and unused
  // slots show underscores.
  for (size_t i = 0; i < 48; ++i) {
    const int r = 4 + static_cast<int>(i % 16), c = columns[i / 16];
    con.Say(r, c, i < count ? t->fields()[i].name : "________");
  }
  s.UseColour("RBLINK");
  con.Say(24, 0, "Press any key to continue...");
  // Closes on any key or after 30 seconds.
  con.WaitKey(30);
  con.Restore(screen);
  con.SetColour(colour);
  con.ShowCursor(cursor);
  con.SetCursor(row, col);
}

void MAKLETT(Session& s, std::string* name) {
  VARN_PROC(s, "MAKLETT");
  // The name is cleared first, so after Esc the menu holds no letter name for the next option.
  name->clear();
  bool failed = false;
  auto made =
      AskLetterName(s, "Enter New (Unique) Form Letter Name: ", "", [&](const std::string& n) {
        // A bad or already existing name beeps and keeps the field open.
        if (!LetterNameAllowed(n) || sys::FileExists(LetterPath(s, n))) {
          TTONE(s, 2323, 1);
          return false;
        }
        // Made the moment the name is accepted, and only
        // when no other station made it meanwhile.
        switch (MakeNewFile(LetterPath(s, n), TemplateText(s))) {
          case Made::kTaken:
            TTONE(s, 2323, 1);
            return false;
          // A write failure still accepts the name so the field closes, and the notice below
          // reports it.
          case Made::kFailed:
            failed = true;
            return true;
          case Made::kMade:
            return true;
        }
        return false;
      });
  if (!made) return;
  *name = *made;
  if (failed) {
    Notice(s, "Could not write " + *made + ".LET in the letter directory");
    return;
  }
  // Opens 19 lines down, on the template's salutation when the letterhead has no second address
  // line.
  EditLetter(s, *name, 19);
}

void MODLETT(Session& s, std::string* name) {
  VARN_PROC(s, "MODLETT");
  // Opens 11 lines down, just past the 11-line head that the template and the sample share.
  if (ChooseLetter(s, "Enter Form Letter Name to EDIT: ", name)) EditLetter(s, *name, 11);
}

void PRNLETT(Session& s, std::string* name) {
  VARN_PROC(s, "PRNLETT");
  if (!ChooseLetter(s, "Enter Form Letter Name to PRINT: ", name)) return;
  PrintChoices choices;
  // Printing starts only after every dialog step has been answered.
  if (!PrintDialog(s, *name, &choices)) return;
  PrintLetters(s, *name, choices);
}

void FORMLETT(Session& s) {
  VARN_PROC(s, "FORMLETT");
  term::Console& con = s.con();
  DrawMenuScreen(s);
  // The settings file is loaded each time the menu opens, before the member table is opened.
  LoadVars(s, DataSettingsFile(s));
  s.UseColour("RBLINK");
  con.Say(24, 0, "Standby while I open the members database & set the indexes...");
  // If the table cannot be opened, the menu returns without showing any options.
  if (!OpenMembersForReport(s)) return;
  s.UseColour("BLUE");
  ClearMessageRow(s);
  s.UseColour("WHITE");
  con.Say(12, 3, "Select Option ->");
  // Saved once the menu prompt is drawn and restored after every option, so what each dialog
  // leaves on screen is wiped.
  const term::SavedRegion screen = con.SaveAll();
  // One name is shared by all options, so a letter just created or chosen is offered as the
  // starting name by the next edit or print.
  std::string name;
  ui::PickListOptions menu;
  menu.rect = term::Rect{12, 20, 15, 52};
  menu.entries = {"Edit/Modify Existing Letter", "Create New Form Letter", "Print Letter", "Exit"};
  for (;;) {
    s.UseColour("WHITE");
    const int choice = ui::PickList(con, menu);
    if (choice == 0 || choice == 4) break;
    // The next pass highlights the option just used.
    menu.start = choice;
    s.UseColour("BLUE");
    con.ClearRect(menu.rect);
    s.UseColour("WHITE");
    con.Say(12, 20, menu.entries[static_cast<size_t>(choice - 1)]);
    // Reselected before each option because the F3 field list reads the current area.
    s.areas().Select(WorkAreaNo::kMembers);
    if (choice == 1) {
      MODLETT(s, &name);
    } else if (choice == 2) {
      MAKLETT(s, &name);
    } else {
      PRNLETT(s, &name);
    }
    con.Restore(screen);
  }
}

}  // namespace varn::app
