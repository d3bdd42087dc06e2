#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/expr/variables.h"
#include "platform/sys/date.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "platform/ui/insert_mode.h"

namespace varn::ui {
namespace {

namespace key = term::key;
using expr::Value;

// Control keys as the characters of a key script.
const std::string kLeft = "\x13", kRight = "\x04", kHome = "\x01", kEnd = "\x06",
                  kBs = "\x08", kDel = "\x07", kIns = "\x16", kCtrlY = "\x19",
                  kCtrlT = "\x14", kEnter = "\r";
// A key that records the screen while the read waits.
constexpr int kSnap = key::kF9;
const std::string kSnapKey(1, '\xF7');  // stands for kSnap in a script

struct Fixture {
  term::HeadlessBackend* backend = new term::HeadlessBackend;
  term::Console console{std::unique_ptr<term::ConsoleBackend>(backend)};
  expr::VariableStore vars;
  std::vector<std::string> snaps;

  Fixture() {
    SetInsertMode(false);
    console.keyboard().Bind(kSnap, [this](const term::WaitContext& c) {
      snaps.push_back(term::RowUtf8(console.screen(), 5) + "|" +
                      std::to_string(console.col()) + "|" + c.variable);
    });
  }
  void Type(const std::string& script) {
    for (unsigned char c : script) backend->AddKey(c == 0xF7 ? kSnap : c);
  }
};

std::string Shown(const Fixture& f, int row = 5) { return term::RowUtf8(f.console.screen(), row); }

TEST(FormPictureTest, EachTemplateEditsAndShowsAsClassicEntry) {
  struct Case {
    const char* name;
    Value start;
    const char* picture;
    std::string keys;
    std::string value;  // DebugString of the stored value
    std::string shown;  // the field's text after the read, from column 10
  };
  const Value c8 = Value::Character("abc     ");
  const std::vector<Case> cases = {
      {"upper", c8, "@!", "xy" + kEnter, "C:XYC     ", "XYC"},
      {"first key clears", Value::Character("OLDNAME   "), "@K", "new" + kEnter, "C:new       ",
       "new"},
      {"moving first keeps the text", Value::Character("OLDNAME   "), "@K", kRight + "X" + kEnter,
       "C:OXDNAME   ", "OXDNAME"},
      {"scroll window", Value::Character("ABCDEFGHIJ"), "@KS5", "1234567" + kSnapKey + kEnter,
       "C:1234567   ", "12345"},
      {"upper in a wide window", Value::Character("ab"), "@!S30", "z" + kEnter, "C:ZB", "ZB"},
      {"decimals", Value::Number(10, 10, 2), "9999999.99", "25.5" + kEnter, "N:25.50",
       "     25.50"},
      {"integer part only", Value::Number(10, 10, 2), "9999999.99", "1234" + kEnter, "N:1234.00",
       "   1234.00"},
      {"point first", Value::Number(7.25, 5, 2), "99.99", ".5" + kEnter, "N:0.50", " 0.50"},
      {"negative", Value::Number(3, 10, 2), "9999999.99", "-5" + kEnter, "N:-5.00",
       "     -5.00"},
      {"edit in place after a move", Value::Number(123, 6, 2), "999.99", kRight + "5" + kEnter,
       "N:153.00", "153.00"},
      {"three digits", Value::Number(5, 3, 0), "999", "42" + kEnter, "N:42", " 42"},
      {"typed full leaves", Value::Number(3, 2, 0), "99", "15", "N:15", "15"},
      {"thousands", Value::Number(0, 9, 0), "999,999,999", "1234567" + kEnter, "N:1234567",
       "  1,234,567"},
      {"thousands with decimals kept", Value::Number(1234.5, 12, 2), "999,999,999.99", kEnter,
       "N:1234.50", "      1,234.50"},
      {"number without picture", Value::Number(8, 4, 1), "", "12" + kEnter, "N:12.0", "12.0"},
      {"x template", Value::Character("GROUP A "), "XXXXXXXX", "B" + kEnter, "C:BROUP A ",
       "BROUP A"},
      {"literal skipped", Value::Character("            "), "XXXXX-XXXXXX", "12345678901",
       "C:12345-678901", "12345-678901"},
      {"bang positions", Value::Character("abc"), "!!!", "x" + kEnter, "C:XBC", "XBC"},
      {"yes/no", Value::Logical(false), "Y", "y", "L:T", "Y"},
      {"logical", Value::Logical(true), "", "f", "L:F", "F"},
      {"empty date", Value::Date(0), "", "011595", "D:19950115", "01/15/95"},
      {"date month retyped", Value::Date(sys::DayNumber(1995, 1, 15)), "", "12" + kEnter,
       "D:19951215", "12/15/95"},
      {"date cleared", Value::Date(sys::DayNumber(1995, 1, 15)), "", kCtrlY + kEnter, "D:        ",
       "  /  /"},
      {"insert", Value::Character("ABC "), "", kIns + "x" + kIns + kEnter, "C:xABC", "xABC"},
      {"insert refused when full", Value::Character("ABCD"), "", kIns + "x" + kIns + kEnter,
       "C:ABCD", "ABCD"},
      {"backspace at end", Value::Character("ABCDE"), "", kEnd + kBs + kEnter, "C:ABCE ",
       "ABCE"},
      {"delete", Value::Character("ABCDE"), "", kDel + kEnter, "C:BCDE ", "BCDE"},
      {"left then type", Value::Character("ABCDE"), "", kEnd + kLeft + "x" + kEnter, "C:ABCxE",
       "ABCxE"},
      {"home", Value::Character("ABCDE"), "", kRight + kRight + kHome + "x" + kEnter, "C:xBCDE",
       "xBCDE"},
      {"clear to end", Value::Character("ABCDE"), "", kRight + kRight + kCtrlY + kEnter,
       "C:AB   ", "AB"},
      {"delete word", Value::Character("ONE TWO   "), "", kCtrlT + kEnter, "C:TWO       ",
       "TWO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    Value v = c.start;
    Form form(f.console);
    form.Get(5, 10, BindValue("XV", &v), c.picture);
    f.Type(c.keys);
    form.Read();
    EXPECT_EQ(v.DebugString(), c.value);
    EXPECT_EQ(Shown(f), std::string(10, ' ') + c.shown);
    EXPECT_EQ(f.backend->keys_left(), 0u);
  }
}

TEST(FormPictureTest, ScrollWindowFollowsTheCursor) {
  Fixture f;
  Value v = Value::Character("ABCDEFGHIJ");
  Form form(f.console);
  form.Get(5, 10, BindValue("XV", &v), "@KS5");
  f.Type("1234567" + kSnapKey + kHome + kSnapKey + kEnter);
  form.Read();
  // After seven characters the window shows positions 3..7, cursor on 7.
  EXPECT_EQ(f.snaps, (std::vector<std::string>{std::string(10, ' ') + "4567|14|XV",
                                                std::string(10, ' ') + "12345|10|XV"}));
}

}  // namespace
}  // namespace varn::ui
