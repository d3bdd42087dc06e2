// Pick list: choose one entry of a list of texts inside a rectangle.
//
// The list shows as many entries as the rectangle has rows and scrolls over
// the rest. The current entry is drawn in the enhanced colour, other
// selectable entries in the standard colour and unselectable ones in the
// unselected colour; moving skips unselectable entries. The wait is named
// "ACHOICE" so context help knows where it is.
//
// Keys without a key procedure: Up, Down, PgUp, PgDn, Home / Ctrl-PgUp
// (first entry), End / Ctrl-PgDn (last entry), Ctrl-Home / Ctrl-End (first /
// last entry of the window); Enter chooses; Esc gives 0; a character jumps
// to the next selectable entry that begins with it (any case), wrapping.
// Other keys are ignored.
//
// With a key procedure, every key that is not a movement key (Enter, Esc,
// characters and all others) goes to it, and it decides (PickAnswer).
#ifndef VARN_PLATFORM_UI_PICK_LIST_H_
#define VARN_PLATFORM_UI_PICK_LIST_H_

#include <functional>
#include <string>
#include <vector>

#include "platform/term/console.h"

namespace varn::ui {

/// Why the key procedure is called.
enum PickMode {
  kPickIdle = 0,     ///< keys are exhausted, the list waits
  kPickTop = 1,      ///< tried to move above the first selectable entry
  kPickBottom = 2,   ///< tried to move below the last selectable entry
  kPickKey = 3,      ///< a key the list does not handle (Enter, Esc, letters, ...)
  kPickNoEntry = 4,  ///< no entry is selectable
};

/// What the key procedure answers.
enum PickAnswer {
  kPickLeave = 0,   ///< end, the list returns 0
  kPickSelect = 1,  ///< end, the list returns the current entry
  kPickGoOn = 2,    ///< go on
  kPickJump = 3,    ///< jump to the next entry beginning with the last key, go on
};

/// Called with the mode, the current entry (1-based) and its row in the
/// window (0-based); answers a PickAnswer. It may change what
/// `selectable` answers: the list asks again after every call.
using PickProcedure = std::function<int(int mode, int entry, int row)>;

struct PickListOptions {
  term::Rect rect;
  std::vector<std::string> entries;
  /// Whether entry i (1-based) can be chosen; empty: all can.
  std::function<bool(int)> selectable;
  /// The entry highlighted first (1-based; moved to the nearest selectable).
  int start = 1;
};

/// Runs the list and returns the chosen entry (1-based), or 0 on Esc (or
/// when nothing is selectable and there is no key procedure). The console's
/// last key is the key that ended it. The rectangle is left as drawn.
int PickList(term::Console& console, const PickListOptions& options,
             const PickProcedure& procedure = nullptr);

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_PICK_LIST_H_
