#pragma once
// A point in time that a blocking socket call must not pass, on the monotonic clock (not the
// tick counter, which tests replace).

#include <chrono>
#include <cstdint>

namespace zembra::platform {

class Deadline {
public:
    // None.
    Deadline() noexcept : unlimited_(true) {}
    // ms milliseconds from now; a negative value sets no deadline.
    explicit Deadline(int32_t ms)
        : unlimited_(ms < 0), end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(unlimited_ ? 0 : ms)) {}

    // Milliseconds left, rounded up; 0 once passed; -1 without a deadline (poll's "for ever").
    int32_t remainingMs() const {
        if (unlimited_) return -1;
        auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now()).count();
        return left > 0 ? static_cast<int32_t>(left) : 0;
    }

private:
    bool unlimited_;
    std::chrono::steady_clock::time_point end_;
};

}  // namespace zembra::platform
