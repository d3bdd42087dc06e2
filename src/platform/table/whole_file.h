// Replacing a small file as a whole while other stations may read it or
// replace it too (memory-variable and settings files).
//
// The new contents go to a temporary file of their own in the target's
// directory, created exclusively under a name no other save uses
// ("<target>.<pid>-<random>.tmp"), and are renamed over the target. A
// reader opens either the old file or the new one, never a mix; two saves at
// once both succeed and the last rename wins. Nothing ever reads a temporary
// file; one a killed save left behind is removed by a later save of the same
// target once it is clearly stale.
#ifndef VARN_PLATFORM_TABLE_WHOLE_FILE_H_
#define VARN_PLATFORM_TABLE_WHOLE_FILE_H_

#include <string>
#include <string_view>

namespace varn::table {

/// Writes `data` as the new contents of `target`. Throws
/// RunError(kOpen, "create error", ..., target, errno) with the number of the
/// call that failed; the target is then as it was.
void ReplaceWholeFile(const std::string& target, std::string_view data);

}  // namespace varn::table

#endif  // VARN_PLATFORM_TABLE_WHOLE_FILE_H_
