/*
 * Tests Form, which reads keys into fields placed with Get until an ending key stops Read. Each
 * field is bound to a Value or a named variable and may have a picture. Each case queues keys on
 * the HeadlessBackend, either as ints or as a character script through Fixture::Type, then
 * compares the stored value's DebugString, the shown row and the keys left over. The handler bound
 * to kSnap records row 5, the cursor column and the variable being read while Read waits. Insert
 * mode is global, so the fixture and the insert cases set it and put it back off. ThreeFields
 * models an entry of amount, check and type with a validity test on the amount.
 */
#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/expr/variables.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"
#include "platform/term/headless_backend.h"
#include "platform/term/keys.h"
#include "platform/ui/insert_mode.h"

namespace varn::ui {
namespace {

namespace key = term::key;
using expr::Value;

// Control keys as the characters of a key script.
const std::string kLeft = "\x13", kRight = "\x04", kHome = "\x01", kEnd = "\x06", kBs = "\x08",
                  kDel = "\x07", kIns = "\x16", kCtrlY = "\x19", kCtrlT = "\x14", kEnter = "\r";
// A key that records the screen while the read waits.
constexpr int kSnap = key::kF9;
// Type turns this byte into kSnap and queues every other script byte as its own code, which is why
// the control keys above are written as control characters.
const std::string kSnapKey(1, '\xF7');  // stands for kSnap in a script

struct Fixture {
  term::HeadlessBackend* backend = new term::HeadlessBackend;
  term::Console console{std::unique_ptr<term::ConsoleBackend>(backend)};
  expr::VariableStore vars;
  std::vector<std::string> snaps;

