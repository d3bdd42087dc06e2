/*
 * Defines the named memory variables that globals.h declares, maps a method or code number to its
 * variable, and writes the default settings. Each object holds only a name: reads and writes go to
 * the session's store. D_DAYn and PD_n build their lookup tables on first call. SetDefaultSettings
 * overwrites every D_* value in the given session and checks two disk paths to choose the customer
 * and letter locations.
 */
#include "app/base/globals.h"

#include <array>
#include <cassert>

#include "app/base/helpers.h"
#include "platform/sys/files.h"

namespace varn::app {

namespace var {

// GlobalVar's constructor is constexpr and each name is a literal, so these constants get constant
// initialization. They are usable before any dynamic initializer in another file runs.
const TextVar D_NAME{"D_NAME"}, D_ADDR1{"D_ADDR1"}, D_ADDR2{"D_ADDR2"}, D_CITY{"D_CITY"},
    D_TELE{"D_TELE"};
const TextVar D_MEMBER{"D_MEMBER"};
const NumVar D_DAY{"D_DAY"}, D_DAY1{"D_DAY1"}, D_DAY2{"D_DAY2"}, D_DAY3{"D_DAY3"}, D_DAY4{"D_DAY4"},
    D_DAY5{"D_DAY5"}, D_DAY6{"D_DAY6"}, D_DAY7{"D_DAY7"}, D_DAY8{"D_DAY8"};
const TextVar D_TYPE{"D_TYPE"}, D_GROUP{"D_GROUP"}, D_CLASS{"D_CLASS"};
const TextVar D_CUSLOC{"D_CUSLOC"}, D_DBLOC{"D_DBLOC"}, D_LETLOC{"D_LETLOC"};
const TextVar D_PPORT{"D_PPORT"};
const NumVar D_PCOPIES{"D_PCOPIES"};
const FlagVar D_AUTOP{"D_AUTOP"}, D_USEBAL{"D_USEBAL"};
const TextVar D_DEFPAY{"D_DEFPAY"};
const TextVar D_SPORT{"D_SPORT"};
const NumVar D_SCOPIES{"D_SCOPIES"};
const TextVar D_DEFSTM{"D_DEFSTM"};
const TextVar D_IPORT{"D_IPORT"};
const NumVar D_ICOPIES{"D_ICOPIES"};
const FlagVar D_AUTOI{"D_AUTOI"};
const TextVar D_DEFBILL{"D_DEFBILL"};
const TextVar D_LPORT{"D_LPORT"};
const FlagVar D_AUTOL{"D_AUTOL"};
const TextVar D_PRINT{"D_PRINT"}, D_PORT{"D_PORT"};
const FlagVar D_VISUAL{"D_VISUAL"}, D_AINDEX{"D_AINDEX"};
const TextVar D_PTITLE{"D_PTITLE"}, D_ITITLE{"D_ITITLE"};
const FlagVar D_COLOR{"D_COLOR"}, D_INTEN{"D_INTEN"};
const TextVar D_MODULE{"D_MODULE"};
const FlagVar D_CUSTOMER{"D_CUSTOMER"};

const NumVar& D_DAYn(int method) {
  // The table points at the namespace-level objects above, so a variable reached by method number
  // carries the same name as the one used directly: method 3 gives index 2, D_DAY3.
  static const std::array<const NumVar*, 8> days = {&D_DAY1, &D_DAY2, &D_DAY3, &D_DAY4,
                                                    &D_DAY5, &D_DAY6, &D_DAY7, &D_DAY8};
  assert(method >= 1 && method <= 8);
  return *days[method - 1];
}

const TextVar THEUSER{"THEUSER"};
const TextVar P_EXCLUDE{"P_EXCLUDE"};
const DateVar DA_START{"DA_START"}, DA_END{"DA_END"};
const NumVar INVOICE{"INVOICE"};
const NumVar NUMLINES{"NUMLINES"};
const NumVar KEYSTROKE{"KEYSTROKE"};
const NumVar OPT{"OPT"};
const FlagVar CC_HELP{"CC_HELP"};
const TextVar THEDB{"THEDB"};
const TextVar PD_NAME{"PD_NAME"};
const TextVar XSTRING{"XSTRING"};
const TextVar XPSTRING{"XPSTRING"};
const NumVar XMISCOPT{"XMISCOPT"};

const TextVar& PD_n(int i) {
  // Unlike D_DAYn, these sixteen objects live only in this table. Their names PD_1..PD_16 fall
  // under kDriverPattern ("PD_*"). Example: i = 16 gives codes[15], PD_16.
  static const std::array<TextVar, 16> codes = {
      TextVar{"PD_1"},  TextVar{"PD_2"},  TextVar{"PD_3"},  TextVar{"PD_4"},
      TextVar{"PD_5"},  TextVar{"PD_6"},  TextVar{"PD_7"},  TextVar{"PD_8"},
      TextVar{"PD_9"},  TextVar{"PD_10"}, TextVar{"PD_11"}, TextVar{"PD_12"},
      TextVar{"PD_13"}, TextVar{"PD_14"}, TextVar{"PD_15"}, TextVar{"PD_16"}};
  assert(i >= 1 && i <= 16);
  return codes[i - 1];
}

}  // namespace var

void SetDefaultSettings(Session& s) {
  using namespace var;
  // The name and address lines are padded to 30 characters, so each is stored at full field width.
  D_NAME.Set(s, PAD("Your Organization", 30));
  D_ADDR1.Set(s, PAD("Attn: Memberships", 30));
  D_ADDR2.Set(s, PAD("P.O. Box 5555", 30));
  D_CITY.Set(s, PAD("Anycity, FL 555555-5555", 30));
  D_TELE.Set(s, "800-555-5555  ");
  D_MEMBER.Set(s, "1ST-MEMBER");
  D_DAY.Set(s, 0);
  D_DAY1.Set(s, 1);
  D_DAY2.Set(s, 31);
  D_DAY3.Set(s, 10);
  D_DAY4.Set(s, 15);
  D_DAY5.Set(s, 1);
  D_DAY6.Set(s, 50);
  D_DAY7.Set(s, 60);
  D_DAY8.Set(s, 90);
  D_TYPE.Set(s, "XXX");
  D_GROUP.Set(s, "YYY");
  D_CLASS.Set(s, "ZZZ");
  // The customer and letter locations are filled in only when the named file exists on disk;
  // otherwise they stay empty, as D_DBLOC always does here.
  D_CUSLOC.Set(s, sys::FileExists("\\varnAR\\ARH.dbf") ? "\\VARNAR\\" : "");
  D_DBLOC.Set(s, "");
  D_LETLOC.Set(s, sys::FileExists("\\varnmem\\varnmem.exe") ? "\\VARNMEM\\" : "");
  D_PPORT.Set(s, "1");
  D_PCOPIES.Set(s, 1);
  D_AUTOP.Set(s, true);
  D_USEBAL.Set(s, false);
  D_DEFPAY.Set(s, "Thank You!");
  D_SPORT.Set(s, "1");
  D_SCOPIES.Set(s, 1);
  D_DEFSTM.Set(s, "Thank You!");
  D_IPORT.Set(s, "1");
  D_ICOPIES.Set(s, 1);
  D_AUTOI.Set(s, false);
  D_DEFBILL.Set(s, "Thank You!");
  D_LPORT.Set(s, "1");
  D_AUTOL.Set(s, false);
  D_PRINT.Set(s, "STANDARD");
  D_PORT.Set(s, "1");
  D_VISUAL.Set(s, true);
  D_AINDEX.Set(s, true);
  D_PTITLE.Set(s, "Payment");
  D_ITITLE.Set(s, "Invoice");
  D_COLOR.Set(s, true);
  D_INTEN.Set(s, true);
  D_MODULE.Set(s, "VARNMEM");
  D_CUSTOMER.Set(s, false);
}

}  // namespace varn::app
