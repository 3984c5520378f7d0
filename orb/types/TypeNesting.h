#pragma once
// The bounds of nested TypeCodes and values, for everything that walks them: beyond the nesting
// limit a read is MARSHAL minor 1 and anything else IMP_LIMIT minor 0, never a deep recursion;
// a top-level read makes at most kMaxComponents components, and of those that take no octets
// (structs without members) kMaxFreeComponents, which a message of any size can ask for.

#include <cstdint>

#include "orb/foundation/mZembra.h"

namespace zembra {

inline constexpr int32_t kMaxTypeNesting = 64;
inline constexpr int64_t kMaxComponents = int64_t{1} << 20;
inline constexpr int64_t kMaxFreeComponents = int64_t{1} << 12;

enum class NestingUse { Read, Other };

[[noreturn]] inline void raiseTypeLimit(NestingUse use, const std::string& detail) {
    if (use == NestingUse::Read) mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, detail);
    mZembra::raiseSys(SysEx::IMP_LIMIT, 0, CompletedNO, detail);
}

// One level deeper for the life of the scope.
class NestingScope {
public:
    NestingScope(int32_t& depth, NestingUse use) : depth_(depth) {
        if (depth_ >= kMaxTypeNesting) raiseTypeLimit(use, "Nesting deeper than " + std::to_string(kMaxTypeNesting));
        ++depth_;
    }
    ~NestingScope() { --depth_; }
    NestingScope(const NestingScope&) = delete;
    NestingScope& operator=(const NestingScope&) = delete;
    bool outermost() const { return depth_ == 1; }

private:
    int32_t& depth_;
};

}  // namespace zembra
