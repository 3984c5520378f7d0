#pragma once
// Runs a step when a scope ends, also when it ends by a failure: what restores a state that an
// operation changes for a while (a count, a borrowed object given back), so that an early exit
// cannot forget it. The step must not raise.

#include <cstdint>
#include <utility>

namespace zembra {

template <class Step>
class ScopeGuard {
public:
    explicit ScopeGuard(Step step) : step_(std::move(step)) {}
    ~ScopeGuard() { step_(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

private:
    Step step_;
};

// Counts one in for the life of the returned guard: count is one higher until it ends.
[[nodiscard]] inline auto countedScope(int32_t& count) {
    ++count;
    return ScopeGuard([&count] { --count; });
}

}  // namespace zembra
