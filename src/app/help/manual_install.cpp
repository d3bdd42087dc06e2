// The manual built into the program, and placing it beside the data.
#include <string>
#include <string_view>

#include "app/base/globals.h"
#include "app/help/help.h"
#include "app/help/manual_contents.h"
#include "platform/sys/files.h"
#include "platform/term/cp437.h"

namespace varn::app {

// The manual's source text (UTF-8, LF line ends), generated at build time
// from docs/VARNMEM.DOC so the program can write it from any directory.
extern const unsigned char kManualSource[];
extern const size_t kManualSourceSize;

std::string_view help::ManualSource() {
  return std::string_view(reinterpret_cast<const char*>(kManualSource), kManualSourceSize);
}

std::string ManualFileBytes() {
  const std::string cp437 = term::Utf8ToCp437(help::ManualSource());
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 40);
  for (char c : cp437) {
    if (c == '\r') continue;  // CR LF in the source comes out as one CR LF
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool InstallManual(Session& s) {
  std::string module = var::D_MODULE(s);
  while (!module.empty() && module.back() == ' ') module.pop_back();
  while (!module.empty() && module.front() == ' ') module.erase(0, 1);
  if (module.empty()) module = "VARNMEM";
  const std::string name = module + ".DOC";
  if (sys::FileExists(name)) return true;
  return !sys::WriteWholeFile(name, ManualFileBytes());
}

}  // namespace varn::app
