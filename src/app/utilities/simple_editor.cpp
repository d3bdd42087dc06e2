// SIMPLE EDITOR: a text file of up to 50,000 bytes in the text editor.
// The file is only ever replaced whole, and only on Ctrl-W: the new text
// goes to a file of its own beside it and is renamed into place, so a
// failed save leaves the old file as it was.
#include <string>
#include <system_error>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/help/help.h"
#include "app/members/member_actions.h"
#include "app/records/text_import.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/tools.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/table/whole_file.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/insert_mode.h"
#include "platform/ui/text_editor.h"

namespace varn::app {
namespace {

namespace key = term::key;

constexpr int64_t kLargestEdit = 50000;
/// The part of a file looked at for the bytes that mark it as not text.
constexpr size_t kProbeBytes = 512;
constexpr const char* kNotText = "Not a Text File, or contains control characters...";

bool HasTableEnding(const std::string& name) {
  const std::string upper = UPPER(name);
  for (std::string ext : {".DBF", ".DBT", ".NTX"}) {
    if (upper.size() >= ext.size() &&
        upper.compare(upper.size() - ext.size(), ext.size(), ext) == 0)
      return true;
  }
  return false;
}

// Text the editor could not give back byte for byte, or not text at all.
bool LooksLikeText(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return false;
  for (size_t i = 0; i < bytes.size() && i < kProbeBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == 1 || c == 3 || c == 4 || c == 6 || c == 7) return false;
  }
  return true;
}

std::string Reason(const sys::RunError& e) {
  if (e.os_error() != 0) return std::error_code(e.os_error(), std::generic_category()).message();
  return e.what();
}

void DrawEditor(Session& s, const std::string& name, int64_t size) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearScreen();
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kSingle);
  con.Say(23, 68, "KRV LAB");
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ SIMPLE EDITOR - ") + name + term::Utf8ToCp437(" ▐"), 1);
  s.UseColour("GREEN");
  ClearMessageRow(s);
  con.Say(24, 0, "Esc (ABORT)    Ctrl W (SAVE)    F1 (HELP)    F2 (IMPORT)");
  s.UseColour("WBLINK");
  con.Say(24, 15, "Ctrl W");
  s.UseColour("BLUE");
  con.Say(0, 0, "Initial Size: " + std::to_string(size));
}

}  // namespace

void FEDIT(Session& s) {
  VARN_PROC(s, "FEDIT");
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  ToolBox(s, "BLUE", term::Rect{15, 1, 18, 78}, 18, 68);
  DirectoryHint(s);
  PickerLook look;
  look.title = "▌ EDIT THE FILE ▐";
  look.title_col = 21;
  look.tables = false;
  const std::optional<std::string> chosen =
      AskFileName(s, 16, 3, "Enter the TEXT File to EDIT: ", 45, look);
  if (!chosen) return;
  const std::string& name = *chosen;
  if (sys::IsDirectory(name)) {
    ShowFailure(s, name + " is a directory, not a file", {{2323, 1}});
    return;
  }
  const int64_t size = sys::FileSize(name);
  if (size > kLargestEdit) return;
  std::string text = " ";  // a new file starts as one blank
  if (size >= 0) {
    std::optional<std::string> bytes = sys::ReadWholeFile(name);
    if (!bytes) {
      ShowFailure(s, "Could not read " + name, {{2323, 1}});
      return;
    }
    if (HasTableEnding(name) || !LooksLikeText(*bytes)) {
      ShowFailure(s, kNotText, {{3432, 3}, {2323, 2}});
      return;
    }
    text = std::move(*bytes);
  }

  DrawEditor(s, name, size);
  BindHelpKey(s);
  kb.Bind(key::kF2, [&s](const term::WaitContext&) { FIMPORT(s); });
  con.ShowCursor(true);
  ui::TextEditorOptions options;
  options.rect = term::Rect{2, 1, 22, 78};
  options.line_length = 254;
  options.tab_size = 3;
  options.insert_mode = ui::InsertModeSwitch();
  const ui::EditResult result = ui::EditText(con, text, options, [&s](int mode, int line, int col) {
    return FILE_UDF(s, mode, line, col);
  });
  kb.Unbind(key::kF2);
  kb.Unbind(key::kF1);
  con.ShowCursor(false);
  if (!result.saved) return;
  try {
    table::ReplaceWholeFile(sys::ResolveDosPath(name), result.text);
  } catch (const sys::RunError& e) {
    ShowFailure(s, "Not saved: " + Reason(e), {{2323, 3}});
  }
}

}  // namespace varn::app
