/*
 * Runs a form of entry fields: Get adds a Field, which joins a binding, a picture and an
 * EntryBuffer, and Read edits the fields in turn. Within Read, EditField handles keys until one
 * ends the field. Leave then stores the buffer through the binding and applies the range and
 * validity tests, and the key that ended the field picks the next field. A static stack of the
 * forms being read lets ClearGets end the innermost read, and a guard restores the keyboard and
 * screen state on every way out. stored_ records which fields a read wrote, so Esc can put their
 * values back and updated_ can be worked out.
 */
#include "platform/ui/form.h"

#include <cmath>
#include <cstdio>

#include "platform/expr/picture.h"
#include "platform/sys/error.h"
#include "platform/term/keys.h"
#include "platform/ui/insert_mode.h"

namespace varn::ui {
namespace {

// One compiler for the whole process; it stays empty until SetValidityCompiler is called.
ValidityCompiler& Compiler() {
  static ValidityCompiler compiler;
  return compiler;
}

// Reads nest (a help key may run a form of its own); ClearGets ends the
// innermost one.
std::vector<Form*>& ActiveReads() {
  static std::vector<Form*> reads;
  return reads;
}

std::string RangeNumber(double n) {
  char buf[64];
  // Whole numbers below 1e15 print without decimals, so 100 gives "100"; others use %g, so 2.5
  // gives "2.5".
  if (n == std::floor(n) && std::fabs(n) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", n);
  } else {
    std::snprintf(buf, sizeof buf, "%g", n);
  }
  return buf;
}

}  // namespace

void SetValidityCompiler(ValidityCompiler compiler) { Compiler() = std::move(compiler); }

Field::Field(int row, int col, std::unique_ptr<EntryBinding> binding, std::string picture)
    : row_(row), col_(col), binding_(std::move(binding)), picture_(std::move(picture)) {
  // The binding is read at once, so it must be readable when the field is added.
  buffer_ = std::make_unique<EntryBuffer>(binding_->Get(), picture_);
}

Field& Field::Valid(Validity test) {
  valid_ = std::move(test);
  return *this;
}

Field& Field::Valid(std::string_view text) {
  // A text test cannot be set before a compiler is installed; it throws an expression error
  // carrying the text.
  if (!Compiler()) {
    throw sys::RunError(sys::ErrorKind::kExpression, "expression error", std::string(text));
  }
  valid_ = Compiler()(text);
  return *this;
}

Field& Field::Range(double low, double high) {
  range_ = std::make_pair(low, high);
  return *this;
}

Form::Form(term::Console& console) : console_(console) {}

Form::~Form() {
  auto& reads = ActiveReads();
  // Removes every entry for this form, so ClearGets never reaches a destroyed form.
  for (auto it = reads.begin(); it != reads.end();) {
    it = (*it == this) ? reads.erase(it) : it + 1;
  }
}

Field& Form::Get(int row, int col, std::unique_ptr<EntryBinding> binding,
                 std::string_view picture) {
  fields_.push_back(
      std::unique_ptr<Field>(new Field(row, col, std::move(binding), std::string(picture))));
  // The field is shown as soon as it is added, before any Read.
  Show(*fields_.back(), false);
  return *fields_.back();
}

void Form::Clear() {
  fields_.clear();
  stored_.clear();
}

void Form::Terminate() {
  // Outside Read this does nothing. During Read, EditField sees terminated_ once WaitKey returns.
  if (!reading_) return;
  terminated_ = true;
  console_.keyboard().EndWaitAfterBinding();
}

void Form::Show(const Field& f, bool active) {
  std::string text = f.buffer_->Visible();
  // Masked fields show "*" for each non-blank character; the buffer keeps the real text.
  if (f.masked_) {
    for (char& c : text) {
      if (c != ' ') c = '*';
    }
  }
  console_.SayEnhanced(f.row_, f.col_, text);
  if (active) {
    // The cursor column is the buffer cursor minus the scroll offset, so it stays inside the shown
    // window.
    console_.SetCursor(f.row_, f.col_ + f.buffer_->cursor() - f.buffer_->window_offset());
    console_.ShowCursor(true);
  }
}

void Form::ShowMessage(const std::string& text, const ReadSettings& settings) {
  DropMessage();
  // The message is right-aligned on message_row and cut to the screen width. The area is saved
  // first, so DropMessage puts back what was there.
  const int len = static_cast<int>(std::min<size_t>(text.size(), term::kCols));
  const int col = term::kCols - len;
  message_ =
      console_.Save(term::Rect{settings.message_row, col, settings.message_row, term::kCols - 1});
  console_.Say(settings.message_row, col, text.substr(0, len));
}

void Form::DropMessage() {
  if (!message_) return;
  console_.Restore(*message_);
  message_.reset();
}

void Form::ShowScoreboard(const ReadSettings& settings) {
  if (!settings.scoreboard) return;
  const int row = console_.row();
  const int col = console_.col();
  // Shows the insert state at row 0, column 60, then puts the cursor back where it was.
  console_.Say(0, 60, InsertMode() ? "Ins" : "   ");
  console_.SetCursor(row, col);
}

int Form::Read(const ReadSettings& settings) {
  last_key_ = 0;
  updated_ = false;
  terminated_ = false;
  // A form with no fields returns 0 at once, without touching the keyboard state.
  if (fields_.empty()) return 0;

  term::Keyboard& kb = console_.keyboard();
  const std::string previous_variable = kb.reading_variable();
  std::vector<expr::Value> originals;
  originals.reserve(fields_.size());
  for (auto& f : fields_) {
    // These values back both the Esc restore and the updated_ test at the end.
    originals.push_back(f->binding_->Get());
    f->buffer_->Reset(originals.back());
    Show(*f, false);
  }
  stored_.assign(fields_.size(), false);

  // Runs on every way out after this point, including the return when no field is editable and any
  // exception. It pops this form, clears reading_, drops a shown message and restores the reading
  // variable and the cursor's visibility.
  struct Guard {
    Form* form;
    term::Keyboard& kb;
    std::string variable;
    bool cursor_shown;
    ~Guard() {
      auto& reads = ActiveReads();
      if (!reads.empty() && reads.back() == form) reads.pop_back();
      form->reading_ = false;
      form->DropMessage();
      kb.set_reading_variable(variable);
      form->console_.ShowCursor(cursor_shown);
    }
  } guard{this, kb, previous_variable, console_.cursor_visible()};
  // Pushed after the guard exists, so the guard always pops it.
  ActiveReads().push_back(this);
  // The read belongs to the procedure running it, not to a browse or list
  // whose key procedure opened the form.
  term::WaitName wait_name(kb, "");
  reading_ = true;
  ShowScoreboard(settings);

  const int n = static_cast<int>(fields_.size());
  auto editable = [&](int i) { return fields_[i]->buffer_->editable(); };
  int index = 0;
  while (index < n && !editable(index)) ++index;
  // No editable field returns 0 and edits nothing.
  if (index == n) return 0;

  bool entering = true;
  for (;;) {
    Field& f = *fields_[index];
    if (entering) {
      // A field starts from its variable as it is now: a test of an earlier
      // field may have changed it. A refused field keeps its text instead.
      f.buffer_->Reset(f.binding_->Get());
      entering = false;
    }
    kb.set_reading_variable(f.binding_->name());
    const Exit exit = EditField(f, settings);
    if (exit == Exit::kEscape) {
      // Abandon: every value this read stored goes back, unless the caller
      // keeps the fields completed before Esc.
      for (int i = 0; i < n; ++i) {
        // Only fields this read stored are set back; each one is then re-shown from its binding's
        // current value.
        if (stored_[i] && !settings.keep_on_escape) fields_[i]->binding_->Set(originals[i]);
        fields_[i]->buffer_->Reset(fields_[i]->binding_->Get());
        Show(*fields_[i], false);
      }
      last_key_ = console_.last_key();
      break;
    }
    if (exit == Exit::kTerminated) {
      // A terminated read stores the current field without the range or validity tests.
      StoreBuffer(f);
      Show(f, false);
      last_key_ = console_.last_key();
      break;
    }
    if (!Leave(f, settings)) {
      if (terminated_) {
        last_key_ = console_.last_key();
        break;
      }
      // A refused field is edited again; entering stays false, so its text is kept for correction.
      continue;
    }
    if (terminated_) {
      last_key_ = console_.last_key();
      break;
    }
    Show(f, false);
    int next = index;
    bool done = false;
    switch (exit) {
      case Exit::kEnter:
      case Exit::kDown:
        next = index + 1;
        while (next < n && !editable(next)) ++next;
        if (next >= n) {
          // Enter on the last field ends the read; Down stays on it.
          if (exit == Exit::kEnter) done = true;
          next = index;
        }
        break;
      case Exit::kUp:
        next = index - 1;
        while (next >= 0 && !editable(next)) --next;
        if (next < 0) next = index;
        break;
      case Exit::kTop:
        next = 0;
        while (!editable(next)) ++next;
        break;
      case Exit::kWrite:
        done = true;
        break;
      default:
        break;
    }
    if (done) {
      last_key_ = console_.last_key();
      break;
    }
    // Moving to another field re-reads its binding; staying on the same one keeps its buffer.
    entering = next != index;
    if (entering) index = next;
  }
  // updated_ becomes true only when a stored field's value now differs from its original, compared
  // with SameAs.
  for (int i = 0; i < n && !updated_; ++i) {
    if (stored_[i] && !fields_[i]->binding_->Get().SameAs(originals[i])) updated_ = true;
  }
  return last_key_;
}

Form::Exit Form::EditField(Field& f, const ReadSettings& settings) {
  EntryBuffer& b = *f.buffer_;
  for (;;) {
    Show(f, true);
    const int key = console_.WaitKey(0);
    DropMessage();
    if (terminated_) return Exit::kTerminated;
    switch (key) {
      case term::key::kEnter:
        return Exit::kEnter;
      case term::key::kDown:
      case term::key::kTab:
        return Exit::kDown;
      case term::key::kUp:
      case term::key::kShiftTab:
        return Exit::kUp;
      case term::key::kCtrlHome:
        return Exit::kTop;
      case term::key::kPgDn:
      case term::key::kPgUp:
      case term::key::kCtrlW:
        return Exit::kWrite;
      case term::key::kEsc:
        return Exit::kEscape;
      case term::key::kLeft:
        b.Left();
        break;
      case term::key::kRight:
        b.Right();
        break;
      case term::key::kHome:
        b.Home();
        break;
      case term::key::kEnd:
        b.End();
        break;
      case term::key::kCtrlLeft:
        b.WordLeft();
        break;
      case term::key::kCtrlRight:
        b.WordRight();
        break;
      case term::key::kBackspace:
        b.Backspace();
        break;
      case term::key::kDel:
        b.Delete();
        break;
      case term::key::kCtrlY:
        b.ClearToEnd();
        break;
      case term::key::kCtrlT:
        b.DeleteWordRight();
        break;
      case term::key::kCtrlU:
        b.Undo();
        break;
      case term::key::kIns:
        ToggleInsertMode();
        ShowScoreboard(settings);
        break;
      default:
        if (key >= 32 && key <= 255) {
          // Filling the last position ends the field as Enter would, unless confirm asks for an
          // explicit key.
          if (b.Type(key, InsertMode()) == EntryBuffer::Typed::kTypedOut && !settings.confirm) {
            Show(f, true);
            return Exit::kEnter;
          }
        }
        break;
    }
  }
}

bool Form::StoreBuffer(Field& f) {
  // An unchanged buffer stores nothing, so the field stays unmarked in stored_.
  if (!f.buffer_->changed()) return true;
  expr::Value value;
  // Only a date that fails to parse can fail here; nothing is stored then.
  if (!f.buffer_->ToValue(&value)) return false;
  f.binding_->Set(value);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].get() == &f) stored_[i] = true;
  }
  // Re-shows the value as the binding now holds it, so a number is re-formatted through its
  // template.
  f.buffer_->Reset(f.binding_->Get());
  return true;
}

bool Form::Leave(Field& f, const ReadSettings& settings) {
  if (!StoreBuffer(f)) {
    ShowMessage("Invalid date", settings);
    return false;
  }
  Show(f, false);
  if (f.range_) {
    const expr::Value v = f.binding_->Get();
    // Non-numeric values skip the range test.
    if (v.IsNumeric() && (v.number() < f.range_->first || v.number() > f.range_->second)) {
      ShowMessage("Range: " + RangeNumber(f.range_->first) + " - " + RangeNumber(f.range_->second),
                  settings);
      return false;
    }
  }
  // The test runs after the value is stored, so it sees the new value. A refusal keeps the field
  // but does not undo the store.
  if (f.valid_ && !f.valid_()) return false;
  return true;
}

void ClearGets() {
  auto& reads = ActiveReads();
  // With no read in progress, ClearGets does nothing.
  if (!reads.empty()) reads.back()->Terminate();
}

Form* ActiveForm() {
  auto& reads = ActiveReads();
  return reads.empty() ? nullptr : reads.back();
}

void SayPicture(term::Console& console, int row, int col, const expr::Value& value,
                std::string_view picture) {
  console.Say(row, col, expr::Transform(value, picture));
}

}  // namespace varn::ui
