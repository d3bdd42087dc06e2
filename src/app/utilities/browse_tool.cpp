// BROWSE DATABASES: any table in a browse, one column per field, edited in
// place. Every change is written under the record's lock; a lock wait given
// up writes nothing and says so on row 24.
#include <string>

#include "app/base/helpers.h"
#include "app/base/message_row.h"
#include "app/data/open.h"
#include "app/help/help.h"
#include "app/members/member_actions.h"
#include "app/members/members.h"
#include "app/records/finder.h"
#include "app/records/record_edit.h"
#include "app/records/table_rows.h"
#include "app/records/text_import.h"
#include "app/utilities/name_entry.h"
#include "app/utilities/record_tools.h"
#include "app/utilities/tools.h"
#include "app/utilities/util_files.h"
#include "platform/expr/expression.h"
#include "platform/sys/error.h"
#include "platform/term/cp437.h"
#include "platform/term/keys.h"
#include "platform/ui/browse.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/form.h"
#include "platform/ui/insert_mode.h"
#include "platform/ui/text_editor.h"

namespace varn::app {
namespace {

namespace key = term::key;

// Shown when a record lock cannot be had: for a cell edit, a memo edit or Ctrl U; nothing is
// written in that case.
constexpr const char* kNotStored = "The record could not be locked: the change was not stored";

// The browse a DBFUNCT call works for, so a cell can be edited in place.
ui::Browse* g_browse = nullptr;

// On idle calls, DBFUNCT redraws the status line only when the last key was one of these moves.
bool IsMovement(int k) {
  return k == key::kDown || k == key::kUp || k == key::kPgDn || k == key::kPgUp ||
         k == key::kCtrlPgUp || k == key::kCtrlPgDn;
}

// True for an empty table or a position past the last record; F2, Ctrl U and cell edits do nothing
// then.
bool AtNoRecord(table::WorkArea& t) { return t.RecCount() == 0 || t.Eof(); }

// The key value of the current record in the controlling order; NIL when
// no index is attached or the key cannot be worked out.
expr::Value KeyValue(Session& s, table::WorkArea& t) {
  if (t.IndexCount() == 0) return expr::Value();
  try {
    // The index key expression is evaluated against the current record; any run error gives NIL.
    // EditCell compares the result before and after an edit to see whether the record moved in the
    // order.
    return expr::EvaluateText(t.IndexKey(), s.expr_context());
  } catch (const sys::RunError&) {
    return expr::Value();
  }
}

void NotStored(Session& s) { SayMessageIn(s, "WHITE", kNotStored); }

// The full-screen edit of the current record under `title`.
void RecordScreen(Session& s, const char* title, const char* title_colour) {
  term::Console& con = s.con();
  const term::SavedRegion screen = con.SaveAll();
  // The colour in use before is kept and set back once the edit screen is restored.
  const std::string colour = s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 23, 79});
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kSingle);
  s.UseColour("GREEN");
  SayMessage(s, " Press   Esc  to Abort,  PgUp/PgDn  to Save and Exit");
  s.UseColour("YELLOW");
  con.Say(24, 9, "Esc");
  con.Say(24, 25, "PgUp/PgDn");
  s.UseColour(title_colour);
  CENTER1(s, term::Utf8ToCp437(title), 1);
  s.UseColour("WHITE");
  FEMPEDIT(s);
  con.Restore(screen);
  con.SetColour(colour);
}

void BindCellKeys(Session& s) {
  term::Keyboard& kb = s.con().keyboard();
  for (int k : {key::kUp, key::kDown}) {
    // While a cell is being entered, Up and Down call CLEAR_GETS so the entry ends. EditCell then
    // turns that end key into a browse move.
    kb.Bind(k, [&s](const term::WaitContext&) { CLEAR_GETS(s); });
  }
  XKEY_CLEAR(s);
}

void UnbindCellKeys(Session& s) {
  term::Keyboard& kb = s.con().keyboard();
  kb.Unbind(key::kUp);
  kb.Unbind(key::kDown);
  XKEY_NORM(s);
}

