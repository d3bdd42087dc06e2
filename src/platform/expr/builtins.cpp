/*
 * Implements the built-in function library that compiled expressions call. Each Fn reads its
 * arguments through the typed helpers below, which raise a RunError naming the function on a wrong
 * type, and writes its single result into out. Text results that depend on user input are bounded
 * by kMaxText through CheckSize. Functions that need more than their arguments, such as the clock,
 * the settings, the TYPE query or the work area, reach them only through CallEnv's context.
 * kBuiltins lists each name with its arity and its foldable and lazy flags, and FindBuiltin looks
 * names up in it.
 */
#include "platform/expr/builtins.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/expr/expression.h"
#include "platform/expr/number_text.h"
#include "platform/expr/picture.h"
#include "platform/sys/date.h"
#include "platform/sys/error.h"

namespace varn::expr {

namespace {

// Every text-building function that can be driven to a large size checks against this bound
// through CheckSize before allocating.
constexpr size_t kMaxText = kMaxTextLength;

// Every argument type mismatch ends here; the function name goes into the error so the failing
// call can be told apart.
[[noreturn]] void ArgumentError(const char* fn) {
  throw sys::RunError(sys::ErrorKind::kExpression, "argument error", fn);
}

// Returns a reference into the argument, valid only during the call. A non-character argument, NIL
// included, is an argument error.
const std::string& TextArg(const Arguments& args, size_t i, const char* fn) {
  if (!args[i].IsCharacter()) ArgumentError(fn);
  return args[i].text();
}

// Only numeric arguments pass; a character "5" is not converted.
double NumberArg(const Arguments& args, size_t i, const char* fn) {
  if (!args[i].IsNumeric()) ArgumentError(fn);
  return args[i].number();
}

// Counts and positions: truncated toward zero, kept in a range where the
// arithmetic on them cannot overflow.
int64_t CountArg(const Arguments& args, size_t i, const char* fn) {
  double n = NumberArg(args, i, fn);
  // A NaN count becomes 0 instead of reaching an undefined cast.
  if (std::isnan(n)) return 0;
  // For example, 3.9 gives 3, -3.9 gives -3 and 1E12 gives 4000000000. The clamp also keeps the
  // cast to int64_t defined for infinities.
  return static_cast<int64_t>(std::clamp(std::trunc(n), -4e9, 4e9));
}

int32_t DateArg(const Arguments& args, size_t i, const char* fn) {
  if (!args[i].IsDate()) ArgumentError(fn);
  return args[i].date();
}

// A size that depends on the input is checked before it is allocated; the failure is a RunError
// like any other evaluation error.
void CheckSize(size_t size, const char* fn) {
  if (size > kMaxText) {
    throw sys::RunError(sys::ErrorKind::kExpression, "string overflow", fn);
  }
}

// Only ASCII case mapping is done: bytes outside a-z and A-Z, accented letters included, pass
// unchanged whatever the locale.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Counts, codes and positions are stored with zero decimals.
void SetInteger(Value& out, double n) { out.SetNumber(n, 0); }

// ---- text ----

void FnChr(const CallEnv&, const Arguments& a, Value& out) {
  // The code wraps modulo 256. CHR(300) gives byte 44, and CHR(-1), after the sign correction
  // below, gives byte 255.
  int64_t n = CountArg(a, 0, "CHR") % 256;
  if (n < 0) n += 256;
  out.StartCharacter().push_back(static_cast<char>(n));
}

void FnAsc(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& s = TextArg(a, 0, "ASC");
  // The byte is read unsigned so that codes 128 to 255 come out positive; an empty text gives 0.
  SetInteger(out, s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

void FnUpper(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& s = TextArg(a, 0, "UPPER");
  std::string& r = out.StartCharacter();
  // The result has exactly the argument's length, so it is sized once and then written byte by
  // byte.
  r.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i) r[i] = Upper(s[i]);
}

void FnLower(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& s = TextArg(a, 0, "LOWER");
  std::string& r = out.StartCharacter();
  r.resize(s.size());
  for (size_t i = 0; i < s.size(); ++i) r[i] = Lower(s[i]);
}

void FnLeft(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& s = TextArg(a, 0, "LEFT");
  int64_t n = CountArg(a, 1, "LEFT");
  // A count of zero or less gives an empty text, and a count past the end gives the whole text.
  size_t take = n <= 0 ? 0 : std::min<size_t>(n, s.size());
  out.StartCharacter().assign(s, 0, take);
}

void FnRight(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& s = TextArg(a, 0, "RIGHT");
  int64_t n = CountArg(a, 1, "RIGHT");
  size_t take = n <= 0 ? 0 : std::min<size_t>(n, s.size());
  // take never exceeds the size, so the start offset s.size() - take stays inside the text.
  out.StartCharacter().assign(s, s.size() - take, take);
}

void FnSubstr(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& s = TextArg(a, 0, "SUBSTR");
  int64_t size = static_cast<int64_t>(s.size());
  int64_t start = CountArg(a, 1, "SUBSTR");
  // A start of 0 is read as 1, and a negative start counts back from the end. With "abcde", -2
  // gives start 4, so the result is "de". A start further back than the text is clamped to 1.
  if (start == 0) start = 1;
  if (start < 0) start = std::max<int64_t>(size + start + 1, 1);
  std::string& r = out.StartCharacter();
  // A start past the end answers the empty text, with no bytes added.
  if (start > size) return;
  // An omitted or NIL length means the rest of the text.
  int64_t count = a.size() > 2 && !a[2].IsNil() ? CountArg(a, 2, "SUBSTR") : size;
  if (count <= 0) return;
  // The length is cut to the bytes left after start: SUBSTR("abcde", 4, 10) gives "de".
  r.assign(s, start - 1, std::min(count, size - start + 1));
}

void FnLen(const CallEnv&, const Arguments& a, Value& out) {
  SetInteger(out, static_cast<double>(TextArg(a, 0, "LEN").size()));
}

void FnAt(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& needle = TextArg(a, 0, "AT");
  const std::string& hay = TextArg(a, 1, "AT");
  // An empty needle counts as not found and gives 0. Positions are 1-based.
  size_t pos = needle.empty() ? std::string::npos : hay.find(needle);
  SetInteger(out, pos == std::string::npos ? 0 : static_cast<double>(pos + 1));
}

void FnRat(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& needle = TextArg(a, 0, "RAT");
  const std::string& hay = TextArg(a, 1, "RAT");
  // Same as AT, but this gives the 1-based start of the last occurrence.
  size_t pos = needle.empty() ? std::string::npos : hay.rfind(needle);
  SetInteger(out, pos == std::string::npos ? 0 : static_cast<double>(pos + 1));
}

void FnStuff(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& s = TextArg(a, 0, "STUFF");
  int64_t size = static_cast<int64_t>(s.size());
  // The 1-based position is clamped into the text, so a position past the end appends and 0 or
  // less inserts at the front. The delete count never reaches past the end.
  int64_t pos = std::clamp<int64_t>(CountArg(a, 1, "STUFF") - 1, 0, size);
  int64_t del = std::clamp<int64_t>(CountArg(a, 2, "STUFF"), 0, size - pos);
  const std::string& ins = TextArg(a, 3, "STUFF");
  // The text plus the insertion is an upper bound of the result, so it is checked before anything
  // is built.
  CheckSize(s.size() + ins.size(), "STUFF");
  std::string& r = out.StartCharacter();
  r.assign(s, 0, pos);
  r.append(ins);
  r.append(s, pos + del, std::string::npos);
}

void FnReplicate(const CallEnv&, const Arguments& a, Value& out) {
  const std::string& s = TextArg(a, 0, "REPLICATE");
  int64_t n = CountArg(a, 1, "REPLICATE");
  std::string& r = out.StartCharacter();
  if (n <= 0 || s.empty()) return;
  // The check uses division so that n * size cannot overflow. Past the bound, CheckSize gets a
  // size known to fail and raises the usual string overflow.
  if (static_cast<uint64_t>(n) > kMaxText / s.size()) CheckSize(kMaxText + 1, "REPLICATE");
  for (int64_t i = 0; i < n; ++i) r.append(s);
}

void FnSpace(const CallEnv&, const Arguments& a, Value& out) {
  int64_t n = CountArg(a, 0, "SPACE");
  std::string& r = out.StartCharacter();
  if (n <= 0) return;
  // n is positive here, so the cast to size_t cannot wrap.
  CheckSize(static_cast<size_t>(n), "SPACE");
  r.assign(static_cast<size_t>(n), ' ');
}

// Only spaces are trimmed, not tabs or line ends.
void TrimInto(std::string_view s, bool left, bool right, Value& out) {
  size_t begin = 0, end = s.size();
  if (left)
    while (begin < end && s[begin] == ' ') ++begin;
  if (right)
    while (end > begin && s[end - 1] == ' ') --end;
  out.StartCharacter().assign(s.data() + begin, end - begin);
}

void FnRtrim(const CallEnv&, const Arguments& a, Value& out) {
  TrimInto(TextArg(a, 0, "RTRIM"), false, true, out);
}
void FnLtrim(const CallEnv&, const Arguments& a, Value& out) {
  TrimInto(TextArg(a, 0, "LTRIM"), true, false, out);
}
void FnAlltrim(const CallEnv&, const Arguments& a, Value& out) {
  TrimInto(TextArg(a, 0, "ALLTRIM"), true, true, out);
}

// PADR/PADL/PADC take text, numbers (STR without leading blanks) and dates.
void Pad(const Arguments& a, const char* fn, int where, Value& out) {
  std::string text;
  const Value& v = a[0];
  // A NIL first argument leaves text empty, so the result is all fill.
  if (v.IsCharacter()) {
    text = v.text();
  } else if (v.IsNumeric()) {
    // Numbers are formatted as STR does with no width given, then lose their leading blanks; an
    // all-blank text is erased whole.
    FormatStr(v, &text);
    size_t digits = text.find_first_not_of(' ');
    text.erase(0, digits == std::string::npos ? text.size() : digits);
  } else if (v.IsDate()) {
    // Dates use the same month/day/year text that DTOC produces.
    text = sys::ToMdy(v.date());
  } else if (!v.IsNil()) {
    ArgumentError(fn);
  }
  int64_t n = CountArg(a, 1, fn);
  char fill = ' ';
  // Only the first byte of a third argument is used. An empty or non-character fill falls back to
  // a space.
  if (a.size() > 2 && a[2].IsCharacter() && !a[2].text().empty()) fill = a[2].text()[0];
  std::string& r = out.StartCharacter();
  if (n <= 0) return;
  CheckSize(static_cast<size_t>(n), fn);
  size_t width = static_cast<size_t>(n);
  // A text at least as wide as the target is cut to its first width bytes, whatever the alignment.
  if (text.size() >= width) {
    r.assign(text, 0, width);
    return;
  }
  size_t gap = width - text.size();
  // A where of 0 puts all the fill after the text (PADR) and 2 puts it all before (PADL). A where
  // of 1 splits the fill with the odd byte after, so PADC("ab", 5) gives one fill byte, then "ab",
  // then two.
  size_t before = where == 0 ? 0 : where == 2 ? gap : gap / 2;
  r.assign(before, fill);
  r.append(text);
  r.append(gap - before, fill);
}

void FnPadr(const CallEnv&, const Arguments& a, Value& out) { Pad(a, "PADR", 0, out); }
void FnPadc(const CallEnv&, const Arguments& a, Value& out) { Pad(a, "PADC", 1, out); }
void FnPadl(const CallEnv&, const Arguments& a, Value& out) { Pad(a, "PADL", 2, out); }

// Only the first byte is tested; an empty text answers false.
bool FirstIs(const Arguments& a, const char* fn, bool (*test)(char)) {
  const std::string& s = TextArg(a, 0, fn);
  return !s.empty() && test(s[0]);
}
void FnIsAlpha(const CallEnv&, const Arguments& a, Value& out) {
  out.SetLogical(FirstIs(a, "ISALPHA", [](char c) { return Upper(c) >= 'A' && Upper(c) <= 'Z'; }));
}
void FnIsDigit(const CallEnv&, const Arguments& a, Value& out) {
  out.SetLogical(FirstIs(a, "ISDIGIT", [](char c) { return c >= '0' && c <= '9'; }));
}
void FnIsUpper(const CallEnv&, const Arguments& a, Value& out) {
  out.SetLogical(FirstIs(a, "ISUPPER", [](char c) { return c >= 'A' && c <= 'Z'; }));
}
void FnIsLower(const CallEnv&, const Arguments& a, Value& out) {
  out.SetLogical(FirstIs(a, "ISLOWER", [](char c) { return c >= 'a' && c <= 'z'; }));
}

// ---- conversions ----

void FnStr(const CallEnv&, const Arguments& a, Value& out) {
  double n = NumberArg(a, 0, "STR");
  std::string& r = out.StartCharacter();
  // With no width given, the number is formatted from the width and decimals its Value carries.
  if (a.size() < 2 || a[1].IsNil()) {
    FormatStr(a[0], &r);
    return;
  }
  int64_t width = CountArg(a, 1, "STR");
  // Omitted or NIL decimals mean none; the count is capped at 99 below.
  int64_t decimals = a.size() > 2 && !a[2].IsNil() ? CountArg(a, 2, "STR") : 0;
  // Only a positive width is checked against kMaxText; a width of zero or less is passed on to
  // FormatStr unchecked.
  if (width > 0) CheckSize(static_cast<size_t>(width), "STR");
  FormatStr(n, static_cast<int>(width), static_cast<int>(std::min<int64_t>(decimals, 99)), &r);
}

void FnStrZero(const CallEnv& env, const Arguments& a, Value& out) {
  FnStr(env, a, out);
  // This works on a copy, because the text is rewritten and then set back whole.
  std::string text = out.text();
  size_t minus = text.find('-');
  for (char& c : text)
    if (c == ' ') c = '0';
  // The sign moves to the first byte once the blanks have become zeros. STR(-5, 4) gives "  -5",
  // then "00-5", and finally "-005".
  if (minus != std::string::npos) {
    text[minus] = '0';
    text[0] = '-';
  }
  out.SetCharacter(text);
}

// What a non-numeric text gives is up to ParseVal.
void FnVal(const CallEnv&, const Arguments& a, Value& out) { out = ParseVal(TextArg(a, 0, "VAL")); }

void FnTransform(const CallEnv&, const Arguments& a, Value& out) {
  // The picture is checked first, so a non-character picture fails whatever the value is.
  const std::string& picture = TextArg(a, 1, "TRANSFORM");
  std::string text;
  Transform(a[0], ParsePicture(picture), &text);
  out.SetCharacter(text);
}

void FnEmpty(const CallEnv&, const Arguments& a, Value& out) {
  const Value& v = a[0];
  bool empty = true;
  switch (v.type()) {
    case Value::Type::kCharacter:
      // A text counts as blank when it holds only spaces, tabs, carriage returns and line feeds;
      // an empty text is blank too.
      empty = v.text().find_first_not_of(" \t\r\n") == std::string::npos;
      break;
    case Value::Type::kNumeric:
      empty = v.number() == 0;
      break;
    case Value::Type::kDate:
      empty = v.date() == 0;
      break;
    case Value::Type::kLogical:
      empty = !v.logical();
      break;
    // NIL is always empty.
    case Value::Type::kNil:
      break;
  }
  out.SetLogical(empty);
}

void FnValType(const CallEnv&, const Arguments& a, Value& out) {
  // Any argument type is accepted, NIL included; the answer is the value's own type letter.
  out.StartCharacter().push_back(a[0].TypeLetter());
}

void FnType(const CallEnv& env, const Arguments& a, Value& out) {
  // The answer depends on the context, which is why TYPE is not marked foldable.
  out.SetCharacter(TypeOfText(TextArg(a, 0, "TYPE"), *env.context));
}

// ---- dates ----

constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
// These tables are indexed from 0 by DayOfWeek and by month - 1.
constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

void FnDtoc(const CallEnv&, const Arguments& a, Value& out) {
  out.SetCharacter(sys::ToMdy(DateArg(a, 0, "DTOC")));
}
void FnDtos(const CallEnv&, const Arguments& a, Value& out) {
  out.SetCharacter(sys::ToDtos(DateArg(a, 0, "DTOS")));
}
void FnCtod(const CallEnv& env, const Arguments& a, Value& out) {
  // The epoch for two-digit years comes from the context settings, so the same text can give
  // different dates. For that reason CTOD is not foldable.
  out.SetDate(sys::FromMdy(TextArg(a, 0, "CTOD"), env.context->settings.epoch));
}

// When the context has a clock, it replaces the host clock, which lets time-dependent results be
// fixed. The fallback is used only when the context has none.
const sys::Clock& ClockOf(const CallEnv& env, sys::SystemClock* fallback) {
  return env.context->clock ? *env.context->clock : *fallback;
}
void FnDate(const CallEnv& env, const Arguments&, Value& out) {
  // The host clock is built for each call and lives until the function ends, longer than the
  // reference ClockOf returns.
  sys::SystemClock host;
  out.SetDate(ClockOf(env, &host).Today());
}
void FnTime(const CallEnv& env, const Arguments&, Value& out) {
  sys::SystemClock host;
  out.SetCharacter(ClockOf(env, &host).TimeText());
}
void FnSeconds(const CallEnv& env, const Arguments&, Value& out) {
  sys::SystemClock host;
  // The seconds since midnight are rounded half away from zero to hundredths and stored with two
  // decimals.
  out.SetNumber(RoundHalfAway(ClockOf(env, &host).SecondsOfDay(), 2), 2);
}

void FnDay(const CallEnv&, const Arguments& a, Value& out) {
  int32_t d = DateArg(a, 0, "DAY");
  // The blank date 0 answers 0 without being converted. DAY, MONTH and DOW are 3 wide, YEAR is 5
  // wide.
  out.SetNumber(d ? sys::FromDayNumber(d).day : 0, 3, 0);
}
void FnMonth(const CallEnv&, const Arguments& a, Value& out) {
  int32_t d = DateArg(a, 0, "MONTH");
  out.SetNumber(d ? sys::FromDayNumber(d).month : 0, 3, 0);
}
void FnYear(const CallEnv&, const Arguments& a, Value& out) {
  int32_t d = DateArg(a, 0, "YEAR");
  out.SetNumber(d ? sys::FromDayNumber(d).year : 0, 5, 0);
}
void FnDow(const CallEnv&, const Arguments& a, Value& out) {
  int32_t d = DateArg(a, 0, "DOW");
  // Index 0 of DayOfWeek is "Sunday" in the name table, so DOW counts Sunday as 1.
  out.SetNumber(d ? sys::DayOfWeek(d) + 1 : 0, 3, 0);
}
void FnCdow(const CallEnv&, const Arguments& a, Value& out) {
  int32_t d = DateArg(a, 0, "CDOW");
  // A blank date gives an empty name.
  out.SetCharacter(d ? kDayNames[sys::DayOfWeek(d)] : "");
}
void FnCmonth(const CallEnv&, const Arguments& a, Value& out) {
  int32_t d = DateArg(a, 0, "CMONTH");
  out.SetCharacter(d ? kMonthNames[sys::FromDayNumber(d).month - 1] : "");
}

// ---- numbers ----

void FnAbs(const CallEnv&, const Arguments& a, Value& out) {
  double n = NumberArg(a, 0, "ABS");
  // The result keeps the argument's width and decimals, so ABS of a field keeps the field's
  // layout.
  out.SetNumber(std::fabs(n), a[0].width(), a[0].decimals());
}

void FnInt(const CallEnv&, const Arguments& a, Value& out) {
  double n = NumberArg(a, 0, "INT");
  int dec = a[0].decimals();
  // The width of the integer part is the width minus the decimals and the point. A 10-wide number
  // with 2 decimals gives width 7; the width is never below 1.
  int int_width = a[0].width() - (dec > 0 ? dec + 1 : 0);
  out.SetNumber(std::trunc(n), std::max(int_width, 1), 0);
}

void FnRound(const CallEnv&, const Arguments& a, Value& out) {
  double n = NumberArg(a, 0, "ROUND");
  // Decimals are clamped to -15..15. A negative count goes to RoundHalfAway as it is, and the
  // result is stored with no decimals.
  int dec = static_cast<int>(std::clamp<int64_t>(CountArg(a, 1, "ROUND"), -15, 15));
  out.SetNumber(RoundHalfAway(n, dec), std::max(dec, 0));
}

// MAX and MIN answer one of their arguments as it is (width included); on a
// tie the first.
void MaxMin(const Arguments& a, const char* fn, bool max, Value& out) {
  const Value& x = a[0];
  const Value& y = a[1];
  bool pick_y;
  if (x.IsNumeric() && y.IsNumeric()) {
    // The comparison is strict, so on a tie x is kept.
    pick_y = max ? y.number() > x.number() : y.number() < x.number();
  } else if (x.IsDate() && y.IsDate()) {
    pick_y = max ? y.date() > x.date() : y.date() < x.date();
  } else if (x.IsLogical() && y.IsLogical()) {
    // For logicals, .T. ranks above .F.
    pick_y = max ? y.logical() > x.logical() : y.logical() < x.logical();
  } else {
    // Characters, NIL and any mix of two types end here.
    ArgumentError(fn);
  }
  // The chosen Value is assigned whole, keeping its width and decimals.
  out = pick_y ? y : x;
}
void FnMax(const CallEnv&, const Arguments& a, Value& out) { MaxMin(a, "MAX", true, out); }
void FnMin(const CallEnv&, const Arguments& a, Value& out) { MaxMin(a, "MIN", false, out); }

// MOD differs from "%": a non-zero result takes the sign of the divisor.
void FnMod(const CallEnv& env, const Arguments& a, Value& out) {
  double x = NumberArg(a, 0, "MOD");
  double y = NumberArg(a, 1, "MOD");
  const Context& ctx = *env.context;
  double r;
  if (y == 0) {
    // A zero divisor gives x unchanged during a type query or when no zero_divide handler is set.
    // Otherwise the handler's answer is used. The handler is never called in a dry run, so a type
    // query has no side effects.
    r = (env.dry_run || !ctx.zero_divide) ? x : ctx.zero_divide("MOD", x);
  } else {
    r = std::fmod(x, y);
    // fmod keeps the dividend's sign, and adding y gives the divisor's sign instead. MOD(-7, 3) is
    // -1 + 3 = 2, and MOD(7, -3) is 1 - 3 = -2.
    if (r != 0 && ((r < 0) != (y < 0))) r += y;
  }
  // The decimals come from the settings, not from the arguments, so MOD is not foldable.
  out.SetNumber(r, ctx.settings.decimals);
}

// ---- work area ----

void FnRecNo(const CallEnv& env, const Arguments&, Value& out) {
  // With no binder there is no table. RECNO and RECCOUNT give 0, EOF and BOF give true, and
  // DELETED and FOUND give false.
  Binder* b = env.context->binder;
  SetInteger(out, b ? static_cast<double>(b->RecNo()) : 0);
}
void FnRecCount(const CallEnv& env, const Arguments&, Value& out) {
  Binder* b = env.context->binder;
  SetInteger(out, b ? static_cast<double>(b->RecCount()) : 0);
}
void FnDeleted(const CallEnv& env, const Arguments&, Value& out) {
  Binder* b = env.context->binder;
  out.SetLogical(b ? b->Deleted() : false);
}
void FnEof(const CallEnv& env, const Arguments&, Value& out) {
  Binder* b = env.context->binder;
  out.SetLogical(b ? b->Eof() : true);
}
void FnBof(const CallEnv& env, const Arguments&, Value& out) {
  Binder* b = env.context->binder;
  out.SetLogical(b ? b->Bof() : true);
}
void FnFound(const CallEnv& env, const Arguments&, Value& out) {
  Binder* b = env.context->binder;
  out.SetLogical(b ? b->Found() : false);
}

// The whole built-in library. Every entry computes a value from its
// arguments, the clock, the settings or the current record, and nothing
// else: no function here runs a command, opens, writes or erases a file,
// moves a record pointer or changes a setting. Printer codes from the driver
// table and conditions typed by users are evaluated relying on that, so keep
// it so when adding entries. (Application functions registered by name are
// the application's responsibility.)
constexpr BuiltinInfo kBuiltins[] = {
    {"ABS", 1, 1, FnAbs, true, false},
    {"ALLTRIM", 1, 1, FnAlltrim, true, false},
    {"ASC", 1, 1, FnAsc, true, false},
    {"AT", 2, 2, FnAt, true, false},
    {"BOF", 0, 0, FnBof, false, false},
    {"CDOW", 1, 1, FnCdow, true, false},
    {"CHR", 1, 1, FnChr, true, false},
    {"CMONTH", 1, 1, FnCmonth, true, false},
    {"CTOD", 1, 1, FnCtod, false, false},
    {"DATE", 0, 0, FnDate, false, false},
    {"DAY", 1, 1, FnDay, true, false},
    {"DELETED", 0, 0, FnDeleted, false, false},
    {"DOW", 1, 1, FnDow, true, false},
    {"DTOC", 1, 1, FnDtoc, true, false},
    {"DTOS", 1, 1, FnDtos, true, false},
    {"EMPTY", 1, 1, FnEmpty, true, false},
    {"EOF", 0, 0, FnEof, false, false},
    {"FOUND", 0, 0, FnFound, false, false},
    {"IF", 3, 3, nullptr, false, true},
    {"IIF", 3, 3, nullptr, false, true},
    {"INT", 1, 1, FnInt, true, false},
    {"ISALPHA", 1, 1, FnIsAlpha, true, false},
    {"ISDIGIT", 1, 1, FnIsDigit, true, false},
    {"ISLOWER", 1, 1, FnIsLower, true, false},
    {"ISUPPER", 1, 1, FnIsUpper, true, false},
    {"LASTREC", 0, 0, FnRecCount, false, false},
    {"LEFT", 2, 2, FnLeft, true, false},
    {"LEN", 1, 1, FnLen, true, false},
    {"LOWER", 1, 1, FnLower, true, false},
    {"LTRIM", 1, 1, FnLtrim, true, false},
    {"MAX", 2, 2, FnMax, true, false},
    {"MIN", 2, 2, FnMin, true, false},
    {"MOD", 2, 2, FnMod, false, false},
    {"MONTH", 1, 1, FnMonth, true, false},
    {"PADC", 2, 3, FnPadc, true, false},
    {"PADL", 2, 3, FnPadl, true, false},
    {"PADR", 2, 3, FnPadr, true, false},
    {"RAT", 2, 2, FnRat, true, false},
    {"RECCOUNT", 0, 0, FnRecCount, false, false},
    {"RECNO", 0, 0, FnRecNo, false, false},
    {"REPLICATE", 2, 2, FnReplicate, true, false},
    {"RIGHT", 2, 2, FnRight, true, false},
    {"ROUND", 2, 2, FnRound, true, false},
    {"RTRIM", 1, 1, FnRtrim, true, false},
    {"SECONDS", 0, 0, FnSeconds, false, false},
    {"SPACE", 1, 1, FnSpace, true, false},
    {"STR", 1, 3, FnStr, true, false},
    {"STRZERO", 1, 3, FnStrZero, true, false},
    {"STUFF", 4, 4, FnStuff, true, false},
    {"SUBSTR", 2, 3, FnSubstr, true, false},
    {"TIME", 0, 0, FnTime, false, false},
    {"TRANSFORM", 2, 2, FnTransform, true, false},
    {"TRIM", 1, 1, FnRtrim, true, false},
    {"TYPE", 1, 1, FnType, false, false},
    {"UPPER", 1, 1, FnUpper, true, false},
    {"VAL", 1, 1, FnVal, true, false},
    {"VALTYPE", 1, 1, FnValType, true, false},
    {"YEAR", 1, 1, FnYear, true, false},
};

}  // namespace

// An exact match returns at once. Otherwise every entry that starts with the name is counted
// across the whole table.
const BuiltinInfo* FindBuiltin(std::string_view name) {
  const BuiltinInfo* prefix_match = nullptr;
  int prefix_count = 0;
  for (const BuiltinInfo& b : kBuiltins) {
    std::string_view full(b.name);
    if (full == name) return &b;
    // Names shorter than four bytes never match by prefix, so "STR" finds only STR, while "SUBS"
    // finds SUBSTR.
    if (name.size() >= 4 && full.substr(0, name.size()) == name) {
      prefix_match = &b;
      ++prefix_count;
    }
  }
  // Two or more prefix matches answer nullptr, just as no match does.
  return prefix_count == 1 ? prefix_match : nullptr;
}

}  // namespace varn::expr
