/*
 * Shows a table's field names with their types as a scrolling banner, and compiles conditions into
 * work-area filters. Expressions are compiled against a copy of the session's context that allows
 * only pure functions. The TypedExpression is held by shared pointer so the filter closure keeps
 * it alive.
 */
#include "app/utilities/util_steps.h"

#include <memory>

#include "app/base/helpers.h"
#include "platform/term/cp437.h"

namespace varn::app {
namespace {

// A banner line is written once it reaches this many bytes, so lines may run somewhat longer.
constexpr size_t kBannerLine = 60;

}  // namespace

void FSCROLL1(Session& s, const std::vector<std::string>& names, const std::vector<char>& types,
              int count) {
  VARN_PROC(s, "FSCROLL1");
  term::Console& con = s.con();
  // The colour before the box is kept and restored when the banner is done.
  const std::string colour = s.UseColour("GREEN");
  const term::Rect box{1, 1, 5, 78};
  con.ClearRect(box);
  con.Frame(box, term::FrameStyle::kDouble);
  s.UseColour("INVERSE");
  CENTER1(s, term::Utf8ToCp437("▌ FIELD NAMES & TYPE ▐"), 1);
  s.UseColour("MAGENTA");
  int lines = 0;
  auto put_line = [&](const std::string& line) {
    // Every fourth line sounds a tone and pauses for up to 4 units so the operator can read.
    if (++lines % 4 == 0) {
      TTONE(s, 232, 1);
      con.WaitKey(4);
    }
    // Rows 2 to 4 inside the frame scroll up and each new line enters at row 4.
    con.Scroll(term::Rect{2, 2, 4, 77}, 1);
    con.Say(4, 2, line);
  };
  std::string line;
  // Fields go from last to first, limited by both count and names.size(); a missing type shows as
  // a blank.
  for (int i = std::min<int>(count, static_cast<int>(names.size())) - 1; i >= 0; --i) {
    const char type = i < static_cast<int>(types.size()) ? types[i] : ' ';
    line += names[i] + "{" + std::string(1, type) + "}" + term::Utf8ToCp437(" ■ ");
    if (line.size() >= kBannerLine) {
      put_line(line);
      line.clear();
    }
  }
  if (!line.empty()) put_line(line);
  con.SetColour(colour);
}

std::shared_ptr<TypedExpression> CompileTyped(Session& s, std::string_view text) {
  auto typed = std::make_shared<TypedExpression>();
  typed->functions = s.functions().PureOnly();
  typed->context = s.expr_context();
  // The copied context must point at this struct's own function list, or it would refer to the
  // session's full one.
  typed->context.functions = &typed->functions;
  typed->expression = expr::Expression::Compile(text, typed->context);
  return typed;
}

bool FILT(Session& s, std::string_view condition) {
  VARN_PROC(s, "FILT");
  table::WorkArea& area = s.areas().Current();
  const std::string text = ALLTRIM(condition);
  if (text.empty()) {
    area.ClearFilter();
    return true;
  }
  std::shared_ptr<TypedExpression> typed;
  try {
    typed = CompileTyped(s, text);
  } catch (const sys::RunError&) {
    TTONE(s, 121, 0.1);
    return false;
  }
  // Only a logical expression can be a filter; others sound the same short tone as a compile
  // error.
  if (typed->expression.TypeOf() != 'L') {
    TTONE(s, 121, 0.1);
    return false;
  }
  // A record the condition cannot be worked out for (a run-time error) is
  // not shown, rather than stopping the tool half-way.
  area.SetFilter([typed] {
    try {
      return typed->expression.EvaluateLogical();
    } catch (const sys::RunError&) {
      return false;
    }
  });
  return true;
}

}  // namespace varn::app