// A memo cell in the text editor; true when a new text was stored.
bool EditMemoCell(Session& s, table::WorkArea& t, int field) {
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  const term::SavedRegion saved = con.Save(term::Rect{10, 0, 22, 79});
  const std::string colour = s.UseColour("BLUE");
  con.ClearRect(term::Rect{11, 0, 21, 79});
  con.Frame(term::Rect{11, 0, 21, 79}, term::FrameStyle::kSingle);
  s.UseColour("YELLOW");
  CENTER1(s, term::Utf8ToCp437("▌ Esc (ABORT)    Ctrl W (SAVE)    F1 (HELP)    F2 (IMPORT) ▐"), 21);
  CENTER1(s, term::Utf8ToCp437("▌ Edit Field: " + t.fields()[field].name + " ▐"), 11);
  // The arrow bindings from EditCell are dropped before the text editor runs, so Up and Down move
  // within the memo text.
  UnbindCellKeys(s);
  s.UseColour("BLUE");
  ClearMessageRow(s);
  // F2 imports text into the memo during the edit; it is unbound again as soon as the editor
  // returns.
  kb.Bind(key::kF2, [&s](const term::WaitContext&) { FIMPORT(s); });
  ui::TextEditorOptions options;
  options.rect = term::Rect{12, 1, 20, 78};
  options.line_length = 254;
  options.tab_size = 3;
  options.insert_mode = ui::InsertModeSwitch();
  con.ShowCursor(true);
  const ui::EditResult result =
      ui::EditText(con, t.GetMemo(field), options,
                   [&s](int mode, int line, int col) { return FILE_UDF(s, mode, line, col); });
  con.ShowCursor(false);
  kb.Unbind(key::kF2);
  con.Restore(saved);
  con.SetColour(colour);
  if (!result.saved) return false;
  // The lock is taken only after the editor closes with a save, so the record is not held while
  // the operator types. If the lock fails, the edited text is discarded.
  if (!LockCurrentRecord(s)) {
    NotStored(s);
    return false;
  }
  t.PutMemo(field, result.text);
  t.Unlock();
  // After a stored memo, the browse moves one column right.
  kb.Push(key::kRight);
  return true;
}

// Enter or a typed character on a cell: the cell's entry in place.
int EditCell(Session& s, int column, int first_key) {
  term::Console& con = s.con();
  term::Keyboard& kb = con.keyboard();
  table::WorkArea& t = s.areas().Current();
  // Browse columns count from 1 and fields from 0; a column outside the table's fields opens no
  // entry.
  const int field = column - 1;
  if (field < 0 || field >= static_cast<int>(t.fields().size())) return ui::kBrowseContinue;
  // The key is read before any change, so an edit that moves the record in the index order makes
  // the browse reread.
  const expr::Value key_before = KeyValue(s, t);
  // A typed character is pushed back so it becomes the first character of the entry; Enter only
  // opens the entry.
  if (first_key != key::kEnter) kb.Push(first_key);
  BindCellKeys(s);
  if (t.fields()[field].type == 'M') {
    EditMemoCell(s, t, field);
  } else {
    const ui::Browse::Cell cell = g_browse->current_cell();
    const expr::Value before = FieldValue(t, field);
    expr::Value value = before;
    ui::Form form(con);
    form.Get(cell.row, cell.col, ui::BindValue(t.fields()[field].name, &value),
             GET_PIC1(s, t.fields()[field].name));
    con.ShowCursor(true);
    const int end = form.Read();
    con.ShowCursor(false);
    UnbindCellKeys(s);
    const bool function_key = end == key::kF1 || (end <= key::kF2 && end >= key::kF8);
    // Stores only when the entry ended on neither Esc nor a function key and the value differs. A
    // failed lock writes nothing and rereads the rows.
    if (end != key::kEsc && !function_key && !value.SameAs(before)) {
      if (LockCurrentRecord(s)) {
        PutFieldValue(t, field, value);
        t.Unlock();
      } else {
        NotStored(s);
        return ui::kBrowseReread;
      }
    }
    if (!KeyValue(s, t).SameAs(key_before)) return ui::kBrowseReread;
    if (end == key::kEsc) return ui::kBrowseContinue;
    // The end key becomes a browse move: Up or PgUp one row up, Down or PgDn one row down, a
    // function key passed on as is, and anything else (Enter, a filled field) one column right.
    if (end == key::kUp || end == key::kPgUp) {
      kb.Push(key::kUp);
    } else if (end == key::kDown || end == key::kPgDn) {
      kb.Push(key::kDown);
    } else if (function_key) {
      kb.Push(end);
    } else {
      kb.Push(key::kRight);
    }
    return ui::kBrowseContinue;
  }
  if (!KeyValue(s, t).SameAs(key_before)) return ui::kBrowseReread;
  return ui::kBrowseContinue;
}

