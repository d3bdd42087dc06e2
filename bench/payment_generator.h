// Writes the benchmark payments table for the member table of
// member_generator.h: deterministic, about one member in ten with one to
// three payments, some dated outside the report period.
#ifndef VARN_BENCH_PAYMENT_GENERATOR_H_
#define VARN_BENCH_PAYMENT_GENERATOR_H_

#include <cstdint>
#include <string>

namespace varn::bench {

/// Creates `path` (replacing it) with the payments of the first `members`
/// generated members, dated around `today` (from a year and a half before
/// it up to it). Returns the number of payments written.
uint32_t WritePaymentTable(const std::string& path, uint32_t members, int32_t today);

}  // namespace varn::bench

#endif  // VARN_BENCH_PAYMENT_GENERATOR_H_
