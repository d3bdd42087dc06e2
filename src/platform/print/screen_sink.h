// Where the screen side of output routing writes.
//
// The print layer knows nothing of the console; the console adapts itself to
// this interface. Texts arrive already formatted (pictures applied) and in the
// program's single-byte character set.
#ifndef VARN_PLATFORM_PRINT_SCREEN_SINK_H_
#define VARN_PLATFORM_PRINT_SCREEN_SINK_H_

#include <string_view>

namespace varn::print {

class ScreenSink {
 public:
  virtual ~ScreenSink() = default;
  /// Console output: writes at the cursor in the current colour and leaves
  /// the cursor after the text.
  virtual void Write(std::string_view text) = 0;
  /// Console output: moves the cursor to column 0 of the next row; at the
  /// bottom row the screen scrolls up one row.
  virtual void NewLine() = 0;
  /// Placed output: writes at a row and column in the current colour and
  /// leaves the cursor after the text.
  virtual void WriteAt(int row, int col, std::string_view text) = 0;
};

}  // namespace varn::print

#endif  // VARN_PLATFORM_PRINT_SCREEN_SINK_H_
