// Reading a manual's own table of contents, and the case-blind search the
// viewer uses.
//
// The table of contents starts at a line holding "TABLE OF CONTENTS" (any
// case). Each entry's title follows a run of at least four dots and a blank
// (".... ") up to the end of its line; whatever stands before the dots (a
// number, a page) is not used. The list ends at the first entry holding
// "LAB" and "COMPUTER" (any case), when no ".... " follows, or at 159
// entries. In the body each chapter starts with "\xFE " (the square bullet
// of code page 437) and the title, so choosing a chapter is a search for
// that heading and never lands in the table of contents.
#ifndef VARN_APP_HELP_MANUAL_CONTENTS_H_
#define VARN_APP_HELP_MANUAL_CONTENTS_H_

#include <string>
#include <string_view>
#include <vector>

namespace varn::app::help {

/// The first line of the chapter list; choosing it asks for a text.
inline constexpr const char* kFindAnyString = "Find Any String: ";
/// The list holds this entry and at most kMaxChapters titles.
inline constexpr size_t kMaxListLines = 160;
/// Code page 437 byte 254 and a blank: the start of a chapter heading.
inline constexpr const char* kChapterMark = "\xFE ";

/// The manual built into the program, as written in its source: UTF-8
/// with LF line ends.
std::string_view ManualSource();

/// Position of `needle` in `hay` compared without regard to the case of
/// ASCII letters; npos when absent. An empty needle is found at 0.
size_t FindNoCase(std::string_view hay, std::string_view needle);

/// The chapter list from a text that starts at (or before) the table of
/// contents: kFindAnyString followed by the titles, trimmed.
std::vector<std::string> ChapterList(std::string_view contents);

}  // namespace varn::app::help

#endif  // VARN_APP_HELP_MANUAL_CONTENTS_H_
