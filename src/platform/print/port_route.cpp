#include "platform/print/port_route.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace varn::print {

std::string PortTarget(int port) {
  std::string variable = "VARNMEM_LPT" + std::to_string(port);
  const char* value = std::getenv(variable.c_str());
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
    std::string candidate = std::string(dir.empty() ? "." : dir) + "/lp";
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

}  // namespace varn::print
