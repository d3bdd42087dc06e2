/*
 * Tests for compiling and evaluating xBase expression text against a fake set of work areas, a
 * variable store, a function registry and a fixed clock, all wired into one Context that the
 * fixture builds. Eval turns each result or error into a single comparable string, so most tests
 * are tables of text paired with its expected rendering. The cases cover operators, text
 * comparison with EXACT on and off, dates, text and numeric functions, TYPE queries that must not
 * run application functions, expressions compiled once and evaluated as the record changes,
 * compile errors with a caret, run-time errors, the zero-divide handler, random input and
 * application function registration.
 */
#include "platform/expr/expression.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/expr/fake_binder.h"
#include "platform/sys/date.h"

namespace varn::expr {
namespace {

class ExpressionTest : public ::testing::Test {
 protected:
  // The clock is fixed at 2026-12-31, 10*3600+30*60 = 37800 seconds past midnight, so DATE() gives
  // 20261231 and TIME() gives "10:30:00".
  ExpressionTest() : clock_(sys::DayNumber(2026, 12, 31), 10 * 3600 + 30 * 60) {
    FakeBinder::Area members;
    members.aliases = {"A", "MEMBERS"};
    // Field order fixes the record indexes that later tests overwrite: 0 is NAME, 2 is PHONE1 and
    // 4 is CUSTOMER.
    members.fields = {{"NAME", 'C', 30, 0},    {"FIRSTNAME", 'C', 15, 0}, {"PHONE1", 'C', 14, 0},
                      {"BALANCE", 'N', 10, 2}, {"CUSTOMER", 'N', 6, 0},   {"DATE", 'D', 8, 0},
                      {"ACTIVE", 'L', 1, 0},   {"NOTES", 'M', 10, 0}};
    // The DATE field holds 2024-02-29, not the clock's date, so a test can tell the field DATE
    // from the function DATE().
    members.record = {Value::Character(Pad("Watcher", 30)),
                      Value::Character(Pad("Tony", 15)),
                      Value::Character(Pad("(800) 555-1234", 14)),
                      Value::Number(1234.5, 10, 2),
                      Value::Number(42, 6, 0),
                      Value::Date(sys::DayNumber(2024, 2, 29)),
                      Value::Logical(true),
                      Value::Memo("line one\r\nline two")};
    FakeBinder::Area memos;
    memos.aliases = {"B", "MEMBMEMO"};
    memos.fields = {{"MEMBER", 'C', 12, 0}};
    memos.record = {Value::Character(Pad("TW-5555", 12))};
    binder_.areas = {members, memos};

    // These are the values the later cases depend on: x=5 makes the 301-term chain of x add up to
    // 1505.
    vars_.Set("x", Value::Number(5));
    vars_.Set("xx", Value::Number(15));
    vars_.Set("xtemp1", Value::Character("GROUP A "));
    vars_.Set("D_DBLOC", Value::Character(""));

    FunctionSpec okgroup;
    okgroup.min_args = okgroup.max_args = 1;
    okgroup.result_type = 'L';
    // The counter lets the TYPE tests prove that type queries never call this function. The match
    // is exact, trailing blank included.
    okgroup.fn = [this](const Arguments& args, Value& result) {
      ++okgroup_calls_;
      result.SetLogical(args[0].IsCharacter() && args[0].text() == "GROUP A ");
    };
    functions_.Register("OKGROUP", okgroup);
    FunctionSpec mystery;
    // F_MYSTERY declares no result type, so TYPE of a call to it gives "UI".
    mystery.fn = [](const Arguments&, Value& result) { result.SetNumber(1); };
    functions_.Register("F_MYSTERY", mystery);

    // The context holds pointers to the fixture's members, so tests can change them and the next
    // evaluation sees the change.
    ctx_.binder = &binder_;
    ctx_.variables = &vars_;
    ctx_.functions = &functions_;
    ctx_.clock = &clock_;
  }

  static std::string Pad(std::string s, size_t n) {
    // resize both pads and cuts, so the result is always exactly n characters.
    s.resize(n, ' ');
    return s;
  }

