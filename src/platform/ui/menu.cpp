/*
 * Runs light-bar menus. MenuTo sets the keyboard's reading variable and wait name for the length
 * of the call and then hands over to MenuRun. MenuRun draws every prompt, highlights the start
 * prompt and loops on WaitKey until a key chooses a prompt or Esc gives 0. MenuRun holds
 * references to the caller's prompts and settings, which live as long as MenuTo's frame. It also
 * remembers where the last message was written so that it can blank it. AskYesNo builds a menu of
 * two prompts, "Y" and "N", and maps the chosen number to a YesNo.
 */
#include "platform/ui/menu.h"

#include <algorithm>
#include <optional>

#include "platform/term/keys.h"

namespace varn::ui {
namespace {

// Only a to z are raised to capitals; CP437 bytes above 127 are compared as they stand.
int UpperAscii(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

// The character a prompt is chosen by: its first non-blank one.
int SelectorOf(const std::string& text) {
  for (unsigned char c : text) {
    if (c != ' ') return UpperAscii(c);
  }
  // An empty or all-blank prompt gets -1, which no character key, always 32..255, can match.
  return -1;
}

class MenuRun {
 public:
  MenuRun(term::Console& console, const std::vector<MenuPrompt>& prompts,
          const MenuSettings& settings)
      : console_(console), prompts_(prompts), settings_(settings) {}

  int Run(int start) {
    const int n = static_cast<int>(prompts_.size());
    for (const MenuPrompt& p : prompts_) console_.Say(p.row, p.col, p.text);
    // Here n is at least 1, because MenuTo returns early on no prompts. A start of 0 begins on
    // prompt 1, and a start of 9 with 3 prompts begins on prompt 3.
    int current = std::clamp(start, 1, n);
    Highlight(current);
    for (;;) {
      const int key = console_.WaitKey(0);
      int next = current;
      switch (key) {
        case term::key::kEsc:
          return 0;
        case term::key::kEnter:
        case term::key::kPgDn:
        case term::key::kPgUp:
          return current;
        case term::key::kUp:
        case term::key::kLeft:
          // With 4 prompts, Up on prompt 1 goes to 4 when wrap is on and stays on 1 when it is
          // off.
          next = current > 1 ? current - 1 : (settings_.wrap ? n : 1);
          break;
        case term::key::kDown:
        case term::key::kRight:
          next = current < n ? current + 1 : (settings_.wrap ? 1 : n);
          break;
        case term::key::kHome:
          next = 1;
          break;
        case term::key::kEnd:
          next = n;
          break;
        default:
          // The first prompt in list order whose selector matches is chosen at once, wherever the
          // bar stands. The bar moves onto it first, so the chosen prompt stays highlighted.
          if (key >= 32 && key <= 255) {
            const int wanted = UpperAscii(key);
            for (int i = 0; i < n; ++i) {
              if (SelectorOf(prompts_[i].text) == wanted) {
                Unhighlight(current);
                Highlight(i + 1);
                return i + 1;
              }
            }
          }
          break;
      }
      // Only a real move redraws, so Home on the first prompt or an ignored key leaves the screen
      // untouched.
      if (next != current) {
        Unhighlight(current);
        current = next;
        Highlight(current);
      }
    }
  }

 private:
  void Highlight(int item) {
    const MenuPrompt& p = prompts_[item - 1];
    console_.SayEnhanced(p.row, p.col, p.text);
    // The message is written before the cursor is placed, so the cursor ends on the prompt and not
    // after the message.
    ShowMessage(p.message);
    console_.SetCursor(p.row, p.col);
  }

  void Unhighlight(int item) {
    const MenuPrompt& p = prompts_[item - 1];
    console_.Say(p.row, p.col, p.text);
  }

  void ShowMessage(const std::string& message) {
    // With no message row, shown_length_ stays 0 and nothing is ever blanked.
    if (settings_.message_row < 0) return;
    // Blank what the previous prompt's message covered, then write the new one.
    if (shown_length_ > 0) {
      console_.Say(settings_.message_row, shown_col_, std::string(shown_length_, ' '));
      shown_length_ = 0;
    }
    if (message.empty()) return;
    const int len = static_cast<int>(std::min<size_t>(message.size(), 80));
    // The message is cut to 80 columns. A 20-character message centred starts at column (80 - 20)
    // / 2 = 30.
    shown_col_ = settings_.center_messages ? (80 - len) / 2 : 0;
    shown_length_ = len;
    console_.Say(settings_.message_row, shown_col_, message.substr(0, len));
  }

  term::Console& console_;
  const std::vector<MenuPrompt>& prompts_;
  const MenuSettings& settings_;
  int shown_col_ = 0;
  int shown_length_ = 0;
};

// Sets the reading variable for the menu's lifetime and puts the previous
// one back, also when a binding unwinds through the menu.
class ReadingVariable {
 public:
  // An empty name leaves previous_ unset, so the destructor puts nothing back.
  ReadingVariable(term::Keyboard& kb, const std::string& name) : kb_(kb) {
    if (!name.empty()) {
      previous_ = kb_.reading_variable();
      kb_.set_reading_variable(name);
    }
  }
  ~ReadingVariable() {
    if (previous_) kb_.set_reading_variable(*previous_);
  }
  ReadingVariable(const ReadingVariable&) = delete;
  ReadingVariable& operator=(const ReadingVariable&) = delete;

 private:
  term::Keyboard& kb_;
  std::optional<std::string> previous_;
};

}  // namespace

int MenuTo(term::Console& console, const std::vector<MenuPrompt>& prompts,
           const MenuSettings& settings, const MenuOptions& options) {
  if (prompts.empty()) return 0;
  // The variable is set before the wait name and both are undone in reverse order when MenuTo
  // returns or unwinds.
  ReadingVariable variable(console.keyboard(), options.variable);
  std::optional<term::WaitName> wait_name;
  // The optional holds the WaitName's lifetime, so the wait is named only when a name was given.
  if (!options.wait_name.empty()) wait_name.emplace(console.keyboard(), options.wait_name);
  return MenuRun(console, prompts, settings).Run(options.start);
}

YesNo AskYesNo(term::Console& console, int row, int yes_col, int no_col, bool start_yes,
               const MenuSettings& settings, const MenuOptions& options) {
  // The selectors are "Y" and "N", so typing y or n answers at once. The empty messages blank
  // whatever message the row still showed.
  const std::vector<MenuPrompt> prompts = {{row, yes_col, "Y", ""}, {row, no_col, "N", ""}};
  MenuOptions o = options;
  o.start = start_yes ? 1 : 2;
  // 0, the Esc result, and any other number become kEscape.
  switch (MenuTo(console, prompts, settings, o)) {
    case 1:
      return YesNo::kYes;
    case 2:
      return YesNo::kNo;
    default:
      return YesNo::kEscape;
  }
}

}  // namespace varn::ui
