/*
 * Turns the text of a key script into a list of integer key codes for a headless run.
 * ParseKeyScript reads the text once from start to end. It skips whitespace and # comments and
 * turns quoted text into CP437 bytes. Every other whitespace-delimited token becomes one code: a
 * bare integer as written, "timeout" as HeadlessBackend::kTimeOut, and anything else through
 * KeyCodeOfName. KeyCodeOfName lowercases the name, then tries the fixed table, then function keys
 * with an optional modifier prefix, then Ctrl- and Alt-letters. Because it returns 0 for no match,
 * no name can ever stand for key code 0.
 */
#include "platform/term/key_script.h"

#include <cctype>
#include <charconv>

#include "platform/term/cp437.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"

namespace varn::term {

namespace {

struct NamedKey {
  const char* name;
  int code;
};

// Matched exactly against the already lowercased name, so every entry must be written in
// lowercase; aliases such as "esc" and "escape" give the same code.
constexpr NamedKey kNames[] = {
    {"enter", key::kEnter},
    {"esc", key::kEsc},
    {"escape", key::kEsc},
    {"tab", key::kTab},
    {"shifttab", key::kShiftTab},
    {"shift-tab", key::kShiftTab},
    {"backspace", key::kBackspace},
    {"space", ' '},
    {"ins", key::kIns},
    {"del", key::kDel},
    {"home", key::kHome},
    {"end", key::kEnd},
    {"pgup", key::kPgUp},
    {"pgdn", key::kPgDn},
    {"up", key::kUp},
    {"down", key::kDown},
    {"left", key::kLeft},
    {"right", key::kRight},
    {"ctrl-home", key::kCtrlHome},
    {"ctrl-end", key::kCtrlEnd},
    {"ctrl-pgup", key::kCtrlPgUp},
    {"ctrl-pgdn", key::kCtrlPgDn},
    {"ctrl-left", key::kCtrlLeft},
    {"ctrl-right", key::kCtrlRight},
};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// "f7" -> 7; 0 when it is no function key name.
int FunctionNumber(std::string_view s) {
  // Only "f" followed by digits for 1..12 counts: "f13", "f7x" and "f" give 0, while "f07" gives 7
  // because from_chars accepts leading zeros.
  if (s.size() < 2 || s[0] != 'f') return 0;
  int n = 0;
  auto [end, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n < 1 || n > 12) return 0;
  return n;
}

}  // namespace

int KeyCodeOfName(std::string_view name) {
  std::string n = Lower(name);
  for (const NamedKey& k : kNames)
    if (n == k.name) return k.code;
  // A prefix's index is used directly as the FnModifier value, so this order must match kNone,
  // kShift, kCtrl, kAlt. The empty prefix always matches, so "ctrl-f1" is tried first as "ctrl-f1"
  // (no match) and then with m=2 as "f1", giving FunctionKey(1, kCtrl) = -20.
  static constexpr const char* kPrefixes[] = {"", "shift-", "ctrl-", "alt-"};
  for (int m = 0; m < 4; ++m) {
    if (!StartsWith(n, kPrefixes[m])) continue;
    std::string_view rest = std::string_view(n).substr(std::string_view(kPrefixes[m]).size());
    if (int f = FunctionNumber(rest)) return FunctionKey(f, static_cast<FnModifier>(m));
  }
  // Only a single letter after "ctrl-" gets here, because names like "ctrl-home" already matched
  // the table; "ctrl-c" gives 'c' - 'a' + 1 = 3.
  if (n.size() == 6 && StartsWith(n, "ctrl-") && n[5] >= 'a' && n[5] <= 'z') return n[5] - 'a' + 1;
  // AltKeyOf gives 0 for a non-letter such as "alt-1", which makes the name unknown.
  if (n.size() == 5 && StartsWith(n, "alt-")) return AltKeyOf(n[4]);
  return 0;
}

bool ParseKeyScript(std::string_view text, std::vector<int>* keys, std::string* error) {
  int line = 1;
  size_t i = 0;
  auto fail = [&](std::string_view what) {
    *error = "key script line " + std::to_string(line) + ": " + std::string(what);
    return false;
  };
  // A newline is counted when the main loop reaches it, including one that ends a comment, because
  // the comment loop stops on the newline without consuming it.
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') ++line;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '"') {
      std::string literal;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        if (text[i] == '\n') return fail("text not closed by \"");
        literal.push_back(text[i]);
      }
      if (i >= text.size()) return fail("text not closed by \"");
      ++i;
      // Each CP437 byte is pushed as an unsigned value, so a character in the text always becomes
      // a key code from 0 to 255.
      for (unsigned char b : Utf8ToCp437(literal)) keys->push_back(b);
      continue;
    }
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::string_view token = text.substr(start, i - start);
    int code = 0;
    // A number is tried before names, so "-20" and "281" are pushed as codes; "13abc" is not fully
    // consumed and falls through to the name lookup.
    auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), code);
    if (ec == std::errc() && end == token.data() + token.size()) {
      keys->push_back(code);
    } else if (Lower(token) == "timeout") {
      keys->push_back(HeadlessBackend::kTimeOut);
    } else if (int named = KeyCodeOfName(token)) {
      keys->push_back(named);
    } else {
      return fail("unknown key \"" + std::string(token) + "\"");
    }
  }
  return true;
}

}  // namespace varn::term
