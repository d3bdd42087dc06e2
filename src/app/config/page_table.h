// The 33 configuration pages as data: window, title, explanation, prompts
// and the rule of each entry. The editor (PCONFIG) walks this table; only
// the due-date page and the printer-type page have code of their own.
#ifndef VARN_APP_CONFIG_PAGE_TABLE_H_
#define VARN_APP_CONFIG_PAGE_TABLE_H_

#include <array>

namespace varn::app::config {

/// How a page edits its setting.
enum class EntryKind {
  kText,         ///< text fields padded to `width`, trimmed afterwards
  kPort,         ///< one character "1", "2" or "3"
  kCopies,       ///< a number from 1 to 6
  kYesNo,        ///< a Y/N light bar on the prompt's row
  kDueDate,      ///< the due-date method list and its day entry
  kPrinterType,  ///< the STANDARD / LASER list
};

/// An extra test a text entry must pass before it is left.
enum class Check {
  kNone,
  kNotEmpty,     ///< titles: something must remain after trimming
  kCustomerDir,  ///< empty, or the directory holds CUSTOMER.DBF
  kDataDir,      ///< empty, or the directory holds the data tables
  kLetterDir,    ///< empty, or an existing directory written with its final separator
};

/// One prompt and the setting it edits.
struct Prompt {
  int row = 0;
  const char* text = nullptr;  ///< nullptr ends the list
  const char* setting = nullptr;
};

struct Page {
  int top = 0;
  int bottom = 0;
  const char* title = "";  ///< UTF-8; shown centred on the window's first row
  EntryKind kind = EntryKind::kText;
  std::array<Prompt, 3> prompts{};
  int width = 0;             ///< text entries: the width the setting is padded to
  const char* picture = "";  ///< entry picture; empty for none
  Check check = Check::kNone;
  int yes_col = 0;  ///< Y/N pages: where the two choices stand
  int no_col = 0;
  int explain_row = 0;  ///< first row of the explanation (0: none)
  int explain_col = 5;
  std::array<const char*, 6> explain{};  ///< lines; nullptr ends them
};

inline constexpr int kPageCount = 33;

/// The page with number `page` (1..kPageCount).
const Page& PageOf(int page);

}  // namespace varn::app::config

#endif  // VARN_APP_CONFIG_PAGE_TABLE_H_
