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

// A typical small request: the GIOP 1.2 header, a Request header (id, response flags, three
// reserved octets, a key address, the operation, a code-set service context) and three
// arguments (a long, a short string, a double); about 100 octets.
inline constexpr uint8_t kGiopHead[12] = {'G', 'I', 'O', 'P', 1, 2, 0, 0, 0, 0, 0, 0};
inline constexpr uint32_t kRequestId = 7;
inline constexpr uint8_t kResponseExpected = 3;
inline constexpr uint8_t kObjectKey[] = {0x14, 0x01, 0x0F, 0x00, 'R', 'S', 'T', 0x5E, 0x21, 0x7A, 0x33, 0x0C,
                                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
inline constexpr const char* kOperation = "getQuote";
inline constexpr uint32_t kCodeSetsContextId = 1;
// The context's encapsulation: big-endian, char set ISO 8859-1, wchar set UTF-16.
inline constexpr uint8_t kCodeSetsContext[] = {0, 0, 0, 0, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x09};
inline constexpr int32_t kArgLong = 42;
inline constexpr const char* kArgString = "ACME";
inline constexpr double kArgDouble = 101.25;

inline int32_t longAt(size_t i) { return static_cast<int32_t>(i * 2654435761u); }
inline double doubleAt(size_t i) { return static_cast<double>(i) * 0.5; }

}  // namespace zembra::bench
