// The key test: a small screen that shows the code of every key pressed,
// for checking a terminal (and its key sequences) against the key codes the
// program's screens expect. Esc ends it.
#ifndef VARN_APP_KEYTEST_H_
#define VARN_APP_KEYTEST_H_

namespace varn::term {
class Console;
}

namespace varn::app {

/// Paints the key-test screen and logs each key until Esc. Returns 0.
int RunKeyTest(term::Console& console);

}  // namespace varn::app

#endif  // VARN_APP_KEYTEST_H_
