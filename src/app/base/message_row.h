// Row 24, the message line: prompts, progress and refusals are written
// there across the whole width, and it is cleared before each new text.
#ifndef VARN_APP_BASE_MESSAGE_ROW_H_
#define VARN_APP_BASE_MESSAGE_ROW_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include "app/shell/session.h"
#include "platform/sys/error.h"
#include "platform/term/screen.h"

namespace varn::app {

inline constexpr int kMessageRow = 24;
inline constexpr term::Rect kMessageRowRect{kMessageRow, 0, kMessageRow, 79};

/// A tone of the message line: Hz and ticks of 1/18.2 s.
struct MessageTone {
  double hz;
  double ticks;
};

/// Clears the row in the current colour.
void ClearMessageRow(Session& s);
/// Clears the row and writes `text` at `col`, both in the current colour.
void SayMessage(Session& s, std::string_view text, int col = 0);
/// The same in colour role `role`; the colour before is restored after.
/// An empty text only clears the row in that colour.
void SayMessageIn(Session& s, std::string_view role, std::string_view text, int col = 0);
/// Clears the row and writes `text` centred, in the current colour.
void SayMessageCentred(Session& s, std::string_view text);
/// The row as it is now, for a later `s.con().Restore`.
term::SavedRegion SaveMessageRow(Session& s);

/// A refusal: `text` blinking at column 5, the tones, type-ahead dropped,
/// and a wait of up to 3 s for a key. The colour before is restored.
void ShowFailure(Session& s, std::string_view text, std::initializer_list<MessageTone> tones);

/// Whether `e` is a write the disk or the device refused (a full disk, an
/// I/O error; a settings file that could not be saved), as against a fault
/// of the data.
bool IsWriteFailure(const sys::RunError& e);
/// Row 24's text for a change that a failed write stopped: "Disk full: "
/// or "Write error FILE (errno): ", then `not_done` ("the payment was not
/// posted!").
std::string NotDoneBecause(const sys::RunError& e, std::string_view not_done);

}  // namespace varn::app

#endif  // VARN_APP_BASE_MESSAGE_ROW_H_
