// Finding a record through the index that orders the current table: after
// a function key (which picks the order) and after typing in a browse.
#include "app/records/finder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/base/globals.h"
#include "app/base/helpers.h"
#include "app/records/record_edit.h"
#include "app/records/screen_bits.h"
#include "platform/sys/date.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"

namespace varn::app {

namespace ms = member_screen;

namespace {

const term::Rect kBox{14, 10, 16, 72};

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

struct Prompt {
  std::string name;
  expr::Value start;
};

// The prompt and start value for the controlling key. A function-key search
// tests a numeric key before the phone key; a typed search tests the phone
// key first and pads other phone keys to four blanks too.
Prompt PromptFor(Session& s, const std::string& key_text, char type, bool typed) {
  const bool phone_right = Contains(key_text, "RIGHT") && Contains(key_text, "PHONE");
  if (phone_right && (typed || type != 'N')) {
    return {"right 4 digits Phone", expr::Value::Character("    ")};
  }
  if (type == 'N') return {key_text, expr::Value::Number(0)};
  if (type == 'D') return {key_text, expr::Value::Date(s.Today())};
  if (typed && Contains(key_text, "PHONE")) return {key_text, expr::Value::Character("    ")};
  size_t length = 0;
  const expr::Value sample = s.Eval(key_text);
  if (sample.IsCharacter()) length = sample.text().size();
  return {key_text, expr::Value::Character(std::string(length, ' '))};
}

std::string ValueText(const expr::Value& v) {
  if (v.IsNumeric()) {
    std::string t = expr::Transform(v, "");
    return ALLTRIM(t);
  }
  if (v.IsDate()) return sys::ToMdy(v.date());
  if (v.IsCharacter()) return v.text();
  return std::string();
}

void Message(Session& s, const std::string& text, double hz) {
  term::Console& con = s.con();
  con.ClearRect(kBox);
  con.Frame(kBox, term::FrameStyle::kSingle);
  con.Say(15, 12, text);
  s.con().Tone(hz, 1);
  con.WaitKey(2);
}

// Steps 4 to 10 of both searches: box, entry, seek, message, restore.
int Search(Session& s, bool typed, int typed_key) {
  term::Console& con = s.con();
  table::WorkArea& t = s.areas().Current();
  const uint32_t here = t.RecNo();
  const term::SavedRegion saved = con.Save(kBox);
  const std::string key_text = Upper(ALLTRIM(t.IndexKey()));
  const char type = t.IndexKeyType();
  if (type == 'L' || type == 'M') {
    Message(s, "SORRY, BUT I CAN'T FIND A LOGICAL OR MEMO FIELD...", 2323);
  } else {
    Prompt prompt = PromptFor(s, key_text, type, typed);
    if (typed) con.keyboard().Push(typed_key);
    con.ClearRect(kBox);
    con.Frame(kBox, term::FrameStyle::kSingle);
    con.Say(16, 62, "KRV LAB");
    con.ShowCursor(true);
    const std::string label = "Enter " + prompt.name + ": ";
    con.Say(15, 12, label);
    expr::Value value = prompt.start;
    ui::Form form(con);
    form.Get(15, 12 + static_cast<int>(label.size()), ui::BindValue("XFIND", &value),
             GET_PIC1(s, prompt.name));
    // Esc keeps the start value, which is searched all the same.
    form.Read();
    bool found = false;
    if (value.IsNumeric()) {
      found = t.SeekNumber(value.number());
    } else if (value.IsDate()) {
      found = t.SeekDate(value.date());
    } else {
      value = expr::Value::Character(RTRIM(value.text()));
      found = t.Seek(value.text());
    }
    if (!found) {
      Message(s, "SORRY, " + ValueText(value) + " NOT FOUND! ", 3223);
      t.Goto(here);
    }
  }
  con.Restore(saved);
  return 2;
}

bool HasIndex(Session& s) {
  table::WorkArea& t = s.areas().Current();
  return t.order() > 0 && !t.IndexKey().empty();
}

// Keeps the colour of the caller across a search, whatever way it ends.
class KeepColour {
 public:
  KeepColour(Session& s, const char* colour) : s_(s), old_(s.UseColour(colour)) {}
  ~KeepColour() { s_.UseColour(old_); }
  KeepColour(const KeepColour&) = delete;
  KeepColour& operator=(const KeepColour&) = delete;

 private:
  Session& s_;
  std::string old_;
};

}  // namespace

int FINDER(Session& s, int offset) {
  VARN_PROC(s, "FINDER");
  table::WorkArea& t = s.areas().Current();
  const int order = std::abs(s.con().last_key()) - offset;
  if (!HasIndex(s) || order < 1 || order > t.IndexCount()) {
    s.con().Tone(4333, 0.1);
    return 1;
  }
  KeepColour colour(s, "GREEN");
  // The browse keeps this order afterwards, found or not.
  const uint32_t here = t.RecNo();
  t.SetOrder(order);
  t.Goto(here);
  return Search(s, false, 0);
}

int FINDERX(Session& s) {
  VARN_PROC(s, "FINDERX");
  if (!HasIndex(s)) {
    s.con().Tone(4333, 0.1);
    return 1;
  }
  KeepColour colour(s, "GREEN");
  return Search(s, true, s.con().last_key());
}

int DBCHOSE(Session& s, int mode, int /*column*/) {
  int k = s.con().last_key();
  var::KEYSTROKE.Set(s, k);
  term::Keyboard& kb = s.con().keyboard();
  if (mode < ui::kBrowseKey) {
    kb.Unbind(term::key::kUp);
    kb.Unbind(term::key::kDown);
    STATLINE2(s);
    return ui::kBrowseContinue;
  }
  if (mode != ui::kBrowseKey) return ui::kBrowseContinue;
  if (k <= term::key::kF5 && k >= term::key::kF9) {
    FINDER(s, 3);  // F5 (-4) searches by the first order
    STATLINE2(s);
    return ui::kBrowseReread;
  }
  table::WorkArea* t = s.areas().Area();
  if (ISDATA(k) && t != nullptr && t->RecCount() > 0 && !t->Eof()) {
    FINDERX(s);
    STATLINE2(s);
    return ui::kBrowseReread;
  }
  if (k == term::key::kEsc || k == term::key::kEnter) return ui::kBrowseClose;
  return ui::kBrowseContinue;
}

}  // namespace varn::app
