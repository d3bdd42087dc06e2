// Standard and folder labels in a batch: the dialog, the label strip that
// feeds on the screen, the progress bar and six printer lines per label.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/base/area_names.h"
#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/billing/print_blocks.h"
#include "app/data/record_fields.h"
#include "app/labels/labels.h"
#include "app/reports/report_kit.h"
#include "app/reports/report_screen.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {
namespace {

namespace key = term::key;

constexpr int kStripCol = 47;                   // the strip picture, 32 wide
constexpr int kFeedLeft = 49, kFeedRight = 76;  // what feeds: the labels
constexpr int kFeedTop = 2, kFeedBottom = 20;
constexpr int kDialogRight = kStripCol - 1;  // dialog rows stop short of the strip
constexpr int kBarCol = 5, kBarWidth = 70;
constexpr double kFrameSeconds = 0.05;  // the terminal hears at most this often

std::string Cp(std::string_view utf8) { return term::Utf8ToCp437(utf8); }
std::string Cut(std::string_view text, size_t width) {
  return std::string(text.substr(0, std::min(width, text.size())));
}
bool Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }
std::string_view TrimView(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// One label's four text rows as the strip shows them, 26 wide.
using StripText = std::array<std::string, 4>;

struct Kind {
  bool folder;
  const char* proc;
  const char* banner;
  const char* default_file;
};
constexpr Kind kStandard{false, "LABELS", "LABELS", "LABELS.TXT"};
constexpr Kind kFolder{true, "FLABELS", "FOLDER", "FLABELS.TXT"};

const std::vector<StripText>& SampleLabels(bool folder) {
  static const std::vector<StripText> address = {
      StripText{"Mary Example", "123 Main Street", "Anytown, ST 12345", ""},
      StripText{"Joe & Carol Sampleton", "PO Box 17", "2 Quay Road", "Bayside, ST 54321"},
      StripText{"Ann Specimen", "9 Hill Lane", "Upton, ST 11111", ""}};
  static const std::vector<StripText> folders = {
      StripText{"Member: 10000-KRV", "Mary Example", " Group: GROUP A", "  Type: EXCEPT"},
      StripText{"Member: 10001", "Joe & Carol Sampleton", " Group: GROUP B", "  Type: REGULAR"},
      StripText{"Member: 10002", "Ann Specimen", " Group: GROUP A", "  Type: FAMILY"}};
  return folder ? folders : address;
}

// The strip of continuous labels between its sprocket margins.
void DrawStrip(Session& s, bool folder) {
  term::Console& con = s.con();
  s.UseColour("N/W");
  int row = kFeedTop;
  const std::string dashes = [] {
    std::string d;
    for (int i = 0; i < 26; ++i) d += "─";
    return d;
  }();
  for (const StripText& label : SampleLabels(folder)) {
    con.Say(row++, kStripCol, Cp("│■┌" + dashes + "┐■│"));
    for (const std::string& text : label) {
      con.Say(row++, kStripCol,
              Cp("│■│") + Cut(text, 26) + std::string(26 - std::min<size_t>(26, text.size()), ' ') +
                  Cp("│■│"));
    }
    con.Say(row++, kStripCol, Cp("│■└" + dashes + "┘■│"));
  }
  con.Say(row, kStripCol, Cp("│■┌" + dashes.substr(0, dashes.size() - 3) + "┐ ■│"));
}

void DrawScreen(Session& s, const Kind& kind) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 24, 79});
  con.Frame(term::Rect{1, 0, 21, 79}, term::FrameStyle::kDouble);
  s.UseColour("MAGENTA");
  DrawBanner(s, 2, 2, kind.banner);
  if (kind.folder) {
    s.UseColour("WHITE");
    con.Say(7, 2, "   Batch Folder Labels for Standard Label   ");
  } else {
    con.Say(7, 2, std::string(44, ' '));
    con.Say(8, 2, "  Batch Label Printing On Standard Labels   ");
  }
  DrawStrip(s, kind.folder);
  s.UseColour("RBLINK");
  con.Say(24, 0, "Standby while I open the database");
}

