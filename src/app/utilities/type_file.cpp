// TYPE (PRINT) FILE: a text file shown on the screen in small pieces the
// operator can pause and slow down, or sent to the printer as it is.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/tools.h"
#include "platform/print/printer.h"
#include "platform/sys/byte_file.h"
#include "platform/sys/error.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/menu.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Bytes read per piece; the keyboard is polled after each piece, so this is how often the operator
// can pause or stop.
constexpr size_t kPiece = 20;
// Each Enter adds 100 delay steps (10 ms per piece), capped at 2000 steps (200 ms).
constexpr int kSlowerBy = 100;
constexpr int kSlowest = 2000;
constexpr int kTabStop = 8;

// Console output of a file's bytes through the screen model: line ends and
// tabs move the cursor, every other byte is shown as its character, so
// nothing the file holds reaches the terminal as a control sequence.
class ScreenWriter {
 public:
  explicit ScreenWriter(term::Console& con) : con_(con) {}

  void Write(std::string_view bytes) {
    for (unsigned char c : bytes) {
      if (c == '\r') {
        col_ = 0;
      } else if (c == '\n') {
        Down();
      } else if (c == '\t') {
        // Next multiple of kTabStop: column 5 goes to 8, column 8 to 16; never past the last
        // column.
        col_ = std::min(term::kCols - 1, (col_ / kTabStop + 1) * kTabStop);
      } else {
        // Wrapping waits for the next printable byte, so a line that fills the last column exactly
        // does not wrap on its own.
        if (col_ >= term::kCols) {
          col_ = 0;
          Down();
        }
        const char ch = static_cast<char>(c);
        con_.Say(row_, col_++, std::string_view(&ch, 1));
      }
    }
    // col_ can equal kCols after the last column is written, so the cursor is clamped onto the
    // screen.
    con_.SetCursor(row_, std::min(col_, term::kCols - 1));
  }

 private:
  void Down() {
    // On the bottom row the screen scrolls up one line instead of the row moving.
    if (row_ == term::kRows - 1) {
      con_.Scroll(term::Rect{}, 1);
    } else {
      ++row_;
    }
  }

  term::Console& con_;
  int row_ = 0;
  int col_ = 0;
};

void TypeToScreen(Session& s, const std::string& name) {
  term::Console& con = s.con();
  s.UseColour("WHITE");
  con.ClearScreen();
  sys::ByteFile file = sys::ByteFile::Open(name, sys::FileAccess::kRead);
  if (!file.is_open()) {
    TTONE(s, 2323, 3);
    return;
  }
  ScreenWriter writer(con);
  int delay = 0;  // steps of 0.1 ms after every piece
  for (;;) {
    std::string piece = file.Read(kPiece);
    const size_t zero = piece.find('\0');
    // A short read means end of file; a NUL byte also ends the display, and nothing after it is
    // shown.
    const bool last = piece.size() < kPiece || zero != std::string::npos;
    if (zero != std::string::npos) piece.resize(zero);
    writer.Write(piece);
    if (last) break;
    // Presented before the key poll so the operator sees the piece the keystroke reacts to.
    con.Present();
    const int k = con.Inkey();
    if (k == key::kEsc) break;
    // Any key pauses for up to 30 units of WaitKey; Enter also raises the delay. Esc during the
    // pause ends the display.
    if (k != 0) {
      if (k == key::kEnter) delay = std::min(kSlowest, delay + kSlowerBy);
      if (con.WaitKey(30) == key::kEsc) break;
    }
    // delay counts 0.1 ms steps, hence the factor of 100 microseconds.
    if (delay > 0) std::this_thread::sleep_for(std::chrono::microseconds(delay * 100));
  }
  file.Close();
  con.NewLine();
  s.UseColour("RBLINK");
  con.Out("PRESS ANY KEY TO CONTINUE...");
  TTONE(s, 244, 1);
  TTONE(s, 64, 1);
  // Keys typed during the display are discarded so they cannot skip the prompt.
  con.keyboard().Clear();
  con.WaitKey(99);
}

void TypeToPrinter(Session& s, const std::string& name) {
  // The whole file is read at once; an unreadable one only sounds the tone.
  const std::optional<std::string> bytes = sys::ReadWholeFile(name);
  if (!bytes) {
    TTONE(s, 2323, 3);
    return;
  }
  print::Printer& printer = s.out().printer();
  // A printer failure is reported on the message row instead of leaving the tool.
  try {
    printer.SelectPort(1);
    printer.Text(*bytes);
    printer.Close();
  } catch (const sys::RunError& e) {
    ShowFailure(s, std::string("Not printed: ") + e.what(), {{2323, 3}});
  }
}

}  // namespace

void FTYPE(Session& s) {
  VARN_PROC(s, "FTYPE");
  term::Console& con = s.con();
  ToolBox(s, "BLUE", term::Rect{15, 1, 18, 78}, 18, 68);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ TYPE TO SCREEN OR PRINTER ▐"), 15);
  s.UseColour("BLUE");
  con.keyboard().Clear();
  DirectoryHint(s);
  PickerLook look;
  look.title = "▌ EDIT ASCII/TEXT FILE ▐";
  look.white_part = "EDIT ASCII/TEXT FILE";
  look.tables = false;
  const std::optional<std::string> name =
      AskFileName(s, 16, 3, "Enter the ASCII/TEXT file to TYPE: ", 36, look);
  // A cancelled entry or a name with no file returns without a message.
  if (!name || !sys::FileExists(*name)) return;

  ToolBox(s, "BLUE", term::Rect{7, 1, 9, 78}, -1, 0);
  s.UseColour("WHITE");
  con.Say(8, 7, "TYPE TO: ");
  const std::vector<ui::MenuPrompt> prompts = {
      {8, 17, "SCREEN", " TYPE FILE/TEXT TO SCREEN "},
      {8, 25, "PRINTER", " TYPE (PRINT) TO PRINTER "},
      {8, 34, "ABORT", " ABORT/RETURN TO MISC MENU "},
  };
  // Only choices 1 and 2 act; ABORT and anything else fall through.
  const int choice = ui::MenuTo(con, prompts, s.menu_settings());
  if (choice == 1) TypeToScreen(s, *name);
  if (choice == 2) TypeToPrinter(s, *name);
}

}  // namespace varn::app
