/*
 * Writes prompts and refusals to row 24 through the session console and builds the text for a
 * change that a failed write stopped. The Say helpers clear the row first, and ShowFailure
 * combines them with tones and a pause.
 */
#include "app/base/message_row.h"

#include <cerrno>
#include <string>

#include "app/shell/helpers.h"

namespace varn::app {

void ClearMessageRow(Session& s) { s.con().ClearRect(kMessageRowRect); }

void SayMessage(Session& s, std::string_view text, int col) {
  ClearMessageRow(s);
  if (!text.empty()) s.con().Say(kMessageRow, col, text);
}

void SayMessageIn(Session& s, std::string_view role, std::string_view text, int col) {
  const std::string old = s.UseColour(role);
  SayMessage(s, text, col);
  s.con().SetColour(old);
}

void SayMessageCentred(Session& s, std::string_view text) {
  ClearMessageRow(s);
  CENTER1(s, text, kMessageRow);
}

term::SavedRegion SaveMessageRow(Session& s) { return s.con().Save(kMessageRowRect); }

void ShowFailure(Session& s, std::string_view text, std::initializer_list<MessageTone> tones) {
  SayMessageIn(s, "RBLINK", text, 5);
  for (const MessageTone& t : tones) s.con().Tone(t.hz, t.ticks);
  // Type-ahead is dropped before the wait, so an earlier key cannot cut the 3-second pause short.
  s.con().keyboard().Clear();
  s.con().WaitKey(3);
}

bool IsWriteFailure(const sys::RunError& e) {
  return (e.kind() == sys::ErrorKind::kDatabase && e.description() == "write error") ||
         (e.kind() == sys::ErrorKind::kOpen && e.description() == "create error");
}

std::string NotDoneBecause(const sys::RunError& e, std::string_view not_done) {
  if (e.os_error() == ENOSPC || e.os_error() == EDQUOT)
    return "Disk full: " + std::string(not_done);
  const std::string& path = e.subject();
  // For example, path "/data/PAY.DBF" with errno 5 gives "Write error PAY.DBF (5): ...". A path
  // without '/' is used whole, since npos + 1 is 0.
  const std::string file = path.substr(path.find_last_of('/') + 1);
  return "Write error " + file + " (" + std::to_string(e.os_error()) +
         "): " + std::string(not_done);
}

}  // namespace varn::app
