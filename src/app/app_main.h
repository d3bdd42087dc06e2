#ifndef VARN_APP_APP_MAIN_H_
#define VARN_APP_APP_MAIN_H_

namespace varn::app {

/// Runs the program with its command line; returns the process exit status.
int AppMain(int argc, char** argv);

}  // namespace varn::app

#endif  // VARN_APP_APP_MAIN_H_