  Fixture() {
    // Insert mode is global state, read by InsertMode and changed by SetInsertMode, so each
    // fixture starts with it off.
    SetInsertMode(false);
    console.keyboard().Bind(kSnap, [this](const term::WaitContext& c) {
      // Records row 5, where the tests place their fields, together with the cursor column and the
      // variable the wait reports.
      snaps.push_back(term::RowUtf8(console.screen(), 5) + "|" + std::to_string(console.col()) +
                      "|" + c.variable);
    });
  }
  void Type(const std::string& script) {
    // Reading the bytes as unsigned char keeps 0xF7 and other high bytes positive, so both the
    // comparison and the queued codes use byte values.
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
  // Typing into a number clears it first, so ".5" over 7.25 gives 0.50. A move before typing keeps
  // the text, so Right then 5 over 123 gives 153. In "overflow left alone", 123456 shows as stars
  // in 99.99, but Enter alone keeps the value. "literal skipped" and "typed full leaves" end
  // without Enter once the last position is filled.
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
      {"negative", Value::Number(3, 10, 2), "9999999.99", "-5" + kEnter, "N:-5.00", "     -5.00"},
      {"edit in place after a move", Value::Number(123, 6, 2), "999.99", kRight + "5" + kEnter,
       "N:153.00", "153.00"},
      {"three digits", Value::Number(5, 3, 0), "999", "42" + kEnter, "N:42", " 42"},
      {"typed full leaves", Value::Number(3, 2, 0), "99", "15", "N:15", "15"},
      {"thousands", Value::Number(0, 9, 0), "999,999,999", "1234567" + kEnter, "N:1234567",
       "  1,234,567"},
      {"thousands with decimals kept", Value::Number(1234.5, 12, 2), "999,999,999.99", kEnter,
       "N:1234.50", "      1,234.50"},
      {"number without picture", Value::Number(8, 4, 1), "", "12" + kEnter, "N:12.0", "12.0"},
      {"overflow retyped", Value::Number(123456, 5, 2), "99.99", "7" + kEnter, "N:7.00", " 7.00"},
      {"overflow left alone", Value::Number(123456, 5, 2), "99.99", kEnter, "N:123456.00", "**.**"},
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
      {"date cleared", Value::Date(sys::DayNumber(1995, 1, 15)), "", kCtrlY + kEnter,
       "D:        ", "  /  /"},
      {"insert", Value::Character("ABC "), "", kIns + "x" + kIns + kEnter, "C:xABC", "xABC"},
      {"insert refused when full", Value::Character("ABCD"), "", kIns + "x" + kIns + kEnter,
       "C:ABCD", "ABCD"},
      {"backspace at end", Value::Character("ABCDE"), "", kEnd + kBs + kEnter, "C:ABCE ", "ABCE"},
      {"delete", Value::Character("ABCDE"), "", kDel + kEnter, "C:BCDE ", "BCDE"},
      {"left then type", Value::Character("ABCDE"), "", kEnd + kLeft + "x" + kEnter, "C:ABCxE",
       "ABCxE"},
      {"home", Value::Character("ABCDE"), "", kRight + kRight + kHome + "x" + kEnter, "C:xBCDE",
       "xBCDE"},
      {"clear to end", Value::Character("ABCDE"), "", kRight + kRight + kCtrlY + kEnter, "C:AB   ",
       "AB"},
      {"delete word", Value::Character("ONE TWO   "), "", kCtrlT + kEnter, "C:TWO       ", "TWO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    Value v = c.start;
    Form form(f.console);
    // The field sits at row 5, column 10, bound to the local Value under the name XV, which the
    // snapshots report.
    form.Get(5, 10, BindValue("XV", &v), c.picture);
    f.Type(c.keys);
    form.Read();
    EXPECT_EQ(v.DebugString(), c.value);
    EXPECT_EQ(Shown(f), std::string(10, ' ') + c.shown);
    // Every scripted key must be consumed, so a case that ends early leaves keys behind and fails
    // here.
    EXPECT_EQ(f.backend->keys_left(), 0u);
  }
}

// Insert mode shifts the text of character and numeric fields; a date or a
// logical has nothing to shift, so a typed character replaces the one under
// the cursor in either mode.
TEST(FormPictureTest, InsertModeShiftsOnlyCharacterAndNumericFields) {
  struct Case {
    const char* name;
    Value start;
    const char* picture;
    bool insert;
    std::string keys;
    std::string snap;   // the field from column 10 and the cursor column while reading
    std::string value;  // DebugString of the stored value
  };
  const Value date = Value::Date(sys::DayNumber(1995, 1, 15));
  // Worked case "date, insert on, mid-field": two Rights go from column 10 to 11 and then to 13,
  // skipping the slash, so 2 replaces the 1 of 15 and the cursor ends on column 14.
  const std::vector<Case> cases = {
      {"date, insert off", date, "", false, "02" + kSnapKey + kEnter, "02/15/95|13", "D:19950215"},
      {"date, insert on", date, "", true, "02" + kSnapKey + kEnter, "02/15/95|13", "D:19950215"},
      {"date, insert on, mid-field", date, "", true, kRight + kRight + "2" + kSnapKey + kEnter,
       "01/25/95|14", "D:19950125"},
      {"logical, insert off", Value::Logical(true), "", false, "f", "", "L:F"},
      {"logical, insert on", Value::Logical(true), "", true, "f", "", "L:F"},
      {"yes/no, insert on", Value::Logical(false), "Y", true, "y", "", "L:T"},
      {"character, insert on", Value::Character("ABC "), "", true, "x" + kSnapKey + kEnter,
       "xABC|11", "C:xABC"},
      {"character full, insert on", Value::Character("ABCD"), "", true, "x" + kSnapKey + kEnter,
       "ABCD|10", "C:ABCD"},
      {"character, insert off", Value::Character("ABCD"), "", false, "x" + kSnapKey + kEnter,
       "xBCD|11", "C:xBCD"},
      {"number full, insert on", Value::Number(123, 3, 0), "999", true,
       kRight + "5" + kSnapKey + kEnter, "123|11", "N:123"},
      {"number, insert off", Value::Number(123, 3, 0), "999", false,
       kRight + "5" + kSnapKey + kEnter, "153|12", "N:153"},
      // The decimals have a fixed shape too: cents typed in insert mode go in.
      {"amount with cents, insert on", Value::Number(10, 10, 2), "9999999.99", true,
       kCtrlY + "12.34", "", "N:12.34"},
      {"amount with cents, insert off", Value::Number(10, 10, 2), "9999999.99", false,
       kCtrlY + "12.34", "", "N:12.34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    SetInsertMode(c.insert);
    Value v = c.start;
    Form form(f.console);
    form.Get(5, 10, BindValue("XV", &v), c.picture);
    f.Type(c.keys);
    form.Read();
    // Insert mode is reset right after the read, so later cases and tests start with it off.
    SetInsertMode(false);
    EXPECT_EQ(v.DebugString(), c.value);
    // Logical fields end on their first key, so those cases take no snapshot.
    if (!c.snap.empty()) {
      ASSERT_EQ(f.snaps.size(), 1u);
      EXPECT_EQ(f.snaps[0], std::string(10, ' ') + c.snap + "|XV");
    }
    EXPECT_EQ(f.backend->keys_left(), 0u);
  }
}

TEST(FormPictureTest, ScrollWindowFollowsTheCursor) {
  Fixture f;
  Value v = Value::Character("ABCDEFGHIJ");
  Form form(f.console);
  form.Get(5, 10, BindValue("XV", &v), "@KS5");
  // Home brings the window back to the start of the text, with the cursor on column 10.
  f.Type("1234567" + kSnapKey + kHome + kSnapKey + kEnter);
  form.Read();
  // After seven characters the window shows positions 3..7, cursor on 7.
  EXPECT_EQ(f.snaps, (std::vector<std::string>{std::string(10, ' ') + "4567|14|XV",
                                               std::string(10, ' ') + "12345|10|XV"}));
}

// Three fields as a payment entry has them: amount, check, type.
struct ThreeFields : Fixture {
  // Declared after the base, so it is built with the base's console.
  Form form{console};
  int valid_calls = 0;
  ThreeFields() {
    vars.Set("XAMOUNT", Value::Number(10, 10, 2));
    vars.Set("XCHECK", Value::Character("          "));
    vars.Set("XTYPE", Value::Character("Regular "));
    // The validity test refuses an amount of 0 and counts its calls, which the refusal test
    // checks.
    form.Get(5, 10, BindVariable(vars, "XAMOUNT"), "9999999.99").Valid([this] {
      ++valid_calls;
      return vars.GetNumber("XAMOUNT") != 0;
    });
    form.Get(6, 10, BindVariable(vars, "XCHECK"));
    // @! uppercases the whole field, as the MEGULAR case below shows.
    form.Get(7, 10, BindVariable(vars, "XTYPE"), "@!");
  }
  std::string Values() const {
    return vars.Get("XAMOUNT").DebugString() + "," + vars.Get("XCHECK").DebugString() + "," +
           vars.Get("XTYPE").DebugString();
  }
};

TEST(FormReadTest, EndsOnEachEndingKeyWithThatKeyAsLastKey) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int last_key;
    bool updated;
    std::string values;
  };
  const std::string kStart = "N:10.00,C:          ,C:Regular ";
  // In "down on last stays, enter ends", two Downs reach XTYPE and a third stays there. m then
  // overtypes the R, @! uppercases the field to MEGULAR, and Enter on the last field ends the
  // read. In "same value typed is no update", retyping 10 stores 10.00 again, and updated stays
  // false.
  const std::vector<Case> cases = {
      {"enter through all", {key::kEnter, key::kEnter, key::kEnter}, key::kEnter, false, kStart},
      {"pgdn stores the field",
       {'5', key::kPgDn},
       key::kPgDn,
       true,
       "N:5.00,C:          ,C:Regular "},
      {"pgup", {key::kDown, 'x', key::kPgUp}, key::kPgUp, true, "N:10.00,C:x         ,C:Regular "},
      {"ctrl-w", {key::kCtrlW}, key::kCtrlW, false, kStart},
      {"esc puts stored values back", {'5', key::kEnter, 'x', key::kEsc}, key::kEsc, false, kStart},
      {"up on first stays",
       {key::kUp, '7', key::kCtrlW},
       key::kCtrlW,
       true,
       "N:7.00,C:          ,C:Regular "},
      {"down on last stays, enter ends",
       {key::kDown, key::kDown, key::kDown, 'm', key::kEnter},
       key::kEnter,
       true,
       "N:10.00,C:          ,C:MEGULAR "},
      {"up goes back",
       {key::kDown, key::kDown, key::kUp, 'c', key::kPgDn},
       key::kPgDn,
       true,
       "N:10.00,C:c         ,C:Regular "},
      {"same value typed is no update", {'1', '0', key::kPgDn}, key::kPgDn, false, kStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeFields f;
    for (int k : c.keys) f.backend->AddKey(k);
    // Read returns the ending key, and the form and the console both record that same key.
    EXPECT_EQ(f.form.Read(), c.last_key);
    EXPECT_EQ(f.form.last_key(), c.last_key);
    EXPECT_EQ(f.console.last_key(), c.last_key);
    EXPECT_EQ(f.form.updated(), c.updated);
    EXPECT_EQ(f.Values(), c.values);
    EXPECT_EQ(f.backend->keys_left(), 0u);
  }
}

// A dialog that saves whatever key ended it keeps the fields completed
// before Esc; the field Esc was pressed in is still given up.
TEST(FormReadTest, EscCanKeepTheFieldsCompletedBeforeIt) {
  ThreeFields f;
  f.backend->AddKeys({'5', key::kEnter, 'x', key::kEsc});
  ReadSettings settings;
  settings.keep_on_escape = true;
  EXPECT_EQ(f.form.Read(settings), key::kEsc);
  EXPECT_EQ(f.Values(), "N:5.00,C:          ,C:Regular ");
  // The screen still shows the stored 5.00 after the read.
  EXPECT_EQ(Shown(f), std::string(10, ' ') + "      5.00");
}

// The cursor stands in the active field while the read waits, even when the
// screen had it hidden, and is hidden again afterwards.
TEST(FormReadTest, CursorShowsInTheActiveFieldWhileReading) {
  ThreeFields f;
  // The cursor is hidden beforehand, so its visibility during the read comes from the form.
  f.console.ShowCursor(false);
  std::vector<std::string> seen;
  f.console.keyboard().Bind(kSnap, [&](const term::WaitContext&) {
    seen.push_back(std::to_string(f.console.cursor_visible()) + "@" +
                   std::to_string(f.console.row()) + "," + std::to_string(f.console.col()));
  });
  f.backend->AddKeys({kSnap, key::kEnter, 'a', kSnap, key::kEsc});
  f.form.Read();
  // The first snapshot is at the start of the amount. After Enter, typing 'a' in the check field
  // moves the cursor from column 10 to 11.
  EXPECT_EQ(seen, (std::vector<std::string>{"1@5,10", "1@6,11"}));
  EXPECT_FALSE(f.console.cursor_visible());
}

TEST(FormReadTest, RefusedFieldKeepsTheTypedTextAndTheOperator) {
  ThreeFields f;
  // 0 fails the test: Enter and PgDn both stay in the amount, showing 0.00.
  f.Type("0" + kEnter + kSnapKey);
  f.backend->AddKeys({key::kPgDn, kSnap, '3', key::kEnter, kSnap, key::kEsc});
  f.form.Read();
  // Trace: 0 then Enter is refused (call 1), and PgDn is refused again (call 2). 3 then Enter
  // passes (call 3) and moves to XCHECK, while row 5 still shows the amount as 3.00.
  EXPECT_EQ(f.snaps, (std::vector<std::string>{
                         std::string(10, ' ') + "      0.00|10|XAMOUNT",
                         std::string(10, ' ') + "      0.00|10|XAMOUNT",
                         std::string(10, ' ') + "      3.00|10|XCHECK",
                     }));
  EXPECT_EQ(f.valid_calls, 3);
  // Esc in the next field puts the amount back.
  EXPECT_EQ(f.vars.Get("XAMOUNT").DebugString(), "N:10.00");
  EXPECT_EQ(f.form.last_key(), key::kEsc);
}

TEST(FormReadTest, RangeAndDateRefusalsShowAMessageUntilTheNextKey) {
  Fixture f;
  f.console.Say(0, 0, "TITLE");
  // F8 records row 0, where refusal messages end at the last column (5 + 62 + 13 = 80 for the
  // range message), along with the date field's text from column 10.
  f.console.keyboard().Bind(key::kF8, [&](const term::WaitContext&) {
    f.snaps.push_back(term::RowUtf8(f.console.screen(), 0) + "|" +
                      term::RowUtf8(f.console.screen(), 6).substr(10));
  });
  Value day = Value::Number(1, 2, 0);
  Value when = Value::Date(0);
  Form form(f.console);
  form.Get(5, 10, BindValue("XX", &day), "99").Range(1, 31);
  form.Get(6, 10, BindValue("XDATE", &when));
  f.backend->AddKeys({'4', '5', key::kF8, '1', key::kF8, '2'});  // 45 refused, 12 accepted
  f.Type("133295");                                              // no 13th month
  f.backend->AddKeys({key::kF8, key::kBackspace, key::kF8, key::kEsc});
  EXPECT_EQ(form.Read(), key::kEsc);
  // The refused date stays as typed, to be corrected.
  EXPECT_EQ(f.snaps, (std::vector<std::string>{
                         "TITLE" + std::string(62, ' ') + "Range: 1 - 31|  /  /",
                         "TITLE|  /  /",  // gone after the next key
                         "TITLE" + std::string(63, ' ') + "Invalid date|13/32/95",
                         "TITLE|13/32/5",  // Backspace from the last position
                     }));
  EXPECT_EQ(day.DebugString(), "N:1");  // Esc put it back
  // Esc ends the read with no update, even though 12 had been accepted for the day.
  EXPECT_FALSE(form.updated());
}

TEST(FormReadTest, BoundKeyEndsTheReadAtOnceKeepingTheTypedText) {
  ThreeFields f;
  // The handler calls ClearGets during the read, which ends the read at once.
  f.console.keyboard().Bind(key::kF2, [](const term::WaitContext&) { ClearGets(); });
  f.backend->AddKeys({key::kDown, 'a', 'b', key::kF2});
  EXPECT_EQ(f.form.Read(), key::kF2);
  EXPECT_EQ(f.console.last_key(), key::kF2);
  // The text typed into XCHECK before F2 is stored.
  EXPECT_EQ(f.Values(), "N:10.00,C:ab        ,C:Regular ");
  EXPECT_TRUE(f.form.updated());
  // No form is active once Read returns.
  EXPECT_EQ(ActiveForm(), nullptr);
  ClearGets();  // no read running: nothing happens
}

TEST(FormReadTest, HelpSeesTheFieldBeingReadAndFieldsShowEnhanced) {
  ThreeFields f;
  // Sets standard W/N and enhanced N/W, the names DumpAttrs prints.
  f.console.SetColour("W/N,N/W");
  // Set before the read to show that Read puts the reading variable back afterwards.
  f.console.keyboard().set_reading_variable("BEFORE");
  std::vector<std::string> seen;
  f.console.keyboard().Bind(key::kF1,
                            [&](const term::WaitContext& c) { seen.push_back(c.variable); });
  f.backend->AddKeys({key::kF1, key::kEnter, key::kF1, key::kEnter, key::kF1, key::kEsc});
  f.form.Read();
  EXPECT_EQ(seen, (std::vector<std::string>{"XAMOUNT", "XCHECK", "XTYPE"}));
  EXPECT_EQ(f.console.keyboard().reading_variable(), "BEFORE");
  // XTYPE's eight cells, columns 10..17, stay in the enhanced colour after the read.
  EXPECT_EQ(term::DumpAttrs(f.console.screen(), 7), "0-9 W/N|10-17 N/W|18-79 W/N");
}

TEST(FormReadTest, InsertModeIsSharedReadableAndToggled) {
  Fixture f;
  Value a = Value::Character("AB  ");
  Value b = Value::Character("CD  ");
  Form form(f.console);
  form.Get(5, 10, BindValue("A", &a));
  form.Get(6, 10, BindValue("B", &b));
  ReadSettings settings;
  settings.scoreboard = true;
  f.console.keyboard().Bind(key::kF8, [&](const term::WaitContext&) {
    f.snaps.push_back(term::RowUtf8(f.console.screen(), 0));
  });
  // Ins in the first field stays on in the second.
  f.backend->AddKeys({key::kIns, key::kF8, 'x', key::kEnter, 'y', key::kEnter});
  form.Read(settings);
  EXPECT_TRUE(InsertMode());
  // Inserting x into the four-wide "AB  " pushes out one trailing blank.
  EXPECT_EQ(a.DebugString(), "C:xAB ");
  EXPECT_EQ(b.DebugString(), "C:yCD ");
  // With the scoreboard on, Ins appears at column 60 of row 0.
  EXPECT_EQ(f.snaps, std::vector<std::string>{std::string(60, ' ') + "Ins"});
  // SetInsertMode returns the previous setting, which is true here.
  EXPECT_TRUE(SetInsertMode(false));
  EXPECT_FALSE(InsertMode());
}

TEST(FormReadTest, ValidityTextGoesThroughTheRegisteredCompiler) {
  Fixture f;
  f.vars.Set("X", Value::Number(0, 10, 0));
  std::vector<std::string> compiled;
  // The registered compiler turns Valid's text into a Validity callback; this one records the text
  // and tests X.
  SetValidityCompiler([&](std::string_view text) -> Validity {
    compiled.emplace_back(text);
    return [&] { return f.vars.GetNumber("X") != 0; };
  });
  Form form(f.console);
  // The field is bound by lower-case x, yet the stored value reads back through X, as the check
  // below shows.
  form.Get(5, 10, BindVariable(f.vars, "x")).Valid("x<>0");
  // Enter on 0 is refused, then 4 and Enter pass.
  f.backend->AddKeys({key::kEnter, '4', key::kEnter});
  form.Read();
  // The text is compiled once, when Valid receives it, although the check runs twice.
  EXPECT_EQ(compiled, std::vector<std::string>{"x<>0"});
  EXPECT_EQ(f.vars.GetNumber("X"), 4);
  SetValidityCompiler(nullptr);
  // With no compiler registered, passing validity text throws RunError.
  EXPECT_THROW(form.field(0).Valid("x<>0"), sys::RunError);
}

TEST(FormTest, SayThroughAPicture) {
  Fixture f;
  // 1234.5 fits and is right-aligned in the ten-cell picture.
  SayPicture(f.console, 6, 46, Value::Number(1234.5, 10, 2), "9999999.99");
  // 123456789 does not fit in seven integer digits, so the digit positions show as stars around
  // the point.
  SayPicture(f.console, 6, 67, Value::Number(123456789, 10, 2), "9999999.99");
  SayPicture(f.console, 5, 27, Value::Number(3, 1, 0), "9");
  EXPECT_EQ(Shown(f, 6), std::string(46, ' ') + "   1234.50" + std::string(11, ' ') + "*******.**");
  EXPECT_EQ(Shown(f, 5), std::string(27, ' ') + "3");
}

}  // namespace
}  // namespace varn::ui
