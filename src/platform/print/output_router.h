// Output routing: console lines and placed output to the screen, the
// printer or both.
//
// Two switches decide where output goes, as in the classic xBase runtimes:
//   - the route: kScreen, kPrinter or kBoth;
//   - console output on or off.
// Console output (`?` = new line then text, `??` = text) goes to the screen
// while the console is on, whatever the route, and to the printer while the
// route includes it. Placed output (text at a row and column) goes to the
// screen and/or the printer by the route alone; the console switch does not
// touch it. A report therefore prints with route kPrinter and the console
// off, and gets back to normal with route kScreen and the console on.
#ifndef VARN_PLATFORM_PRINT_OUTPUT_ROUTER_H_
#define VARN_PLATFORM_PRINT_OUTPUT_ROUTER_H_

#include <string_view>

#include "platform/print/printer.h"
#include "platform/print/screen_sink.h"

namespace varn::print {

enum class Route { kScreen, kPrinter, kBoth };

class OutputRouter {
 public:
  /// `screen` is not owned and must outlive the router; null drops the
  /// screen side (a run with no console).
  explicit OutputRouter(ScreenSink* screen) : screen_(screen) {}

  Route route() const { return route_; }
  void set_route(Route route) { route_ = route; }
  bool console() const { return console_; }
  void set_console(bool on) { console_ = on; }

  /// `?`: a new line, then the text.
  void Line(std::string_view text);
  /// `??`: the text where the previous output ended.
  void Text(std::string_view text);
  /// Placed output at a row and column: screen coordinates on the screen,
  /// printer row and column on the printer (see Printer::Place).
  void Say(int row, int col, std::string_view text);

  /// The printer itself: choosing it, form feeds, its row and column.
  Printer& printer() { return printer_; }
  const Printer& printer() const { return printer_; }

 private:
  bool ToScreen() const { return route_ != Route::kPrinter; }
  bool ToPrinter() const { return route_ != Route::kScreen; }

  ScreenSink* screen_;
  Printer printer_;
  Route route_ = Route::kScreen;
  bool console_ = true;
};

}  // namespace varn::print

#endif  // VARN_PLATFORM_PRINT_OUTPUT_ROUTER_H_
