// Importing a text file into whatever editor binds F2: its bytes are typed
// into the editor as keys.
#include "app/records/text_import.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/base/helpers.h"
#include "platform/sys/files.h"
#include "platform/sys/path.h"
#include "platform/term/keys.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/insert_mode.h"
#include "platform/ui/text_editor.h"

namespace varn::app {

namespace {

/// The largest file the import takes: the type-ahead must hold all of it.
constexpr int64_t kImportLimit = 32000;
/// The part of a file looked at for the bytes that mark it as not text.
constexpr size_t kProbeBytes = 512;

// One of the three refusals: its message on row 14 for up to 3 seconds.
void RefuseImport(Session& s, const char* message, bool high_first) {
  s.con().ClearRect(term::Rect{14, 5, 14, 78});
  const std::string old = s.UseColour("RBLINK");
  s.con().Say(14, 5, message);
  s.con().SetColour(old);
  if (high_first) {
    TTONE(s, 3432, 3);
    TTONE(s, 2323, 2);
  } else {
    TTONE(s, 2323, 2);
    TTONE(s, 3432, 3);
  }
  s.con().WaitKey(3);
}

// Reads a file up to its first zero byte, refusing it when its first bytes
// hold a control byte that text never has.
enum class ReadOutcome { kText, kUnreadable, kNotText };

ReadOutcome ReadImportText(const std::string& path, std::string* text) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return ReadOutcome::kUnreadable;
  char buf[kProbeBytes];
  bool first = true;
  for (;;) {
    const size_t got = std::fread(buf, 1, sizeof buf, f);
    size_t n = 0;
    while (n < got && buf[n] != '\0') ++n;
    if (first) {
      for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(buf[i]);
        if (c == 1 || c == 3 || c == 4 || c == 6 || c == 7) {
          std::fclose(f);
          return ReadOutcome::kNotText;
        }
      }
      first = false;
    }
    text->append(buf, n);
    if (n < sizeof buf) break;
  }
  std::fclose(f);
  return ReadOutcome::kText;
}

}  // namespace

void BindImport(Session& s) {
  s.con().keyboard().Bind(term::key::kF2, [&s](const term::WaitContext&) { FIMPORT(s); });
}

void FIMPORT(Session& s) {
  VARN_PROC(s, "FIMPORT");
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  const int cursor_row = con.row(), cursor_col = con.col();
  kb.Unbind(term::key::kF2);  // no import inside an import
  const term::SavedRegion saved = con.Save(term::Rect{12, 0, 15, 79});
  const std::string colour = s.UseColour("INVERSE");

  con.ClearRect(term::Rect{12, 0, 15, 79});
  con.Frame(term::Rect{12, 0, 15, 79}, term::FrameStyle::kSingle);
  con.Say(13, 5, "This routine will merge a text file with your current file/memo/mail.");
  con.Say(14, 5, "Enter FILE NAME: ");
  expr::Value name = expr::Value::Character(std::string(50, ' '));
  ui::Form form(con);
  form.Get(14, 22, ui::BindValue("XFILE", &name));
  const int key = form.Read();
  const std::string file = key == term::key::kEsc ? std::string() : ALLTRIM(name.text());

  if (!file.empty()) {
    if (!sys::FileExists(file) || sys::IsDirectory(file)) {
      RefuseImport(s, "File not found...", true);
    } else if (sys::FileSize(file) > kImportLimit) {
      RefuseImport(s, "File exceeds limit of 32K...", false);
    } else {
      std::string text;
      switch (ReadImportText(sys::ResolveDosPath(file), &text)) {
        case ReadOutcome::kUnreadable:
          break;
        case ReadOutcome::kNotText:
          RefuseImport(s, "Not a Text File, or contains control characters...", true);
          break;
        case ReadOutcome::kText:
          ui::SetInsertMode(true);
          // Line breaks stay keys so they break lines; every other byte is
          // typed as itself, so an Esc or Ctrl-W in the file cannot end the
          // edit and a bound key's code cannot run its procedure.
          for (unsigned char c : text) {
            kb.Push(c == '\r' || c == '\n' ? c : ui::LiteralKey(c));
          }
          break;
      }
    }
  }

  con.SetColour(colour);
  con.Restore(saved);
  BindImport(s);
  con.SetCursor(cursor_row, cursor_col);
}

}  // namespace varn::app
