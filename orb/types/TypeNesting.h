#pragma once
// The bounds of nested TypeCodes and values, for everything that walks them: beyond the nesting
// limit a read is MARSHAL minor 1 and anything else IMP_LIMIT minor 0, never a deep recursion;
// a top-level read makes at most kMaxComponents components, and of those that take no octets
// (structs without members) kMaxFreeComponents, which a message of any size can ask for.

#include <cstdint>

#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"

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

// A count of elements from the wire or a TypeCode: each costs its least wire size of the octets
// left, and the top-level read may make only so many components; far fewer of those that take
// no octets, which the message does not pay for.
inline void checkElements(cOrbStream& oIn, int64_t count, int64_t leastEach) {
    auto& state = oIn.typeState();
    const int64_t limit = leastEach > 0 ? kMaxComponents : kMaxFreeComponents;
    int64_t& made = leastEach > 0 ? state.components : state.freeComponents;
    // The budget first: it bounds count, so the product cannot overflow.
    if (count < 0 || made + count > limit || count * leastEach > oIn.Available())
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Unexpected seqLen: " + std::to_string(count));
    made += count;
}

// Members pay their own octets; they count against the budget only.
inline void countComponents(cOrbStream& oIn, int64_t count) {
    auto& state = oIn.typeState();
    if (state.components + count > kMaxComponents)
        mZembra::raiseSys(SysEx::MARSHAL, 1, CompletedNO, "Too many components: " + std::to_string(count));
    state.components += count;
}

}  // namespace zembra
