#pragma once
// The library's identifiers, derived from names: two 64-bit FNV-1a hashes (offset bases
// 0xCBF29CE484222325 and 0x84222325CBF29CE4) of "Zembra/<kind>/<name>" give the 128 bits, marked
// as a version 8 (custom) identifier with the standard variant. The kinds are "library",
// "class" and "interface". Changing this changes every identifier: don't.

#include <cstdint>
#include <string_view>

#include "orb/typelib/TypeLibrary.h"

namespace zembra::typelib {

constexpr uint64_t fnv1a(uint64_t h, std::string_view s) {
    for (char c : s) {
        h ^= static_cast<uint8_t>(c);
        h *= 0x100000001B3u;
    }
    return h;
}

constexpr Guid nameGuid(std::string_view kind, std::string_view name) {
    auto hash = [&](uint64_t basis) { return fnv1a(fnv1a(fnv1a(fnv1a(basis, "Zembra/"), kind), "/"), name); };
    const uint64_t hi = hash(0xCBF29CE484222325u);
    const uint64_t lo = hash(0x84222325CBF29CE4u);
    Guid g;
    g.data1 = static_cast<uint32_t>(hi >> 32);
    g.data2 = static_cast<uint16_t>(hi >> 16);
    g.data3 = static_cast<uint16_t>((hi & 0x0FFFu) | 0x8000u);
    for (int i = 0; i < 8; ++i) g.data4[static_cast<size_t>(i)] = static_cast<uint8_t>(lo >> (56 - 8 * i));
    g.data4[0] = static_cast<uint8_t>((g.data4[0] & 0x3Fu) | 0x80u);
    return g;
}

}  // namespace zembra::typelib
