/*
 * Keeps numbered slots, each holding an open table with its relations, filter and locate
 * expressions and a generation stamp, and maps aliases, letters and numbers onto them. As the
 * expression binder it resolves field names into slots at compile time and reads them at run time.
 * Keys and conditions are compiled once and wrapped in closures that select their own area for
 * every evaluation, so they work while another area is selected. Use hands out a fresh generation
 * and Close zeroes it; ReadField and StoredTestOf compare a slot's recorded generation with the
 * current one to refuse expressions bound to a table that has since been closed. Relations are
 * re-run by the parent's after-move hook, which SetRelation installs.
 */
#include "platform/table/work_areas.h"

#include <cerrno>
#include <cstring>

#include "platform/sys/error.h"
#include "platform/table/file_io.h"
#include "platform/table/index_order.h"
#include "platform/table/ntx/index.h"
#include "platform/table/ntx/key_encoding.h"
#include "platform/table/ntx/page_format.h"

namespace varn::table {

// Child area number, plus the key expression compiled against the parent area, which RunRelations
// evaluates with the parent selected.
struct WorkAreas::Relation {
  int child;
  std::unique_ptr<expr::Expression> key;
};

// A generation of 0 marks a slot with no table; Use stamps it from next_generation_ so every
// opening gets a value never used before.
struct WorkAreas::Slot {
  std::unique_ptr<WorkArea> area;
  uint32_t generation = 0;
  std::vector<Relation> relations;
  std::unique_ptr<expr::Expression> filter;
  std::unique_ptr<expr::Expression> locate;
};

namespace {

// Selects an area for the time an expression of that area is evaluated.
class SelectScope {
 public:
  // Restores the previous selection on scope exit, including when the evaluation inside throws.
  SelectScope(int* selected, int area) : selected_(selected), saved_(*selected) {
    *selected = area;
  }
  ~SelectScope() { *selected_ = saved_; }

 private:
  int* selected_;
  int saved_;
};

// Only spaces are stripped. An empty or all-space input gives an empty string.
std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

// Setting the binder here is what routes field names in every expression compiled with this
// context to ResolveField and ReadField. The context's clock is only filled in when it has none.
WorkAreas::WorkAreas(const sys::Clock& clock, expr::Context& context)
    : clock_(clock), context_(context) {
  context_.binder = this;
  if (context_.clock == nullptr) context_.clock = &clock;
}

WorkAreas::~WorkAreas() { CloseAll(); }

// Slots are created lazily: the vector grows to n and an empty Slot is allocated, so any in-range
// number is valid even before a table is opened there.
WorkAreas::Slot& WorkAreas::SlotOf(int n) {
  if (n < 1 || n > kMaxAreas) {
    throw sys::RunError(sys::ErrorKind::kMisc, "work area out of range", "select",
                        std::to_string(n));
  }
  if (slots_.size() < static_cast<size_t>(n)) slots_.resize(n);
  if (!slots_[n - 1]) slots_[n - 1] = std::make_unique<Slot>();
  return *slots_[n - 1];
}

void WorkAreas::Select(int n) {
  SlotOf(n);
  selected_ = n;
}

// A table's alias is checked first, so a table aliased "B" in area 5 wins over the letter B.
// Digits follow: "12" gives 12, "251" gives 0 (over kMaxAreas), "A1" gives 0, and "0" gives 0.
int WorkAreas::AreaOf(std::string_view alias) const {
  std::string a = UpperAscii(Trim(alias));
  if (a.empty()) return 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i] && slots_[i]->area && slots_[i]->area->alias() == a)
      return static_cast<int>(i) + 1;
  }
  if (a.size() == 1 && a[0] >= 'A' && a[0] <= 'J') return a[0] - 'A' + 1;
  int n = 0;
  for (char c : a) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
    // Checking inside the loop stops a long digit string from overflowing n.
    if (n > kMaxAreas) return 0;
  }
  return n;
}

bool WorkAreas::Select(std::string_view alias) {
  int n = AreaOf(alias);
  if (n == 0) return false;
  Select(n);
  return true;
}

