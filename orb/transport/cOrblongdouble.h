#pragma once
// An IDL long double, carried as its 16 octets and never interpreted.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrblongdouble : public platform::AutomationObject {
public:
    static constexpr size_t kSize = 16;

    std::string_view className() const override { return "cOrblongdouble"; }

    // Copy the 16 octets to or from the start of bytes; fewer than 16 elements raise the
    // subscript error 9 and nothing is copied.
    void getBytes(std::span<uint8_t> bytes) const;
    void setBytes(std::span<const uint8_t> bytes);

private:
    std::array<uint8_t, kSize> abBytes_{};
};

}  // namespace zembra
