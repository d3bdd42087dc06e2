#include "app/help/manual_contents.h"

#include <algorithm>

#include "app/base/helpers.h"

namespace varn::app::help {
namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// An entry naming a computer lab ("LAB" in capitals, "computer" in any case)
// is the last one taken.
bool IsLastEntry(std::string_view title) {
  return title.find("LAB") != std::string_view::npos &&
         FindNoCase(title, "COMPUTER") != std::string_view::npos;
}

}  // namespace

size_t FindNoCase(std::string_view hay, std::string_view needle) {
  if (needle.empty()) return 0;
  auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return Upper(a) == Upper(b); });
  return it == hay.end() ? std::string_view::npos : static_cast<size_t>(it - hay.begin());
}

std::vector<std::string> ChapterList(std::string_view contents) {
  static constexpr std::string_view kDots = ".... ";
  static constexpr size_t kMaxTitle = 240;
  std::vector<std::string> list{kFindAnyString};
  size_t at = 0;
  while (list.size() < kMaxListLines) {
    const size_t dots = contents.find(kDots, at);
    if (dots == std::string_view::npos) break;
    std::string_view title = contents.substr(dots + kDots.size(), kMaxTitle);
    title = title.substr(0, title.find(kDots));
    // Lines end in CR LF; a lone LF ends a line as well.
    title = title.substr(0, std::min(title.find('\r'), title.find('\n')));
    list.push_back(ALLTRIM(title));
    if (IsLastEntry(list.back())) break;
    at = dots + 1;
  }
  return list;
}

}  // namespace varn::app::help