void DrawBrowseScreen(Session& s, const std::string& name, bool indexed) {
  term::Console& con = s.con();
  s.UseColour("BLUE");
  con.ClearRect(term::Rect{1, 0, 23, 79});
  con.Frame(term::Rect{1, 0, 23, 79}, term::FrameStyle::kSingle);
  con.Say(23, 68, "KRV LAB");
  con.Say(21, 0, term::Utf8ToCp437("├"));
  con.Say(21, 79, term::Utf8ToCp437("┤"));
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ BROWSE " + name + " ▐"), 1);
  s.UseColour("GREEN");
  ClearMessageRow(s);
  con.Say(22, 1,
          std::string(" Esc(EXIT)   Ctrl N(ADD)   Ctrl U(DELETE)   F2(EDIT)") +
              (indexed ? "   F5(FIND)" : ""));
  s.UseColour("YELLOW");
  con.Say(22, 2, "Esc");
  con.Say(22, 14, "Ctrl N");
  con.Say(22, 28, "Ctrl U");
  con.Say(22, 45, "F2");
  if (indexed) con.Say(22, 56, "F5");
}

}  // namespace

// Called by the browse for each event. Non-key modes only fix the position and the status line. In
// key mode the last key picks the action, and the return value tells the browse to go on, reread
// its rows or close.
int DBFUNCT(Session& s, int mode, int column) {
  term::Console& con = s.con();
  table::WorkArea& t = s.areas().Current();
  if (mode != ui::kBrowseKey) {
    // At the bottom with records present, a position past the end is moved back to the last
    // record.
    if (mode == ui::kBrowseAtBottom && t.RecCount() > 0 && t.Eof()) t.GoBottom();
    if (mode != ui::kBrowseIdle || IsMovement(con.last_key())) {
      STATLINE2(s);
      con.ShowCursor(false);
    }
    return ui::kBrowseContinue;
  }
  const int k = con.last_key();
  switch (k) {
    case key::kF2:
      if (AtNoRecord(t)) return ui::kBrowseContinue;
      RecordScreen(s, "▌ FULL SCREEN EDIT ▐", "INVERSE");
      // Reread after the full-screen edit, so changed values show in the rows.
      return ui::kBrowseReread;
    case key::kCtrlN:
      // The new record stays even when its edit is abandoned.
      if (F_APPEND(s)) RecordScreen(s, "▌ ADD A NEW RECORD - FULL SCREEN EDIT ▐", "INVERSE2");
      return ui::kBrowseReread;
    case key::kF5:
      // Only the table's own index is attached: F6 to F9 have no order.
      return FINDER(s, 3);
    case key::kEsc:
      return ui::kBrowseClose;
    case key::kCtrlU:
      if (AtNoRecord(t)) return ui::kBrowseContinue;
      // Ctrl U toggles the deletion mark under the record's lock; the status line is redrawn to
      // show the new state.
      if (LockCurrentRecord(s)) {
        if (t.Deleted()) {
          t.Recall();
        } else {
          t.Delete();
        }
        t.Unlock();
        STATLINE2(s);
      } else {
        NotStored(s);
      }
      return ui::kBrowseContinue;
    default:
      // Enter or a data character on a record opens that cell's entry in place.
      if ((k == key::kEnter || ISDATA(k)) && !AtNoRecord(t)) return EditCell(s, column, k);
      return ui::kBrowseContinue;
  }
}

void BROWSEIT(Session& s) {
  VARN_PROC(s, "BROWSEIT");
  term::Console& con = s.con();
  ToolBox(s, "BLUE", term::Rect{16, 10, 19, 74}, 16, 65);
  std::string name;
  const std::optional<std::string> table =
      AskTableName(s, 17, 12, "Enter Database Name: ", 30, &name);
  if (!table || !OpenShared(s, *table, name)) return;
  table::WorkAreas& areas = s.areas();
  // The table's area is remembered because the callback's actions may select other areas; each
  // call selects it again before DBFUNCT runs.
  const int area = areas.selected();
  const bool indexed = areas.Current().IndexCount() > 0;
  DrawBrowseScreen(s, name, indexed);
  s.UseColour("WHITE");
  const WorkAreaNo no = static_cast<WorkAreaNo>(area);
  ui::BrowseOptions options;
  options.rect = term::Rect{2, 1, 21, 78};
  options.columns = FieldColumns(areas, no);
  options.heading_separator = term::Utf8ToCp437("─╥─");
  options.column_separator = term::Utf8ToCp437(" ║ ");
  options.footing_separator = term::Utf8ToCp437("─╨─");
  TableRows rows(areas, no);
  areas.Current().GoTop();
  ui::Browse browse(con, rows, std::move(options));
  // The outer value is kept and restored afterwards, so g_browse always points at the innermost
  // running browse.
  ui::Browse* outer = g_browse;
  g_browse = &browse;
  BindHelpKey(s);
  browse.Run([&s, area](int mode, int column) {
    s.areas().Select(area);
    return DBFUNCT(s, mode, column);
  });
  g_browse = outer;
  // Drops the F1 binding made by BindHelpKey, then closes the browsed table.
  con.keyboard().Unbind(key::kF1);
  areas.Select(area);
  areas.Close();
}

}  // namespace varn::app