// Unlike SlotOf this never creates a slot or throws; an out-of-range or unused number gives
// nullptr.
WorkArea* WorkAreas::Area(int n) {
  if (n == 0) n = selected_;
  if (n < 1 || static_cast<size_t>(n) > slots_.size() || !slots_[n - 1]) return nullptr;
  return slots_[n - 1]->area.get();
}

WorkArea& WorkAreas::Current() {
  WorkArea* a = Area();
  if (a == nullptr) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "database required", "",
                        std::to_string(selected_));
  }
  return *a;
}

// The selected area is closed before the open is tried, so a failed Use leaves it empty.
// net_error_ is cleared first and passed to Open, which can set it.
bool WorkAreas::Use(const std::string& name, const OpenOptions& options, const std::string& alias) {
  Close(selected_);
  net_error_ = false;
  OpenOptions with_wait = options;
  if (with_wait.lock_wait == nullptr) with_wait.lock_wait = lock_wait_;
  auto area = WorkArea::Open(name, with_wait, clock_.Today(), &net_error_);
  if (!area) return false;
  if (!alias.empty()) area->set_alias(UpperAscii(Trim(alias)));
  // Only writable tables get repair marks. They are shared per directory, taken as the path up to
  // its last '/' ("" when there is none).
  if (!area->read_only()) {
    const std::string& path = area->path();
    size_t slash = path.find_last_of('/');
    area->set_repair_marks(MarksOf(slash == std::string::npos ? "" : path.substr(0, slash)));
  }
  Slot& s = SlotOf(selected_);
  s.area = std::move(area);
  s.generation = next_generation_++;
  return true;
}

RepairMarks* WorkAreas::MarksOf(const std::string& dir) {
  auto it = marks_.find(dir);
  // The result of RepairMarks::Open is cached even when it is nullptr, so a directory whose mark
  // file could not be had is not tried again.
  if (it == marks_.end()) it = marks_.emplace(dir, RepairMarks::Open(dir)).first;
  return it->second.get();
}

// Relations held by any other slot that point into area n are erased, then this slot's own
// relations, so no closure is left naming a closed child.
void WorkAreas::Close(int n) {
  if (n == 0) n = selected_;
  if (n < 1 || static_cast<size_t>(n) > slots_.size() || !slots_[n - 1]) return;
  Slot& s = *slots_[n - 1];
  // Relations into this area end with it.
  for (auto& other : slots_) {
    if (!other) continue;
    std::erase_if(other->relations, [n](const Relation& r) { return r.child == n; });
  }
  s.relations.clear();
  s.filter.reset();
  s.locate.reset();
  s.area.reset();
  s.generation = 0;
}

void WorkAreas::CloseAll() {
  for (size_t i = 0; i < slots_.size(); ++i) Close(static_cast<int>(i) + 1);
}

expr::Expression WorkAreas::Compile(std::string_view text) {
  return expr::Expression::Compile(text, context_);
}

// --- Keys ------------------------------------------------------------------------

