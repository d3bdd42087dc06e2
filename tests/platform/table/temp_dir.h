// A scratch directory per test, removed afterwards.
#ifndef VARN_TESTS_PLATFORM_TABLE_TEMP_DIR_H_
#define VARN_TESTS_PLATFORM_TABLE_TEMP_DIR_H_

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace varn::table::testing {

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/varn_table_XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

/// Names of the files in `dir`.
inline std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.push_back(e.path().filename().string());
  return out;
}

/// A reference file made by another xBase tool.
inline std::string Fixture(const std::string& name) {
  return std::string(VARN_SOURCE_DIR) + "/tests/fixtures/xbase/" + name;
}

/// Copies fixtures into `dir` (so a test may change them).
inline void CopyFixtures(const TempDir& dir, std::initializer_list<const char*> names) {
  for (const char* n : names) WriteFile(dir / n, ReadFile(Fixture(n)));
}

}  // namespace varn::table::testing

#endif  // VARN_TESTS_PLATFORM_TABLE_TEMP_DIR_H_
