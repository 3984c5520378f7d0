#pragma once
// The workloads that both CDR benchmarks run, so that their figures compare: 1 MiB of each.

#include <cstddef>
#include <cstdint>

namespace zembra::bench {

inline constexpr size_t kPayload = 1 << 20;
inline constexpr size_t kLongs = kPayload / 4;
inline constexpr size_t kDoubles = kPayload / 8;
// Count, 12 characters and the terminating 0, padded to the next count: 20 octets each.
inline constexpr const char* kShortString = "hello, world";
inline constexpr size_t kStringOctets = 20;
inline constexpr size_t kStrings = kPayload / kStringOctets;
inline constexpr size_t kSeqOctets = kPayload;

inline int32_t longAt(size_t i) { return static_cast<int32_t>(i * 2654435761u); }
inline double doubleAt(size_t i) { return static_cast<double>(i) * 0.5; }

}  // namespace zembra::bench