KeySpec WorkAreas::MakeKey(int n, const std::string& text) {
  // The scope makes area n the selected one while the key is compiled, so Current() and field
  // names bind to n.
  SelectScope scope(&selected_, n);
  WorkArea& area = Current();
  KeySpec spec;
  spec.text = text;
  WorkArea* a = &area;
  // A key that is one field of the table is its stored bytes; numbers only
  // need the sort transform. No expression runs per record.
  int field = area.FieldIndex(Trim(text));
  if (field >= 0 && area.fields()[field].type != 'M') {
    const FieldInfo& f = area.fields()[field];
    spec.type = f.type;
    spec.len = f.len;
    spec.dec = f.type == 'N' ? f.dec : 0;
    if (f.type == 'N') {
      spec.eval = [a, field, len = f.len, dec = f.dec](char* out) {
        std::memcpy(out, a->Raw(field).data(), len);
        ntx::EncodeNumericText(out, len, dec);
      };
    } else {
      spec.eval = [a, field, len = f.len](char* out) {
        std::memcpy(out, a->Raw(field).data(), len);
      };
    }
    return spec;
  }
  // Held by shared_ptr so that copies of spec.eval all share one compiled expression.
  auto expression = std::make_shared<expr::Expression>(Compile(text));
  // The key's type and size come from its value on the blank record.
  uint32_t here = area.RecNo();
  // Record 0 is the blank record; the size comes from it. For example, NAME+CITY over fields of 20
  // and 15 gives a 'C' key of 35, and values over 256 are capped at 256. Types other than the four
  // cases leave len at 0, which is rejected below.
  area.Goto(0);
  const expr::Value& blank = expression->Evaluate();
  switch (blank.type()) {
    case expr::Value::Type::kCharacter:
      spec.type = 'C';
      spec.len = static_cast<int>(blank.text().size() > 256 ? 256 : blank.text().size());
      break;
    case expr::Value::Type::kNumeric:
      spec.type = 'N';
      spec.len = blank.width();
      spec.dec = blank.decimals();
      break;
    case expr::Value::Type::kDate:
      spec.type = 'D', spec.len = 8;
      break;
    case expr::Value::Type::kLogical:
      spec.type = 'L', spec.len = 1;
      break;
    default:
      break;
  }
  area.Goto(here);
  if (spec.len <= 0) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "zero length index key", text, area.path());
  }
  int* selected = &selected_;
  // Each evaluation reselects area n. Character values are cut or space-padded to len: with len
  // 10, "ABC" becomes "ABC" plus seven spaces. A value whose type differs from the blank record's
  // type throws.
  spec.eval = [expression, selected, n, type = spec.type, len = spec.len,
               dec = spec.dec](char* out) {
    SelectScope scope(selected, n);
    const expr::Value& v = expression->Evaluate();
    if (v.type() == expr::Value::Type::kCharacter && type == 'C') {
      size_t k = v.text().size() < static_cast<size_t>(len) ? v.text().size() : len;
      std::memcpy(out, v.text().data(), k);
      std::memset(out + k, ' ', len - k);
    } else if (v.IsNumeric() && type == 'N') {
      FormatNumberInto(v.number(), len, dec, out);
      ntx::EncodeNumericText(out, len, dec);
    } else if (v.IsDate() && type == 'D') {
      FormatDateInto(v.date(), out);
    } else if (v.IsLogical() && type == 'L') {
      out[0] = v.logical() ? 'T' : 'F';
    } else {
      throw sys::RunError(sys::ErrorKind::kExpression, "type mismatch", expression->text());
    }
  };
  return spec;
}

void WorkAreas::BuildIndexes(const std::vector<std::string>& files,
                             const std::vector<std::string>& keys, const ProgressHook& progress) {
  std::vector<KeySpec> specs;
  // Every key is compiled against the selected area before any file is built.
  for (const std::string& k : keys) specs.push_back(MakeKey(selected_, k));
  Current().BuildIndexes(files, specs, progress);
}

void WorkAreas::RebuildIndexes(const std::vector<std::string>& files,
                               const ProgressHook& progress) {
  std::vector<std::string> paths;
  std::vector<KeySpec> specs;
  for (const std::string& file : files) {
    // Each header is read shared and read-only. All files are checked before the single build
    // call, so a rejected file stops the whole call before anything is written.
    const std::string path = ResolvePath(file, ".NTX");
    ntx::OpenOptions o;
    o.shared = true;
    o.read_only = true;
    auto index = ntx::Index::Open(path, o);
    if (!index)
      throw sys::RunError(sys::ErrorKind::kOpen, "open error", "index", path, EWOULDBLOCK);
    // A build writes the plain kind of file, every record in ascending
    // order: anything else would come back changed for its own program.
    if (index->type() != ntx::kSignature || index->descending() ||
        !index->for_condition().empty()) {
      throw sys::RunError(sys::ErrorKind::kDatabase, "index cannot be rebuilt here", "index", path);
    }
    // The key is fitted to the size in the header; decimals and the unique flag are then taken
    // from the header, replacing what MakeKey derived.
    KeySpec spec = FitKey(MakeKey(selected_, index->expression()), index->key_size());
    spec.dec = index->decimals();
    spec.unique = index->unique();
    paths.push_back(path);
    specs.push_back(std::move(spec));
  }
  Current().BuildIndexes(paths, specs, progress);
}

