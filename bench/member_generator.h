// Writes the benchmark member table: the rows of the shared generator
// description (Park-Miller random source seeded 12345, 49 draws per row).
#ifndef VARN_BENCH_MEMBER_GENERATOR_H_
#define VARN_BENCH_MEMBER_GENERATOR_H_

#include <cstdint>
#include <string>

namespace varn::bench {

/// Creates `path` (replacing it) with `rows` member records.
void WriteMemberTable(const std::string& path, uint32_t rows, int32_t today);

}  // namespace varn::bench

#endif  // VARN_BENCH_MEMBER_GENERATOR_H_
