/*
 * Moves a long double's 16 octets in and out as plain copies, checking the span's length first
 * because the copy would otherwise run past a short one.
 */
#include "orb/transport/cOrblongdouble.h"

#include <algorithm>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra {

void cOrblongdouble::getBytes(std::span<uint8_t> bytes) const {
    if (bytes.size() < kSize) platform::raisePlatform(platform::errSubscript);
    std::copy(abBytes_.begin(), abBytes_.end(), bytes.begin());
}

void cOrblongdouble::setBytes(std::span<const uint8_t> bytes) {
    if (bytes.size() < kSize) platform::raisePlatform(platform::errSubscript);
    std::copy_n(bytes.begin(), kSize, abBytes_.begin());
}

}  // namespace zembra