void WorkAreas::WriteIndexFiles(const std::vector<std::string>& files,
                                const std::vector<std::string>& keys) {
  std::vector<KeySpec> specs;
  for (const std::string& k : keys) specs.push_back(MakeKey(selected_, k));
  Current().WriteIndexFiles(files, specs);
}

void WorkAreas::OpenIndexes(const std::vector<std::string>& files) {
  int n = selected_;
  for (const std::string& f : files) {
    // The factory captures n, so key texts read from the index headers compile against this area
    // even if the selection changes later.
    Current().OpenIndex(f, [this, n](const std::string& text) { return MakeKey(n, text); });
  }
  Current().GoTop();
}

bool WorkAreas::TryOpenIndexes(const std::vector<std::string>& files, std::string* held) {
  int n = selected_;
  for (const std::string& f : files) {
    if (!Current().TryOpenIndex(f,
                                [this, n](const std::string& text) { return MakeKey(n, text); })) {
      // This closes all of the area's indexes, including any that were open before the call.
      Current().CloseIndexes();
      if (held != nullptr) *held = f;
      return false;
    }
  }
  Current().GoTop();
  return true;
}

void WorkAreas::Index(const std::string& file, const std::string& key,
                      const ProgressHook& progress) {
  // Closing every open index before reopening leaves the new file as the only and controlling
  // order.
  BuildIndexes({file}, {key}, progress);
  Current().CloseIndexes();
  OpenIndexes({file});
}

// --- Conditions ---------------------------------------------------------------------

std::function<bool()> WorkAreas::Condition(int n, std::string_view text) {
  // Compiled with area n selected; the returned closure selects n again around each evaluation.
  SelectScope scope(&selected_, n);
  auto expression = std::make_shared<expr::Expression>(Compile(text));
  int* selected = &selected_;
  return [expression, selected, n] {
    SelectScope inner(selected, n);
    return expression->EvaluateLogical();
  };
}

void WorkAreas::SetFilter(std::string_view condition) {
  WorkArea& area = Current();
  if (Trim(condition).empty()) {
    area.ClearFilter();
    return;
  }
  area.SetFilter(Condition(selected_, condition));
}

void WorkAreas::SetRelation(int child, std::string_view key) {
  WorkArea& parent = Current();
  // Current() already throws when the parent area is empty. Each call appends, so repeated calls
  // add relations rather than replacing them. The immediate run positions the child at once.
  if (Area(child) == nullptr) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "database required", "relation",
                        std::to_string(child));
  }
  Slot& s = SlotOf(selected_);
  s.relations.push_back({child, std::make_unique<expr::Expression>(Compile(key))});
  int n = selected_;
  parent.SetAfterMove([this, n] { RunRelations(n); });
  RunRelations(n);
}

void WorkAreas::ClearRelations() {
  SlotOf(selected_).relations.clear();
  if (WorkArea* a = Area()) a->SetAfterMove(nullptr);
}

// With no index on the child, the key is a record number: 3.7 goes to record 3, and a non-positive
// or non-numeric key goes to 0. Logical keys are sought as "T" or "F"; other key types leave the
// child where it is.
void WorkAreas::RunRelations(int parent) {
  Slot& s = SlotOf(parent);
  for (Relation& r : s.relations) {
    WorkArea* child = Area(r.child);
    if (child == nullptr) continue;
    expr::Value key;
    {
      SelectScope scope(&selected_, parent);
      r.key->Evaluate(&key);
    }
    if (child->order() == 0) {
      child->Goto(key.IsNumeric() && key.number() > 0 ? static_cast<uint32_t>(key.number()) : 0);
    } else if (key.IsCharacter()) {
      child->Seek(key.text());
    } else if (key.IsNumeric()) {
      child->SeekNumber(key.number());
    } else if (key.IsDate()) {
      child->SeekDate(key.date());
    } else if (key.IsLogical()) {
      child->Seek(key.logical() ? "T" : "F");
    }
  }
}