// Everything the dialog asks; false on Esc or a 0.
bool Dialog(Session& s, const Kind& kind, ReportOptions* options, int* copies) {
  term::Console& con = s.con();
  s.UseColour("INVERSE1");
  con.ClearRect(kMessageRowRect);
  con.Say(24, 1, "Esc (Exit)   F1 (Help)");
  const PromptStyle style{"WHITE", kDialogRight};
  s.UseColour("WHITE");
  con.Say(9, 3, "Select");
  if (!AskSortOrder(s, 10, options, SortListPlace{"Index ->", 3, 12, 46, "WHITE"})) return false;
  if (!AskCodeFilter(s, 11, 27, "Group", var::D_GROUP.name(), &options->group, style)) return false;
  if (!AskCodeFilter(s, 12, 26, "Type", var::D_TYPE.name(), &options->type, style)) return false;
  if (!AskCodeFilter(s, 13, 27, "Class", var::D_CLASS.name(), &options->cls, style)) return false;

  s.UseColour("WHITE");
  const std::string prompt = "Enter Number of Copies Each: ";
  con.Say(15, 3, prompt);
  expr::Value value = expr::Value::Number(1);
  ui::Form form(con);
  form.Get(15, 3 + static_cast<int>(prompt.size()), ui::BindValue("XCOPIES", &value), "9");
  if (form.Read() == key::kEsc) return false;
  *copies = static_cast<int>(value.number());
  if (*copies <= 0) return false;

  OutputQuestion output;
  output.text = "Send Output to Printer? (Y/N) No-> to File";
  output.style = style;
  output.refuse_letters = true;
  return AskOutput(s, 17, 28, 19, kind.default_file, 70, 25, options, output);
}

// The fields a label reads, found once per run.
struct LabelFields {
  explicit LabelFields(const table::WorkArea& t) : LabelFields(MemberFields(t, Need::kPresent)) {}
  explicit LabelFields(const MemberFields& m)
      : member(m.member.index()),
        name(m.name.index()),
        address1(m.address1.index()),
        address2(m.address2.index()),
        city(m.city.index()),
        state(m.state.index()),
        zip(m.zip.index()),
        group(m.group.index()),
        type(m.type.index()),
        cls(m.cls.index()) {}
  static std::string_view Get(const table::WorkArea& t, int i) {
    return i < 0 ? std::string_view() : t.Raw(i);
  }
  int member, name, address1, address2, city, state, zip, group, type, cls;
};

// A label's four text lines, before cutting: the printed ones and, cut to
// 22, the strip's. Filled in place, so a run reuses the same four texts.
void LabelLines(const table::WorkArea& t, const LabelFields& f, bool folder, StripText* out) {
  auto get = [&](int i) { return LabelFields::Get(t, i); };
  auto fitted = [](std::string* to, std::string_view caption, std::string_view value, size_t w) {
    to->assign(caption);
    to->append(value.substr(0, std::min(w, value.size())));
    to->resize(caption.size() + w, ' ');
  };
  StripText& l = *out;
  if (folder) {
    fitted(&l[0], "Member: ", get(f.member), 12);
    l[1].assign(get(f.name));
    fitted(&l[2], "Group: ", get(f.group), 8);
    fitted(&l[3], "Type: ", get(f.type), 8);
    return;
  }
  // The city line keeps STATE and ZIP as stored, the comma only when
  // either holds something.
  const std::string_view address2 = get(f.address2);
  std::string& city_line = Blank(address2) ? l[2] : l[3];
  const std::string_view name_city = get(f.city), state = get(f.state), zip = get(f.zip);
  city_line.assign(TrimView(name_city));
  if (!(Blank(state) && Blank(zip))) city_line.append(", ");
  city_line.append(state).append(" ").append(zip);
  if (city_line.size() > 32) city_line.resize(32);
  l[0].assign(get(f.name));
  l[1].assign(get(f.address1));
  if (Blank(address2)) {
    l[3].clear();
  } else {
    l[2].assign(address2);
  }
}

// Six printer lines: four of text from column 5 (folder captions from 5, 6
// and 7, so their colons line up), then two empty. `line` is scratch.
void PrintLabel(ReportJob& job, const StripText& lines, bool folder, std::string* line) {
  auto fit32 = [line](const std::string& text) -> const std::string& {
    line->assign(text, 0, std::min<size_t>(32, text.size()));
    line->resize(32, ' ');
    return *line;
  };
  if (folder) {
    job.At(1, 5, lines[0]);
    job.At(1, 5, fit32(lines[1]));
    job.At(1, 6, lines[2]);
    job.At(1, 7, lines[3]);
    job.At(2, 0, "");
    return;
  }
  job.At(1, 5, fit32(lines[0]));
  job.At(1, 5, fit32(lines[1]));
  job.At(1, 5, fit32(lines[2]));
  if (lines[3].empty()) {
    job.At(3, 0, "");
  } else {
    job.At(1, 5, fit32(lines[3]));
    job.At(2, 0, "");
  }
}

