// Forms: entry fields placed on the screen and read in order (GET/READ).
//
// A field edits a bound value through a picture (see entry_buffer.h) and is
// left only when its tests hold: a text that is no date, a number outside
// the field's range or a validity test answering false keeps the operator
// in the field, with the value as typed. Up and Down move between fields
// (the bar stops at the first and the last); Enter on the last field (or
// typing it full), PgDn, PgUp and Ctrl-W end the read after the field's
// tests; Esc ends it at once and puts back every value the read had stored
// (unless the read keeps them, see ReadSettings). The cursor shows in the
// active field while the read runs, and its visibility is put back after.
// A key bound to ClearGets() ends the read at once, keeping what was typed.
//
// While a field is active the keyboard's reading variable is its name, so
// a help key bound during the read knows which field it was asked about.
#ifndef VARN_PLATFORM_UI_FORM_H_
#define VARN_PLATFORM_UI_FORM_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/term/console.h"
#include "platform/ui/entry_binding.h"
#include "platform/ui/entry_buffer.h"

namespace varn::ui {

/// A validity test. It runs after the field's value has been stored, so it
/// reads the new value through the variable.
using Validity = std::function<bool()>;

/// Turns a validity test written as expression text ("x<>0",
/// "okgroup(xtemp1)") into a callable. The application registers one at
/// start-up; the form layer itself knows no expression syntax.
using ValidityCompiler = std::function<Validity(std::string_view text)>;
void SetValidityCompiler(ValidityCompiler compiler);

struct ReadSettings {
  /// Row of the refusal messages ("Range: 1 - 31", "Invalid date"), shown
  /// at its right end until the next key.
  int message_row = 0;
  /// Shows "Ins" at row 0, column 60 while insert mode is on.
  bool scoreboard = false;
  /// Typing a field full leaves it only with Enter.
  bool confirm = false;
  /// Esc keeps what fields completed before it stored, instead of putting
  /// every value back: for dialogs that save their answers whichever key
  /// ended them.
  bool keep_on_escape = false;
};

class Field {
 public:
  /// A test the field must pass before it is left.
  Field& Valid(Validity test);
  /// The same, written as expression text; compiled at once through the
  /// registered ValidityCompiler. Throws sys::RunError when none is registered.
  Field& Valid(std::string_view text);
  /// The numeric value must lie in [low, high].
  Field& Range(double low, double high);
  /// Shows every character typed as "*": for secrets, which must not reach
  /// the screen (nor a capture of it) whatever the colours.
  Field& Masked() {
    masked_ = true;
    return *this;
  }

  int row() const { return row_; }
  int col() const { return col_; }
  const EntryBinding& binding() const { return *binding_; }
  const std::string& picture() const { return picture_; }
  /// The edit text as it stands (for tests and redraws).
  const EntryBuffer& buffer() const { return *buffer_; }

 private:
  friend class Form;
  Field(int row, int col, std::unique_ptr<EntryBinding> binding, std::string picture);

  int row_;
  int col_;
  std::unique_ptr<EntryBinding> binding_;
  std::string picture_;
  Validity valid_;
  std::optional<std::pair<double, double>> range_;
  std::unique_ptr<EntryBuffer> buffer_;
  bool masked_ = false;
};

class Form {
 public:
  explicit Form(term::Console& console);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  /// Adds a field at (row, col) and shows its value in the enhanced colour.
  /// The returned reference stays valid until Clear().
  Field& Get(int row, int col, std::unique_ptr<EntryBinding> binding,
             std::string_view picture = {});

  /// Reads the fields in order until an ending key; returns the last key
  /// (27 for Esc, the bound key when ClearGets() ended it). Without fields
  /// it returns 0 at once. The fields stay, so a form can be read again.
  int Read(const ReadSettings& settings = {});

  /// The key that ended the last read.
  int last_key() const { return last_key_; }
  /// True when the last read left some value different from what it was.
  bool updated() const { return updated_; }

  /// Ends the running read of this form after the current key; what the
  /// active field holds is stored without its tests. Outside a read it
  /// does nothing.
  void Terminate();
  /// Forgets every field (pending fields are discarded).
  void Clear();
  size_t size() const { return fields_.size(); }
  Field& field(size_t i) { return *fields_[i]; }
  bool reading() const { return reading_; }

 private:
  enum class Exit { kEnter, kDown, kUp, kTop, kWrite, kEscape, kTerminated };

  Exit EditField(Field& f, const ReadSettings& settings);
  bool Leave(Field& f, const ReadSettings& settings);
  bool StoreBuffer(Field& f);
  void Show(const Field& f, bool active);
  void ShowMessage(const std::string& text, const ReadSettings& settings);
  void DropMessage();
  void ShowScoreboard(const ReadSettings& settings);

  term::Console& console_;
  std::vector<std::unique_ptr<Field>> fields_;
  std::vector<bool> stored_;  // per field: this read stored into its binding
  int last_key_ = 0;
  bool updated_ = false;
  bool reading_ = false;
  bool terminated_ = false;
  std::optional<term::SavedRegion> message_;
};

/// Ends the innermost running read at once (the action of a key bound to
/// "end the form now"). Does nothing when no read runs.
void ClearGets();
/// The innermost running read, or nullptr.
Form* ActiveForm();

/// Writes a value at (row, col) through a picture, in the standard colour.
void SayPicture(term::Console& console, int row, int col, const expr::Value& value,
                std::string_view picture = {});

}  // namespace varn::ui

#endif  // VARN_PLATFORM_UI_FORM_H_
