#include "app/app_main.h"

#include <cstdio>

namespace varn::app {

int AppMain(int /*argc*/, char** /*argv*/) {
  std::puts("varnmem: nothing to run yet");
  return 0;
}

}  // namespace varn::app
