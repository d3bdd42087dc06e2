// How the program ends at once from below its top.
#ifndef VARN_APP_BASE_END_PROGRAM_H_
#define VARN_APP_BASE_END_PROGRAM_H_

#include <string>

namespace varn::app {

/// Thrown to end the program at once from anywhere below VARNMEM (Q in the
/// printer-error line, "out of memory", "multiple errors", a tool that
/// leaves to the operating system). VARNMEM returns `status`; `message`,
/// when not empty, is what the operator must still be told after the
/// screen is gone: with status 0 the program's own last line, written as it
/// stands; otherwise why it stopped.
struct EndProgram {
  int status = 0;
  std::string message;
};

}  // namespace varn::app

#endif  // VARN_APP_BASE_END_PROGRAM_H_