bool WorkAreas::Locate(std::string_view condition) {
  return Current().Locate(Condition(selected_, condition));
}

bool WorkAreas::Continue() { return Current().Continue(); }

// Only compare and field terms read records, so only they must name the selected area at its
// current generation.
std::optional<StoredTest> WorkAreas::StoredTestOf(const expr::Expression& condition) {
  WorkArea* area = Area();
  std::optional<expr::FieldForm> form = condition.SimpleForm();
  if (area == nullptr || !form) return std::nullopt;
  for (const expr::FieldForm::Term& t : form->terms) {
    const bool reads =
        t.kind == expr::FieldForm::Kind::kCompare || t.kind == expr::FieldForm::Kind::kField;
    if (reads && (t.slot.area != selected_ || t.slot.generation != SlotOf(selected_).generation)) {
      return std::nullopt;
    }
  }
  return StoredTest::Bind(std::move(*form), area->fields());
}

// --- Binder --------------------------------------------------------------------------

bool WorkAreas::ResolveField(std::string_view alias, std::string_view name, expr::FieldSlot* slot) {
  // An alias naming an empty area yields false just like an unknown one. SlotOf(n) below cannot
  // throw, because Area(n) already proved the slot exists.
  int n = alias.empty() ? selected_ : AreaOf(alias);
  WorkArea* area = n == 0 ? nullptr : Area(n);
  if (area == nullptr) return false;
  int f = area->FieldIndex(name);
  if (f < 0) return false;
  const FieldInfo& info = area->fields()[f];
  slot->area = n;
  slot->field = f;
  slot->generation = SlotOf(n).generation;
  slot->type = info.type;
  slot->len = static_cast<int16_t>(info.len);
  slot->dec = static_cast<int16_t>(info.dec);
  return true;
}

void WorkAreas::ReadField(const expr::FieldSlot& slot, expr::Value* out) {
  WorkArea* area = Area(slot.area);
  // A generation mismatch means the expression was compiled against a table that has since been
  // closed, even if another table now sits in the same area.
  if (area == nullptr || SlotOf(slot.area).generation != slot.generation) {
    throw sys::RunError(sys::ErrorKind::kDatabase, "alias not in use", "field",
                        std::to_string(slot.area));
  }
  std::string_view raw = area->Raw(slot.field);
  switch (slot.type) {
    case 'C':
      out->StartCharacter().assign(raw.data(), raw.size());
      break;
    case 'N':
      // Width and decimals come from the slot recorded at compile time, not from the table read
      // now.
      out->SetNumber(ParseNumber(raw), slot.len, slot.dec);
      break;
    case 'D':
      out->SetDate(ParseDate(raw));
      break;
    case 'L':
      out->SetLogical(ParseLogical(raw[0]));
      break;
    case 'M':
      out->SetMemo(area->GetMemo(slot.field));
      break;
  }
}

// With no table selected, RecNo and RecCount give 0, Deleted and Found give false, and Eof and Bof
// give true.
int64_t WorkAreas::RecNo() {
  WorkArea* a = Area();
  return a ? a->RecNo() : 0;
}
int64_t WorkAreas::RecCount() {
  WorkArea* a = Area();
  return a ? a->RecCount() : 0;
}
bool WorkAreas::Deleted() {
  WorkArea* a = Area();
  return a && a->Deleted();
}
bool WorkAreas::Eof() {
  WorkArea* a = Area();
  return a == nullptr || a->Eof();
}
bool WorkAreas::Bof() {
  WorkArea* a = Area();
  return a == nullptr || a->Bof();
}
bool WorkAreas::Found() {
  WorkArea* a = Area();
  return a && a->Found();
}

}  // namespace varn::table
