#pragma once
// Test helpers: run code that should fail and look at what it raised.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "orb/platform/OrbError.h"

namespace zembra::platform {

// Failed expectations show the record's fields, not its bytes.
inline void PrintTo(const ErrorRecord& e, std::ostream* os) {
    *os << "{0x" << std::hex << static_cast<uint32_t>(e.Number) << std::dec << ", \"" << e.Source << "\", \""
        << e.Description << "\"}";
}

}  // namespace zembra::platform

namespace zembra::testing {

// The record raised by f, or nullopt when f returned. Checks that the raise also set the
// current error.
inline std::optional<platform::ErrorRecord> raisedBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const platform::OrbError& e) {
        EXPECT_EQ(platform::currentError(), e.record()) << "a raise must also set the current error";
        return e.record();
    } catch (...) {
        ADD_FAILURE() << "a foreign exception escaped";
        return std::nullopt;
    }
    return std::nullopt;
}

// The Number raised by f, or 0 when f returned.
inline int32_t numberRaisedBy(const std::function<void()>& f) {
    const std::optional<platform::ErrorRecord> raised = raisedBy(f);
    return raised ? raised->Number : 0;
}

// Raises a record and catches it, leaving it as the current error.
inline void makeCurrent(platform::ErrorRecord rec) {
    try {
        platform::raise(std::move(rec));
    } catch (const platform::OrbError&) {
    }
}

}  // namespace zembra::testing