// The label as it feeds into the strip: six steps, each scrolling the
// labels up a row and drawing the new bottom row.
void FeedLabel(Session& s, const StripText& lines, bool folder) {
  term::Console& con = s.con();
  s.UseColour("N/W");
  const term::Rect feed{kFeedTop, kFeedLeft, kFeedBottom, kFeedRight};
  std::string dashes;
  for (int i = 0; i < 26; ++i) dashes += "─";
  con.Scroll(feed, 1);
  con.Say(kFeedBottom, kFeedLeft, Cp("┌" + dashes + "┐"));
  const std::string bar = Cp("│");
  for (int i = 0; i < 4; ++i) {
    con.Scroll(feed, 1);
    con.Say(kFeedBottom, kFeedLeft, bar);
    con.Say(kFeedBottom, kFeedRight, bar);
    std::string text = lines[static_cast<size_t>(i)];
    if (folder && i == 2) text = " " + text;  // " Group: ", "  Type: " on the screen
    if (folder && i == 3) text = "  " + text;
    con.Say(kFeedBottom, kFeedLeft + 1, Cut(text, 22));
  }
  con.Scroll(feed, 1);
  con.Say(kFeedBottom, kFeedLeft, Cp("└" + dashes + "┘"));
}

void DrawScale(Session& s) {
  term::Console& con = s.con();
  s.UseColour("INVERSE2");
  con.ClearRect(term::Rect{22, 0, 23, 79});
  con.Say(22, 4, Cp("├──────────────────────────────────┼───────────────────────────────────┤"));
  con.Say(23, 4, Cp("│0%───────────────────────────────50%────────────────────────────────Finis"));
}

void Run(Session& s, const Kind& kind, const ReportOptions& options, int copies) {
  term::Console& con = s.con();
  con.ShowCursor(false);
  s.UseColour("INVERSE");
  con.ClearRect(kMessageRowRect);
  con.Say(24, 2, "Standby, While I Print These Labels...      Esc (Exit)");
  s.areas().Select(WorkAreaNo::kMembers);
  table::WorkArea& t = s.areas().Current();
  t.SetOrder(options.order);
  t.GoTop();
  DrawScale(s);
  const LabelFields f(t);
  const double total = t.RecCount();

  // Only what the operator can see is drawn: labels fed since the last
  // frame wait here (the last four fill the strip), the bar is drawn when it
  // grows. The printed output does not depend on any of it.
  // The last four labels, oldest first from `next`: all a frame can show.
  std::array<StripText, 4> recent;
  size_t unseen = 0, next = 0;
  int bar = 0, drawn_bar = 0;
  double last_frame = con.Now();
  auto frame = [&] {
    for (size_t k = recent.size() - unseen; k < recent.size(); ++k) {
      FeedLabel(s, recent[(next + k) % recent.size()], kind.folder);
    }
    unseen = 0;
    if (bar > drawn_bar) {
      s.UseColour("RED");
      con.Say(22, kBarCol, std::string(static_cast<size_t>(bar), '\xDB'));
      drawn_bar = bar;
    }
    con.Present();
    last_frame = con.Now();
  };

  std::optional<ReportJob> job;
  std::string scratch;
  double visited = 0;
  long printed = 0;
  bool stopped = false;
  while (!t.Eof()) {
    ++visited;
    // Other stations may add members during the run: the bar stays in its scale.
    bar = total > 0 ? std::min(kBarWidth, static_cast<int>(visited / total * kBarWidth)) : 0;
    const bool wanted = (options.group.empty() || LabelFields::Get(t, f.group) == options.group) &&
                        (options.type.empty() || LabelFields::Get(t, f.type) == options.type) &&
                        (options.cls.empty() || LabelFields::Get(t, f.cls) == options.cls) &&
                        !t.Deleted();
    if (wanted) {
      StripText& lines = recent[next];
      next = (next + 1) % recent.size();
      unseen = std::min(unseen + 1, recent.size());
      LabelLines(t, f, kind.folder, &lines);
      // Nothing reaches the printer before the first label: an empty
      // selection sends no job at all.
      if (!job) job.emplace(s, options, 80);
      for (int c = 0; c < copies; ++c) PrintLabel(*job, lines, kind.folder, &scratch);
      ++printed;
    }
    t.Skip(1);
    if (con.Now() - last_frame >= kFrameSeconds) frame();
    if (con.Inkey() == key::kEsc) {
      stopped = true;
      break;
    }
  }
  frame();
  if (job) job->Finish();
  job.reset();
  s.areas().CloseAll();
  s.UseColour("WHITE");
  if (printed == 0 && !stopped) {
    const term::SavedRegion row = SaveMessageRow(s);
    SayMessageIn(s, "WHITE", "No member matched the selection: nothing printed", 1);
    con.WaitKey(3);
    con.Restore(row);
  }
}

void BatchLabels(Session& s, const Kind& kind) {
  DrawScreen(s, kind);
  if (!OpenMembersForReport(s)) return;
  ReportOptions options;
  int copies = 1;
  if (Dialog(s, kind, &options, &copies)) Run(s, kind, options, copies);
  s.areas().CloseAll();
  s.UseColour("WHITE");
}

}  // namespace

void LABELS(Session& s) {
  VARN_PROC(s, "LABELS");
  BatchLabels(s, kStandard);
}

void FLABELS(Session& s) {
  VARN_PROC(s, "FLABELS");
  BatchLabels(s, kFolder);
}

}  // namespace varn::app
