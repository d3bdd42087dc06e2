// Another xBase program holding a lock, for tests of lock waits.
#ifndef VARN_TESTS_OTHER_PROGRAM_H_
#define VARN_TESTS_OTHER_PROGRAM_H_

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "other_station.h"

namespace varn::testing {

// A process holding a classic POSIX write lock on one byte of a file, as
// another xBase program takes it, until Release().
class OtherProgram : public OtherStation {
 public:
  OtherProgram(const std::string& path, off_t offset)
      : OtherStation([&]() -> std::shared_ptr<void> {
          const int fd = open(path.c_str(), O_RDWR);
          struct flock fl = {};
          fl.l_type = F_WRLCK;
          fl.l_whence = SEEK_SET;
          fl.l_start = offset;
          fl.l_len = 1;
          if (fd < 0 || fcntl(fd, F_SETLK, &fl) != 0) return nullptr;
          return std::make_shared<int>(fd);  // the descriptor stays open, and the lock with it
        }) {}
};

}  // namespace varn::testing

#endif  // VARN_TESTS_OTHER_PROGRAM_H_
