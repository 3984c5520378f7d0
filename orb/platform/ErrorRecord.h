#pragma once
// One error as the whole library sees it: what failed (Number), where (Source) and why.

#include <cstdint>
#include <string>

namespace zembra::platform {

struct ErrorRecord {
    int32_t Number = 0;
    std::string Source;
    std::string Description;

    bool empty() const { return Number == 0; }
    friend bool operator==(const ErrorRecord&, const ErrorRecord&) = default;
};

}  // namespace zembra::platform
