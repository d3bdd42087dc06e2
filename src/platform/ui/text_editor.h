// Text editor: edits a text inside a rectangle.
//
// The text's hard line breaks are CR LF. Word wrap breaks display lines at
// the line length (which may exceed the window: the view then scrolls
// sideways with the cursor); those breaks are display only and never enter
// the text. Ctrl-W (which is also Ctrl-End) ends the edit and returns the
// text; Esc ends it and returns the original text unchanged, without asking.
// The console's last key is set to 23 or 27 accordingly. The wait is named
// "MEMOEDIT" so context help knows where it is.
//
// Keys: characters (32..255) and Tab are typed in insert or overwrite mode;
// Enter splits the line (in overwrite mode it moves to the next line); a LF
// right after a CR is dropped and a lone LF acts as Enter, so a DOS or Unix
// text queued as keystrokes arrives line for line; Backspace, Del, Ctrl-Y
// (delete the display line), Ctrl-T (delete the word to the right); Ins
// toggles insert mode. Moving: arrows, Home / End (display line), PgUp /
// PgDn (a window), Ctrl-PgUp / Ctrl-PgDn (start / end of text), Ctrl-Home
// (top of window), Ctrl-Left / Ctrl-Right (word). When editing is not
// allowed the editing keys count as unhandled keys.
//
// Keys waiting in the type-ahead are handled without redrawing and without
// calling the procedure; the window is redrawn once the type-ahead is empty.
// A queued text of 32,000 characters is taken in at typing cost.
#ifndef VARN_PLATFORM_UI_TEXT_EDITOR_H_
#define VARN_PLATFORM_UI_TEXT_EDITOR_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/term/console.h"

namespace varn::ui {

/// Why the user procedure is called.
enum EditorMode {
  kEditIdle = 0,        ///< the type-ahead is empty, the editor waits
  kEditKey = 1,         ///< a key the editor leaves to the procedure, text unchanged
  kEditKeyChanged = 2,  ///< the same, the text has been changed
  kEditInit = 3,        ///< once, before the first key
};

/// What the procedure answers for a key. Any other value is a key code the
/// editor then acts on instead (for example 23 to save).
enum EditorAnswer {
  kEditDefault = 0,  ///< the editor's own handling (nothing for unknown keys)
  kEditIgnore = 32,  ///< drop the key
  kEditData = 33,    ///< type the key as a character
};

/// A key code that types the byte `c` as text whatever its value. A text
/// queued as keystrokes (an imported file) goes through it, so that a
/// control byte in the text (Esc, Ctrl-W, Ctrl-Y, a bound key's code) is
/// stored as a character instead of acting as a command or running a key
/// binding.
inline constexpr int kLiteralKeyBase = 0x10000;
inline constexpr int LiteralKey(unsigned char c) { return kLiteralKeyBase + c; }

/// Called with the mode, the display line (1-based) and the cursor column
/// (0-based). It sees Ctrl-W, Esc, Ins, Ctrl-Y, Ctrl-T and every key the
/// editor does not handle; its answer for idle and init calls is ignored.
using EditorProcedure = std::function<int(int mode, int line, int column)>;

struct TextEditorOptions {
  term::Rect rect;
  bool editable = true;
  /// Wrap width; 0 or less: the window width.
  int line_length = 0;
  int tab_size = 4;
  /// The display line shown first and where the cursor starts (1-based).
  int start_line = 1;
  bool word_wrap = true;
  /// The program's insert mode, shared with forms, read and toggled here;
  /// null: a mode of this edit alone, starting in insert.
  bool* insert_mode = nullptr;
};

struct EditResult {
  std::string text;
  bool saved = false;  ///< true after Ctrl-W, false after Esc
};

EditResult EditText(term::Console& console, std::string_view text, const TextEditorOptions& options,
                    const EditorProcedure& procedure = nullptr);

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_TEXT_EDITOR_H_
