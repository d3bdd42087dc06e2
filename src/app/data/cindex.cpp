// Index builds with the progress box, and the progress hooks callable from
// key texts.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>

#include "app/data/file_stamp.h"
#include "app/data/open.h"
#include "platform/expr/picture.h"
#include "platform/sys/error.h"
#include "platform/term/cp437.h"

namespace varn::app {

namespace {

constexpr int kBarRow = 14;
constexpr int kBarCol = 21;
constexpr int kBarWidth = 50;
constexpr char kFullBlock = '\xDB';
constexpr char kShade = '\xB2';

// Paints the bar for record `recno` of `count`. An empty table gets a full
// bar of shade at once, since no record will ever move it.
void PaintProgress(Session& s, uint32_t recno, uint32_t count) {
  term::Console& con = s.con();
  if (count == 0) {
    con.Say(kBarRow, kBarCol, std::string(kBarWidth, kShade));
    con.Present();
    return;
  }
  // Past the end is the blank record a key is tried on before the build.
  if (recno == 0 || recno > count) return;
  const int blocks = static_cast<int>(static_cast<uint64_t>(recno) * kBarWidth / count);
  if (blocks <= 0) return;
  // Repaint only when the bar grows: most records leave it as it is.
  const term::Cell& last = con.screen().at(kBarRow, kBarCol + blocks - 1);
  if (last.ch == static_cast<uint8_t>(kFullBlock) && last.attr == con.standard_attr()) return;
  con.Say(kBarRow, kBarCol, std::string(blocks, kFullBlock));
  con.Present();
}

void PaintFromSelectedArea(Session& s) {
  if (table::WorkArea* a = s.areas().Area()) PaintProgress(s, a->RecNo(), a->RecCount());
}

std::string NoBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// True when the last component of a DOS name has an extension.
bool HasExtension(const std::string& name) {
  const size_t sep = name.find_last_of("\\/:");
  const size_t dot = name.find('.', sep == std::string::npos ? 0 : sep + 1);
  return dot != std::string::npos;
}

}  // namespace

void RegisterIndexHooks(Session& s) {
  expr::FunctionRegistry& functions = s.functions();
  if (functions.Find("FCINDEX") == nullptr) {
    expr::FunctionSpec spec;
    spec.fn = [&s](const expr::Arguments&, expr::Value& result) {
      PaintFromSelectedArea(s);
      result = expr::Value::Character("");
    };
    spec.result_type = 'C';
    functions.Register("FCINDEX", spec);
  }
  if (functions.Find("FNINDEX") == nullptr) {
    expr::FunctionSpec spec;
    spec.fn = [&s](const expr::Arguments&, expr::Value& result) {
      PaintFromSelectedArea(s);
      result = expr::Value::Number(0);
    };
    spec.result_type = 'N';
    functions.Register("FNINDEX", spec);
  }
}

bool CINDEX(Session& s, const std::string& table_name, const std::string& index_file,
            const std::string& key) {
  VARN_PROC(s, "CINDEX");
  RegisterIndexHooks(s);
  term::Console& con = s.con();
  term::SavedRegion saved = con.Save(term::Rect{9, 17, 17, 76});
  std::string file = index_file;
  if (!HasExtension(file)) file += ".NTX";

  table::WorkAreas& areas = s.areas();
  if (!areas.Use(table_name, table::OpenOptions{})) {
    con.Restore(saved);
    throw sys::RunError(sys::ErrorKind::kOpen, "open error", "CINDEX", table_name, EWOULDBLOCK);
  }
  const uint32_t count = areas.Current().RecCount();

  s.UseColour("BLUE");
  const term::Rect box{9, 17, 17, 76};
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kSingle);
  s.UseColour("YELLOW");
  con.Say(10, 20, "    Database Name: ");
  con.Say(11, 20, "       Index Name: ");
  con.Say(12, 20, "Number of Records: ");
  s.UseColour("WHITE");
  con.Say(10, 39, NoBlanks(table_name) + ".DBF");
  con.Say(11, 39, NoBlanks(file));
  std::string shown = expr::Transform(expr::Value::Number(count), "999,999,999");
  shown.erase(0, std::min(shown.find_first_not_of(' '), shown.size()));
  con.Say(12, 39, shown);

  s.UseColour("CYAN");
  const term::Rect bar{13, 20, 15, 71};
  con.ClearRect(bar);
  con.Frame(bar, term::FrameStyle::kSingle);
  con.Say(16, 20, term::Utf8ToCp437("0 ─ 10 ─ 20 ─ 30 ─ 40 ─ 50 ─ 60 ─ 70 ─ 80 ─ 90 ─ 100 %"));
  s.UseColour("RED");

  // The key is built exactly as given, so the file stores the caller's key
  // text; the bar is driven by the build's own per-record hook.
  try {
    areas.BuildIndexes({file}, {key},
                       [&s](uint32_t recno, uint32_t total) { PaintProgress(s, recno, total); });
  } catch (const sys::RunError&) {
    con.Restore(saved);
    throw;
  }
  StampWithSessionTime(s, file);
  con.Restore(saved);
  return true;
}

}  // namespace varn::app
