// The code page 437 helpers under the names the screen code uses; they live
// in sys/ so that printing can use the same table.
#ifndef VARN_PLATFORM_TERM_CP437_H_
#define VARN_PLATFORM_TERM_CP437_H_

#include "platform/sys/cp437.h"

namespace varn::term {

using sys::AppendUtf8;
using sys::Cp437ToUnicode;
using sys::Cp437ToUtf8;
using sys::Utf8ToCp437;

}  // namespace varn::term

#endif  // VARN_PLATFORM_TERM_CP437_H_