  // The result as "C:text", "N:1.50", "D:YYYYMMDD", "L:T", or the error.
  std::string Eval(std::string_view text) {
    try {
      return EvaluateText(text, ctx_).DebugString();
    } catch (const CompileError& e) {
      return "compile: " + e.message();
    } catch (const sys::RunError& e) {
      // A run error renders as description, a blank, then operation and subject run together, e.g.
      // "type mismatch +" or "zero divide /".
      return "error: " + e.description() + " " + e.operation() + e.subject();
    }
  }

  FakeBinder binder_;
  VariableStore vars_;
  FunctionRegistry functions_;
  sys::FixedClock clock_;
  Context ctx_;
  int okgroup_calls_ = 0;
};

struct Case {
  const char* text;
  const char* expected;
};

TEST_F(ExpressionTest, OperatorsAndPrecedence) {
  // Division, % and ** give two decimals (7/2 is 3.50). Unary minus binds tighter than **, so
  // -2**2 is 4. Text minus moves the left side's trailing blanks to the end. .AND. and .OR.
  // short-circuit, so the ill-typed 'a'+1 on the right never runs.
  const Case cases[] = {
      {"1+2*3", "N:7"},
      {"(1+2)*3", "N:9"},
      {"7-10", "N:-3"},
      {"2*3.5", "N:7.0"},
      {"7/2", "N:3.50"},
      {"7%3", "N:1.00"},
      {"-7%3", "N:-1.00"},
      {"2**10", "N:1024.00"},
      {"2^3", "N:8.00"},
      {"-2**2", "N:4.00"},
      {"- -3", "N:3"},
      {"+4", "N:4"},
      {"'AB'+'CD'", "C:ABCD"},
      {"'AB  '-'CD'", "C:ABCD  "},
      {"''-'x'", "C:x"},
      {"[a]+\"b\"", "C:ab"},
      {".T. .AND. .F.", "L:F"},
      {".T. .OR. .F.", "L:T"},
      {".NOT. .T.", "L:F"},
      {"!.F.", "L:T"},
      {".y. .and. !.n.", "L:T"},
      {"!1=2", "L:T"},
      {"1=1 .AND. !(2=3)", "L:T"},
      {"1 = 2 .or. 3 > 2", "L:T"},
      {".F. .AND. 'a'+1=1", "L:F"},  // short circuit: the right side never runs
      {".T. .OR. 'a'+1", "L:T"},
      {"1<2", "L:T"},
      {"2>=2", "L:T"},
      {"3=3.0", "L:T"},
      {"2#3", "L:T"},
      {"2!=2", "L:F"},
      {".F.<.T.", "L:T"},
      {"IIF(.T.,'a',1)", "C:a"},
      {"if(.F.,'a',1)", "N:1"},
      {"IIF(.T., 1, 'a'+1)", "N:1"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST_F(ExpressionTest, TextComparison) {
  // With EXACT off, = compares only as far as the right side, so an empty right side always
  // matches. Order is by byte value, so 'a' (97) sorts after 'B' (66) and CHR(200) after 'z'. An
  // empty left side of $ is never found.
  const Case exact_off[] = {
      {"'abc'='ab'", "L:T"},     {"'ab'='abc'", "L:F"},    {"'abc'=''", "L:T"},
      {"''='abc'", "L:F"},       {"'abc  '='abc'", "L:T"}, {"'abc'='abc  '", "L:F"},
      {"'abc'=='abc  '", "L:F"}, {"'abc'=='abc'", "L:T"},  {"'abc'!='ab'", "L:F"},
      {"'abc'>'ab'", "L:F"},     {"'abc'>='ab'", "L:T"},   {"'ab'<'abc'", "L:T"},
      {"'a'<'B'", "L:F"},        {"'ab'<'ab '", "L:T"},    {"CHR(200)>'z'", "L:T"},
      {"'' $ 'abc'", "L:F"},     {"'b' $ 'abc'", "L:T"},   {"'abc' $ ''", "L:F"},
      {"'d' $ 'abc'", "L:F"},    {"'' $ ''", "L:F"},
  };
  for (const Case& c : exact_off) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
  // With EXACT on, = ignores trailing blanks on both sides, but == still tells 'abc' from 'abc '.
  ctx_.settings.exact = true;
  const Case exact_on[] = {
      {"'abc'='ab'", "L:F"}, {"'abc'='abc  '", "L:T"}, {"'abc  '='abc'", "L:T"},
      {"'ab'<'ab '", "L:F"}, {"'abc'=='abc '", "L:F"}, {"'abc'<'abd'", "L:T"},
  };
  for (const Case& c : exact_on) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST_F(ExpressionTest, DatesAcrossMonthAndYearEnds) {
  // Two-digit years 49 and below land in the 2000s and 50 and above in the 1900s. An impossible
  // date such as 02/31 becomes the blank date. DOW counts Sunday as 1, so Thursday 2026-12-31
  // gives 5. STR of DAY is 3 wide and STR of YEAR is 5 wide.
  const Case cases[] = {
      {"DTOS(CTOD('12/31/26')+1)", "C:20270101"},
      {"DTOS(1+CTOD('02/28/23'))", "C:20230301"},
      {"DTOS(CTOD('03/01/24')-1)", "C:20240229"},
      {"CTOD('01/01/27')-CTOD('12/31/26')", "N:1"},
      {"DTOS(CTOD('01/31/26')+30)", "C:20260302"},
      {"EMPTY(CTOD('')+5)", "L:T"},  // the empty date stays empty
      {"CTOD('01/01/27')>CTOD('12/31/26')", "L:T"},
      {"DATE", "D:20240229"},  // the field, not the function
      {"DATE()", "D:20261231"},
      {"TIME()", "C:10:30:00"},
      {"DTOC(CTOD(''))", "C:  /  /  "},
      {"DTOC(CTOD('2/3/24'))", "C:02/03/24"},
      {"DTOS(CTOD('02/31/24'))", "C:        "},
      {"DTOS(CTOD('01/01/49'))", "C:20490101"},
      {"DTOS(CTOD('01/01/50'))", "C:19500101"},
      {"DAY(DATE())", "N:31"},
      {"MONTH(DATE())", "N:12"},
      {"YEAR(DATE())", "N:2026"},
      {"DOW(DATE())", "N:5"},
      {"DAY(CTOD(''))", "N:0"},
      {"DOW(CTOD(''))", "N:0"},
      {"LEN(STR(DAY(DATE())))", "N:3"},
      {"LEN(STR(YEAR(DATE())))", "N:5"},
      {"CDOW(DATE())", "C:Thursday"},
      {"CMONTH(DATE())", "C:December"},
      {"CDOW(CTOD(''))", "C:"},
      {"DTOS(MAX(CTOD('01/01/27'), CTOD('12/31/26')))", "C:20270101"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST_F(ExpressionTest, TextFunctions) {
  // CHR wraps at 256, so 321-256 gives 65. UPPER leaves CHR(132) alone. SUBSTR counts a negative
  // start from the end and treats 0 as 1. RTRIM keeps a tab while EMPTY treats tab, CR and LF as
  // blank. PADR('',3,) accepts an empty last argument.
  const Case cases[] = {
      {"CHR(65)", "C:A"},
      {"CHR(321)", "C:A"},
      {"ASC('A')", "N:65"},
      {"ASC('')", "N:0"},
      {"UPPER('ab1')", "C:AB1"},
      {"lower('AB')", "C:ab"},
      {"UPPER('a'+CHR(132))=='A'+CHR(132)", "L:T"},
      {"LEFT('abc',2)", "C:ab"},
      {"LEFT('abc',0)", "C:"},
      {"LEFT('abc',-1)", "C:"},
      {"LEFT('abc',9)", "C:abc"},
      {"RIGHT('abc',2)", "C:bc"},
      {"RIGHT('abc',0)", "C:"},
      {"RIGHT('abc',5)", "C:abc"},
      {"SUBSTR('abcdef',2,3)", "C:bcd"},
      {"SUBSTR('abcdef',0,2)", "C:ab"},
      {"SUBSTR('abcdef',-2)", "C:ef"},
      {"SUBSTR('abcdef',-10,3)", "C:abc"},
      {"SUBSTR('abcdef',7)", "C:"},
      {"SUBSTR('abcdef',2,-1)", "C:"},
      {"SUBS('abcdef',3)", "C:cdef"},
      {"LEN('')", "N:0"},
      {"LEN('abc')", "N:3"},
      {"LEN(NOTES)", "N:18"},
      {"AT('b','abcb')", "N:2"},
      {"AT('','abc')", "N:0"},
      {"AT('x','abc')", "N:0"},
      {"RAT('b','abcb')", "N:4"},
      {"RAT('','abc')", "N:0"},
      {"STUFF('abcdef',2,3,'XY')", "C:aXYef"},
      {"STUFF('abc',0,0,'X')", "C:Xabc"},
      {"STUFF('abc',9,1,'X')", "C:abcX"},
      {"STUFF('abc',2,99,'')", "C:a"},
      {"REPLICATE('ab',3)", "C:ababab"},
      {"REPL('ab',0)", "C:"},
      {"REPLICATE('ab',-1)", "C:"},
      {"SPACE(3)", "C:   "},
      {"SPACE(-1)", "C:"},
      {"TRIM('ab  ')", "C:ab"},
      {"RTRIM('  ')", "C:"},
      {"LEN(RTRIM('a'+CHR(9)))", "N:2"},
      {"LTRIM('  ab ')", "C:ab "},
      {"ALLTRIM(' ab ')", "C:ab"},
      {"PADR('ab',4)", "C:ab  "},
      {"PADL('ab',4,'*')", "C:**ab"},
      {"PADC('ab',5)", "C: ab  "},
      {"PADR('abcdef',3)", "C:abc"},
      {"PADL('abcdef',3)", "C:abc"},
      {"PADL(5,3)", "C:  5"},
      {"PADR(1.5,5)", "C:1.5  "},
      {"PADR('ab',0)", "C:"},
      {"ISALPHA('a1')", "L:T"},
      {"ISALPHA('1a')", "L:F"},
      {"ISALPHA('')", "L:F"},
      {"ISDIGIT('1')", "L:T"},
      {"ISUPPER('Ab')", "L:T"},
      {"ISLOWER('Ab')", "L:F"},
      {"EMPTY('')", "L:T"},
      {"EMPTY(' '+CHR(9)+CHR(13)+CHR(10))", "L:T"},
      {"EMPTY(CHR(0))", "L:F"},
      {"EMPTY('a')", "L:F"},
      {"EMPTY(0)", "L:T"},
      {"EMPTY(0.0)", "L:T"},
      {"EMPTY(1)", "L:F"},
      {"EMPTY(.F.)", "L:T"},
      {"EMPTY(NAME)", "L:F"},
      {"EMPTY(PADR('',3,))", "L:T"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST_F(ExpressionTest, NumericFunctionsAndWidths) {
  // STR rounds half away from zero, so 2.5 becomes "  3" and -2.5 " -3". A value too wide for the
  // width prints as stars, and -0.001 at 2 decimals gives " 0.00" with no minus. VAL stops at the
  // first character that is not part of a number, so '1e3' is 1. MOD takes the divisor's sign, and
  // without a handler x/0 gives 0 and x%0 gives x.
  const Case cases[] = {
      {"STR(5)", "C:         5"},
      {"STR(-5)", "C:        -5"},
      {"STR(12.5)", "C:        12.5"},
      {"STR(1/3)", "C:         0.33"},
      {"STR(123456789012)", "C: 123456789012"},
      {"STR(BALANCE)", "C:   1234.50"},
      {"STR(CUSTOMER)", "C:    42"},
      {"STR(BALANCE*2)", "C:      2469.00"},
      {"STR(12.345,6,2)", "C: 12.35"},
      {"STR(2.5,3,0)", "C:  3"},
      {"STR(-2.5,3,0)", "C: -3"},
      {"STR(1234,3)", "C:***"},
      {"STR(-100,3)", "C:***"},
      {"STR(99999.995,8,2)", "C:********"},
      {"STR(-0.001,5,2)", "C: 0.00"},
      {"STR(-0.5,5,1)", "C: -0.5"},
      {"STR(5,0)", "C:         5"},
      {"STR(5.7,1,1)", "C:6"},
      {"STR(12.5,6)", "C:    13"},
      {"STR(1.005,4,2)", "C:1.01"},
      {"STRZERO(5,3)", "C:005"},
      {"STRZERO(-5,4)", "C:-005"},
      {"VAL('42')", "N:42"},
      {"LEN(STR(VAL('42')))", "N:2"},
      {"LEN(STR(VAL('12.50')))", "N:5"},
      {"VAL('1e3')", "N:1"},
      {"VAL('1,5')", "N:1"},
      {"VAL('abc')", "N:0"},
      {"VAL('')", "N:0"},
      {"VAL(' -3.5x')", "N:-3.5"},
      {"ABS(-3)", "N:3"},
      {"LEN(STR(ABS(-BALANCE)))", "N:10"},
      {"INT(7.9)", "N:7"},
      {"INT(-7.9)", "N:-7"},
      {"LEN(STR(INT(BALANCE)))", "N:7"},
      {"ROUND(2.345,2)", "N:2.35"},
      {"ROUND(-2.5,0)", "N:-3"},
      {"ROUND(1234.5,-2)", "N:1200"},
      {"MAX(1,2)", "N:2"},
      {"MIN(1,2)", "N:1"},
      {"MIN(.T.,.F.)", "L:F"},
      {"MOD(7,3)", "N:1.00"},
      {"MOD(-7,3)", "N:2.00"},
      {"MOD(7,-3)", "N:-2.00"},
      {"MOD(7,0)", "N:7.00"},
      {"1/0", "N:0.00"},
      {"5%0", "N:5.00"},
      {"RECNO()", "N:3"},
      {"RECCOUNT()", "N:10"},
      {"LASTREC()", "N:10"},
      {"DELETED()", "L:F"},
      {"EOF()", "L:F"},
      {"BOF()", "L:F"},
      {"FOUND()", "L:T"},
      {"TRAN(5,'999')", "C:  5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST_F(ExpressionTest, TypeQueries) {
  // TYPE gives U for an unknown name or a type mismatch, UE for text that does not compile, and UI
  // for a function with no declared result type. None of these runs the expression.
  const Case cases[] = {
      {"TYPE('NAME')", "C:C"},
      {"TYPE('BALANCE')", "C:N"},
      {"TYPE('NOTES')", "C:M"},
      {"TYPE('DATE')", "C:D"},
      {"TYPE('ACTIVE')", "C:L"},
      {"TYPE('nosuch')", "C:U"},
      {"TYPE('1+')", "C:UE"},
      {"TYPE('1+\"a\"')", "C:U"},
      {"TYPE('okgroup(xtemp1)')", "C:L"},
      {"TYPE('F_MYSTERY()')", "C:UI"},
      {"TYPE('DATE()')", "C:D"},
      {"TYPE('x<>0')", "C:L"},
      {"VALTYPE(NAME)", "C:C"},
      {"VALTYPE(NOTES)", "C:M"},
      {"VALTYPE(1)", "C:N"},
      {"VALTYPE(.T.)", "C:L"},
      {"VALTYPE(DATE())", "C:D"},
      {"VALTYPE(PADR('a',1,))", "C:C"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
  EXPECT_EQ(okgroup_calls_, 0) << "type queries must not run application functions";

  EXPECT_EQ(Expression::Compile("UPPER(NAME)", ctx_).TypeOf(), 'C');
  EXPECT_EQ(Expression::Compile("BALANCE+1", ctx_).TypeOf(), 'N');
  EXPECT_EQ(Expression::Compile("NOTES", ctx_).TypeOf(), 'M');
  EXPECT_EQ(Expression::Compile("NAME+1", ctx_).TypeOf(), 'U');
  EXPECT_EQ(Expression::Compile("okgroup(NAME)", ctx_).TypeOf(), 'L');
  EXPECT_EQ(okgroup_calls_, 0);
  // A variable whose text asks for its own type does not recurse forever.
  vars_.Set("SELF", Value::Character("TYPE(SELF)"));
  EXPECT_EQ(Eval("TYPE(SELF)"), "C:C");
}

TEST_F(ExpressionTest, ValidityTextsKeysAndPrinterCodes) {
  EXPECT_EQ(Eval("x<>0"), "L:T");
  EXPECT_EQ(Eval("okgroup(xtemp1)"), "L:T");
  EXPECT_EQ(okgroup_calls_, 1);
  EXPECT_EQ(Eval("(xx>0 .and.xx<32)"), "L:T");
  // The upper-case names reach the same variables as x, xx and xtemp1, so variable names ignore
  // case, and all three conditions flip to .F.
  vars_.Set("X", Value::Number(0));
  vars_.Set("XX", Value::Number(32));
  vars_.Set("xtemp1", Value::Character("GROUP B "));
  EXPECT_EQ(Eval("x<>0"), "L:F");
  EXPECT_EQ(Eval("OKGROUP(XTEMP1)"), "L:F");
  EXPECT_EQ(Eval("(xx>0 .and.xx<32)"), "L:F");

  EXPECT_EQ(Eval("CHR(27)+CHR(38)+CHR(108)+CHR(49)+CHR(79)"), "C:\x1b&l1O");
  EXPECT_EQ(Eval("CHR(27)+CHR(15)"), "C:\x1b\x0f");

  // RIGHT(space(4)+RTRIM(...),4) gives the last four characters left-padded: "12" gives "  12" and
  // a blank phone gives four blanks.
  EXPECT_EQ(Eval("RIGHT(space(4)+RTRIM(PHONE1),4)"), "C:1234");
  binder_.areas[0].record[2] = Value::Character(Pad("12", 14));
  EXPECT_EQ(Eval("RIGHT(space(4)+RTRIM(PHONE1),4)"), "C:  12");
  binder_.areas[0].record[2] = Value::Character(Pad("", 14));
  EXPECT_EQ(Eval("RIGHT(space(4)+RTRIM(PHONE1),4)"), "C:    ");
  EXPECT_EQ(Eval("UPPER(NAME+FIRSTNAME)"), "C:" + Pad("WATCHER", 30) + Pad("TONY", 15));
  EXPECT_EQ(Eval("a->name"), "C:" + Pad("Watcher", 30));
  EXPECT_EQ(Eval("members->FirstName"), "C:" + Pad("Tony", 15));
  EXPECT_EQ(Eval("B->MEMBER"), "C:" + Pad("TW-5555", 12));
  EXPECT_EQ(Eval("M->xtemp1"), "C:GROUP B ");
  EXPECT_EQ(Eval("FIELD->ACTIVE"), "L:T");
  vars_.Set("LONGNAME12", Value::Character("ten"));
  // Only 10 characters are significant, so longname12345 finds LONGNAME12.
  EXPECT_EQ(Eval("longname12345"), "C:ten");  // 10 significant characters
}

TEST_F(ExpressionTest, CompiledOnceEvaluatedPerRecord) {
  // A compiled key reads the current record on each Evaluate: "WAT" plus STR(42,4) "  42" gives
  // "WAT  42", then "SMI   7" after the record changes.
  Expression key = Expression::Compile("UPPER(LEFT(NAME,3))+STR(CUSTOMER,4)", ctx_);
  EXPECT_EQ(key.Evaluate().text(), "WAT  42");
  binder_.areas[0].record[0] = Value::Character(Pad("smith", 30));
  binder_.areas[0].record[4] = Value::Number(7, 6, 0);
  EXPECT_EQ(key.Evaluate().text(), "SMI   7");

  Expression cond = Expression::Compile("x+1 > 5", ctx_);
  EXPECT_TRUE(cond.EvaluateLogical());
  vars_.Set("x", Value::Number(1));
  EXPECT_FALSE(cond.EvaluateLogical());
  // Variables are looked up by name at each evaluation, so a released and re-created x is found
  // again. Once x is gone the error is kUndefined with the subject in upper case.
  vars_.Release("x");
  vars_.Set("x", Value::Number(9));  // re-created: found again by name
  EXPECT_TRUE(cond.EvaluateLogical());
  vars_.Release("x");
  try {
    cond.Evaluate();
    FAIL() << "released variable";
  } catch (const sys::RunError& e) {
    EXPECT_EQ(e.kind(), sys::ErrorKind::kUndefined);
    EXPECT_EQ(e.subject(), "X");
  }
  Expression name = Expression::Compile("NAME", ctx_);
  // EvaluateLogical on a character result throws rather than converting it.
  EXPECT_THROW(name.EvaluateLogical(), sys::RunError);
}

TEST_F(ExpressionTest, CompileErrorsNameTheCulpritWithACaret) {
  struct ErrorCase {
    const char* text;
    sys::ErrorKind kind;
    const char* message;
  };
  // The caret sits under the token where parsing failed: in "1 +* 2" it is three blanks in, under
  // the '*'. Every error's operation is the whole source text.
  const ErrorCase cases[] = {
      {"1 +* 2", sys::ErrorKind::kExpression, "expression error: *\n1 +* 2\n   ^"},
      {"nosuch + 1", sys::ErrorKind::kUndefined, "undefined identifier: NOSUCH\nnosuch + 1\n^"},
      {"1 + foo(1)", sys::ErrorKind::kUndefined, "undefined identifier: FOO\n1 + foo(1)\n    ^"},
      {"Z->NAME", sys::ErrorKind::kUndefined, "undefined identifier: Z->NAME\nZ->NAME\n^"},
      {"B->NAME", sys::ErrorKind::kUndefined, "undefined identifier: B->NAME\nB->NAME\n^"},
      {"(1+2", sys::ErrorKind::kExpression, "expression error: end of expression\n(1+2\n    ^"},
      {"'abc", sys::ErrorKind::kExpression, "expression error: unclosed text\n'abc\n^"},
      {"SUBSTR()", sys::ErrorKind::kExpression,
       "expression error: wrong number of arguments to SUBSTR\nSUBSTR()\n^"},
      {"1 2", sys::ErrorKind::kExpression, "expression error: 2\n1 2\n  ^"},
      {"", sys::ErrorKind::kExpression, "expression error: end of expression\n\n^"},
      {"x := 1", sys::ErrorKind::kExpression, "expression error: :\nx := 1\n  ^"},
      {"1.2.3", sys::ErrorKind::kExpression, "expression error: .3\n1.2.3\n   ^"},
      {"x .XOR. x", sys::ErrorKind::kExpression, "expression error: .\nx .XOR. x\n  ^"},
  };
  for (const ErrorCase& c : cases) {
    try {
      Expression::Compile(c.text, ctx_);
      ADD_FAILURE() << "compiled: " << c.text;
    } catch (const CompileError& e) {
      EXPECT_EQ(e.kind(), c.kind) << c.text;
      EXPECT_EQ(e.message(), c.message) << c.text;
      EXPECT_EQ(e.operation(), c.text);
    }
  }
}

TEST_F(ExpressionTest, RunTimeErrors) {
  // Type errors name the operator or function. Too long a result from REPLICATE or SPACE is a
  // string overflow, not an allocation.
  const Case cases[] = {
      {"1+'a'", "error: type mismatch +"},
      {"'a'*2", "error: type mismatch *"},
      {"'a'-1", "error: type mismatch -"},
      {".NOT. 1", "error: type mismatch .NOT."},
      {"1 .AND. .T.", "error: type mismatch .AND."},
      {"1 = 'a'", "error: type mismatch ="},
      {"DATE() < 1", "error: type mismatch <"},
      {"1 $ 'a'", "error: type mismatch $"},
      {"-'a'", "error: type mismatch -"},
      {"IIF(1,2,3)", "error: type mismatch IIF"},
      {"SUBSTR(1,1)", "error: argument error SUBSTR"},
      {"DTOS('x')", "error: argument error DTOS"},
      {"MAX(1,'a')", "error: argument error MAX"},
      {"REPLICATE('xxxxxxxxxx', 100000000)", "error: string overflow REPLICATE"},
      {"SPACE(99999999999)", "error: string overflow SPACE"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.text), c.expected) << c.text;
}

TEST_F(ExpressionTest, ZeroDivideGoesToTheHandler) {
  std::vector<std::string> seen;
  // The handler gets the operator and the dividend, and its return value replaces the quotient, so
  // 1 + 8/0 becomes 1+99 = 100.
  ctx_.zero_divide = [&](std::string_view op, double dividend) {
    seen.push_back(std::string(op) + std::to_string(static_cast<int>(dividend)));
    return 99.0;
  };
  EXPECT_EQ(Eval("1 + 8/0"), "N:100.00");
  EXPECT_EQ(Eval("7%0"), "N:99.00");
  EXPECT_EQ(Eval("MOD(6,0)"), "N:99.00");
  EXPECT_EQ(seen, (std::vector<std::string>{"/8", "%7", "MOD6"}));
  EXPECT_EQ(Expression::Compile("8/0", ctx_).TypeOf(), 'N');
  EXPECT_EQ(seen.size(), 3u) << "type queries do not call the handler";
  // A handler can throw instead, and that error reaches the caller as a normal run error.
  ctx_.zero_divide = [](std::string_view, double) -> double {
    throw sys::RunError(sys::ErrorKind::kExpression, "zero divide", "/");
  };
  EXPECT_EQ(Eval("1/0"), "error: zero divide /");
}

TEST_F(ExpressionTest, GarbageNeverCrashes) {
  const std::string alphabet = "()+-*/%^=<>#!$.,'\"[] 0123456789ANDORTFxXnameNAME_->";
  // The fixed seed makes the 20000 random texts the same on every run. Any RunError, compile
  // errors included, counts as a pass; a crash or any other exception fails.
  std::mt19937 rng(4242);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    int len = static_cast<int>(rng() % 24);
    for (int j = 0; j < len; ++j) text.push_back(alphabet[rng() % alphabet.size()]);
    try {
      Expression e = Expression::Compile(text, ctx_);
      e.TypeOf();
      e.Evaluate();
    } catch (const sys::RunError&) {
    }
  }
  // Deep nesting and long chains end in an error, not a stack overflow.
  const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
  EXPECT_THROW(Expression::Compile(deep, ctx_), CompileError);
  EXPECT_THROW(Expression::Compile(std::string(100000, '-') + "1", ctx_), CompileError);
  std::string chain = "1";
  for (int i = 0; i < 50000; ++i) chain += "+x";
  EXPECT_THROW(Expression::Compile(chain, ctx_), CompileError);
  std::string ok_chain = "x";
  for (int i = 0; i < 300; ++i) ok_chain += "+x";
  // 300 "+x" terms after x compile and evaluate to 301*5 = 1505, while 50000 terms end in a
  // CompileError.
  EXPECT_EQ(EvaluateText(ok_chain, ctx_).number(), 5 * 301);
}

TEST_F(ExpressionTest, ApplicationFunctions) {
  // Register refuses a name already taken whatever its case, a built-in name, an abbreviation of
  // one (TRAN of TRANSFORM) and a name starting with a digit.
  EXPECT_THROW(functions_.Register("okgroup", FunctionSpec{}), std::invalid_argument);
  FunctionSpec spec;
  spec.fn = [](const Arguments&, Value& r) { r.SetNumber(0); };
  EXPECT_THROW(functions_.Register("SUBSTR", spec), std::invalid_argument);
  EXPECT_THROW(functions_.Register("TRAN", spec), std::invalid_argument);  // abbreviates TRANSFORM
  EXPECT_THROW(functions_.Register("1ABC", spec), std::invalid_argument);
  // A default spec takes no arguments, so fnindex() adds 0 to CUSTOMER's 42 and FNINDEX(1) fails
  // at compile time.
  functions_.Register("FNINDEX", spec);
  EXPECT_EQ(Eval("CUSTOMER+fnindex()"), "N:42");
  EXPECT_EQ(Eval("FNINDEX(1)"),
            "compile: expression error: wrong number of arguments to FNINDEX\nFNINDEX(1)\n^");
}

}  // namespace
}  // namespace varn::expr
