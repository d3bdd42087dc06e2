// The program's named memory variables, each with a typed accessor.
//
// The values stay in the session's variable store under their classic names:
// the settings files are saved and loaded by name pattern ("D_*", "DA_*"),
// and expressions typed by the user read them by name. The accessors read
// and write through to the store, so nothing is cached here.
//
//   var::D_ITITLE(s)            the text of D_ITITLE
//   var::D_ITITLE.Set(s, text)  assigns it
//   var::D_ITITLE.name()        for a binding or a pattern
//
// Names and defaults are written in globals.cpp.
#ifndef VARN_APP_BASE_GLOBALS_H_
#define VARN_APP_BASE_GLOBALS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "app/base/session.h"

namespace varn::app {

/// A memory variable of type `T`: the store's text, number, logical or date.
template <typename T>
class GlobalVar {
 public:
  constexpr explicit GlobalVar(const char* name) : name_(name) {}

  T operator()(const Session& s) const;
  void Set(Session& s, const T& value) const;
  /// True once the variable exists in the store (assigned or loaded).
  bool Exists(const Session& s) const;
  const char* name() const { return name_; }

 private:
  const char* name_;
};

using TextVar = GlobalVar<std::string>;
using NumVar = GlobalVar<double>;
using FlagVar = GlobalVar<bool>;
using DateVar = GlobalVar<int32_t>;

template <>
inline std::string TextVar::operator()(const Session& s) const {
  return s.Text(name_);
}
template <>
inline void TextVar::Set(Session& s, const std::string& value) const {
  s.SetText(name_, value);
}
template <>
inline double NumVar::operator()(const Session& s) const {
  return s.Num(name_);
}
template <>
inline void NumVar::Set(Session& s, const double& value) const {
  s.SetNum(name_, value);
}
template <>
inline bool FlagVar::operator()(const Session& s) const {
  return s.Flag(name_);
}
template <>
inline void FlagVar::Set(Session& s, const bool& value) const {
  s.SetFlag(name_, value);
}
template <>
inline int32_t DateVar::operator()(const Session& s) const {
  return s.Date(name_);
}
template <>
inline void DateVar::Set(Session& s, const int32_t& value) const {
  s.SetDate(name_, value);
}
template <typename T>
bool GlobalVar<T>::Exists(const Session& s) const {
  return s.vars().Find(name_) != nullptr;
}

namespace var {

// The settings, saved in VARNMEM.CFG.
extern const TextVar D_NAME, D_ADDR1, D_ADDR2, D_CITY, D_TELE;
/// The last member number given; the next proposal counts on from it.
extern const TextVar D_MEMBER;
/// The due-date method (1-8) and, per method, its day or number of days.
extern const NumVar D_DAY, D_DAY1, D_DAY2, D_DAY3, D_DAY4, D_DAY5, D_DAY6, D_DAY7, D_DAY8;
/// D_DAY1..D_DAY8 by method number; REQUIRES: 1 <= method <= 8.
const NumVar& D_DAYn(int method);
extern const TextVar D_TYPE, D_GROUP, D_CLASS;
/// Data locations: the customer table's, the data directory, the letters'.
extern const TextVar D_CUSLOC, D_DBLOC, D_LETLOC;
extern const TextVar D_PPORT;
extern const NumVar D_PCOPIES;
extern const FlagVar D_AUTOP, D_USEBAL;
extern const TextVar D_DEFPAY;
extern const TextVar D_SPORT;
extern const NumVar D_SCOPIES;
extern const TextVar D_DEFSTM;
extern const TextVar D_IPORT;
extern const NumVar D_ICOPIES;
extern const FlagVar D_AUTOI;
extern const TextVar D_DEFBILL;
extern const TextVar D_LPORT;
extern const FlagVar D_AUTOL;
extern const TextVar D_PRINT, D_PORT;
extern const FlagVar D_VISUAL, D_AINDEX;
extern const TextVar D_PTITLE, D_ITITLE;
extern const FlagVar D_COLOR, D_INTEN;
extern const TextVar D_MODULE;
/// Whether the customer table of the companion data set is open.
extern const FlagVar D_CUSTOMER;

// Other globals of the run.
/// The signed-on user; empty until sign-on.
extern const TextVar THEUSER;
/// The main-menu choices the user may not open, as digits ("#" for none).
extern const TextVar P_EXCLUDE;
/// The statement period, saved in dates.cfg.
extern const DateVar DA_START, DA_END;
/// The last invoice number given, saved in invoice.cfg.
extern const NumVar INVOICE;
/// Lines per label, saved in numlines.cfg.
extern const NumVar NUMLINES;
extern const NumVar KEYSTROKE;
extern const NumVar OPT;
/// Whether the manual's chapter list is built for this run.
extern const FlagVar CC_HELP;
/// The table name the file tests read.
extern const TextVar THEDB;
/// The chosen printer driver's name and its codes PD_1..PD_16.
extern const TextVar PD_NAME;
/// REQUIRES: 1 <= i <= 16.
const TextVar& PD_n(int i);
/// The report menu's refused file-name endings, and the printer set-up
/// codes collected for the start of the next report.
extern const TextVar XSTRING, XPSTRING;
/// The utility menu's entry run last, where its highlight starts again for
/// the rest of the program run.
extern const NumVar XMISCOPT;

}  // namespace var

/// The patterns the settings files are saved by.
inline constexpr const char* kSettingsPattern = "D_*";
inline constexpr const char* kDatesPattern = "DA_*";
inline constexpr const char* kDriverPattern = "PD_*";

/// Sets every D_* setting to its default (D_DBLOC empty).
void SetDefaultSettings(Session& s);

}  // namespace varn::app

#endif  // VARN_APP_BASE_GLOBALS_H_
