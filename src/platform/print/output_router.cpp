/*
 * Console output reaches the screen whenever the console is on and a screen exists, and the
 * printer when the route includes it; Say ignores the console switch.
 */
#include "platform/print/output_router.h"

namespace varn::print {

void OutputRouter::Line(std::string_view text) {
  if (console_ && screen_ != nullptr) {
    screen_->NewLine();
    screen_->Write(text);
  }
  if (ToPrinter()) printer_.NewLineThenText(text);
}

void OutputRouter::Text(std::string_view text) {
  if (console_ && screen_ != nullptr) screen_->Write(text);
  if (ToPrinter()) printer_.Text(text);
}

void OutputRouter::Say(int row, int col, std::string_view text) {
  if (ToScreen() && screen_ != nullptr) screen_->WriteAt(row, col, text);
  if (ToPrinter()) printer_.Place(row, col, text);
}

}  // namespace varn::print
