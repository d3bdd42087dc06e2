// A fresh directory per test that is also the current directory while the
// test runs, so relative DOS names land in it. Removed afterwards.
#ifndef VARN_TESTS_PLATFORM_SYS_SCRATCH_DIR_H_
#define VARN_TESTS_PLATFORM_SYS_SCRATCH_DIR_H_

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace varn::testing {

class ScratchDir {
 public:
  ScratchDir() : old_cwd_(std::filesystem::current_path()) {
    std::string templ = (std::filesystem::temp_directory_path() / "varn_test_XXXXXX").string();
    path_ = ::mkdtemp(templ.data());
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(old_cwd_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  /// Absolute host path of the directory (no trailing slash).
  const std::string& path() const { return path_; }

  /// Writes a file (relative to the directory), creating parent directories.
  static void Put(const std::string& relative, const std::string& content) {
    std::filesystem::path p(relative);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
  }
  /// The bytes of a file, or "<missing>".
  static std::string Get(const std::string& relative) {
    std::ifstream in(relative, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path old_cwd_;
  std::string path_;
};

}  // namespace varn::testing

#endif  // VARN_TESTS_PLATFORM_SYS_SCRATCH_DIR_H_
