#pragma once
// Run-time error numbers of the automation platform. The library raises them itself where that
// platform would have (an index past a bound, an unset object, an overflow), so callers and
// handlers see the same numbers.

#include <cstdint>
#include <string_view>

namespace zembra::platform {

inline constexpr int32_t errInvalidCall = 5;
inline constexpr int32_t errOverflow = 6;
inline constexpr int32_t errOutOfMemory = 7;
inline constexpr int32_t errSubscript = 9;
inline constexpr int32_t errTypeMismatch = 13;
inline constexpr int32_t errInternal = 51;
inline constexpr int32_t errBadFileName = 52;
inline constexpr int32_t errFileNotFound = 53;
inline constexpr int32_t errDeviceIo = 57;
inline constexpr int32_t errDiskFull = 61;
inline constexpr int32_t errPermissionDenied = 70;
inline constexpr int32_t errPathFileAccess = 75;
inline constexpr int32_t errPathNotFound = 76;
inline constexpr int32_t errObjectNotSet = 91;
inline constexpr int32_t errInvalidNull = 94;
inline constexpr int32_t errDuplicateKey = 457;

// The platform's own text for one of the numbers above ("Overflow", "Subscript out of range").
std::string_view errText(int32_t number);

}  // namespace zembra::platform
