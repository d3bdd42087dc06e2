/*
 * Reads the VARNMEM_LPTn environment variables on every call, with nothing cached, to find port
 * n's destination and character set. An unset or blank destination falls back to "|lp" when an
 * executable lp is found on PATH, otherwise to LPTn.PRN. An unknown charset setting is treated as
 * unset by PortCharset and reported only by CheckPortCharsets.
 */
#include "platform/print/port_route.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/sys/path.h"

namespace varn::print {
namespace {

// Port 2 gives "VARNMEM_LPT2_CHARSET".
std::string CharsetVariable(int port) { return "VARNMEM_LPT" + std::to_string(port) + "_CHARSET"; }

// The setting without surrounding blanks; empty when unset.
std::string_view CharsetSetting(int port) {
  const char* value = std::getenv(CharsetVariable(port).c_str());
  std::string_view text = value == nullptr ? "" : value;
  // Only spaces and tabs are trimmed; an all-blank value counts as unset.
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // "  cp437 " has first 2 and last 6, so length 5 yields "cp437".
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<Charset> ParseCharset(std::string_view text) {
  if (sys::EqualsIgnoringCase(text, "utf-8")) return Charset::kUtf8;
  if (sys::EqualsIgnoringCase(text, "cp437")) return Charset::kCp437;
  return std::nullopt;
}

}  // namespace

std::string PortTarget(int port) {
  std::string variable = "VARNMEM_LPT" + std::to_string(port);
  const char* value = std::getenv(variable.c_str());
  // A blank value counts as unset, but a non-blank one is returned untrimmed.
  if (value != nullptr &&
      std::string_view(value).find_first_not_of(" \t") != std::string_view::npos) {
    return value;
  }
  return DefaultPortTarget(port, LpAvailable());
}

std::string DefaultPortTarget(int port, bool lp_available) {
  if (lp_available) return "|lp";
  return "LPT" + std::to_string(port) + ".PRN";
}

bool LpAvailable() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // An empty PATH element means the current directory, so "/usr/bin::/bin" also tries "./lp".
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/lp";
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    // The last element has no colon, so the loop stops after testing it.
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

Charset PortCharset(int port, std::string_view target) {
  if (auto set = ParseCharset(CharsetSetting(port))) return *set;
  // With no known setting, a command target ("|...") gets UTF-8 and a file gets cp437.
  return !target.empty() && target.front() == '|' ? Charset::kUtf8 : Charset::kCp437;
}

std::string CheckPortCharsets() {
  // Reports only the first unknown setting among ports 1 to 3.
  for (int port = 1; port <= 3; ++port) {
    const std::string_view set = CharsetSetting(port);
    if (!set.empty() && !ParseCharset(set)) {
      return CharsetVariable(port) + "=" + std::string(set) + " is not known; use utf-8 or cp437";
    }
  }
  return {};
}

}  // namespace varn::print
