#pragma once
// The handler patterns: a procedure with a label runs its body under one of these, so that a
// failure leaves it with the label put in front of the error's Source, or is written to the log
// where one failing step must not stop the rest.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "orb/foundation/mZembra.h"
#include "orb/platform/OrbError.h"

namespace zembra {

// Plain, with a detail: re-raise with the label, the detail appended to the description after
// ", " (an empty detail appends nothing).
// The plain forms are always inline: each instance serves one call site, and a primitive of the
// stream must not become a call because its caller is large.
template <class Body>
[[gnu::always_inline]] inline decltype(auto) labeledDetail(std::string_view label, std::string_view detail,
                                                           Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        mZembra::adoptCaughtError();
        mZembra::reraiseErr(label, detail);
    }
}

// Plain: re-raise with the label.
template <class Body>
[[gnu::always_inline]] inline decltype(auto) labeled(std::string_view label, Body&& body) {
    return labeledDetail(label, {}, std::forward<Body>(body));
}

// With clean-up: the error is kept on the error stack while the clean-up runs (its own failures
// are ignored), then re-raised with the label.
template <class Body, class Cleanup>
decltype(auto) labeled(std::string_view label, Body&& body, Cleanup&& cleanup) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        mZembra::adoptCaughtError();
        mZembra::ErrSave();
        try {
            std::forward<Cleanup>(cleanup)();
        } catch (...) {
        }
        mZembra::ErrLoad();
        mZembra::reraiseErr(label);
    }
}

// Log and go on: a failure of the body is written as an "Error: " line under the label to logFile
// (nothing is written when logFile is empty) and cleared; the caller goes on with its next step.
// Returns whether the body completed. A log file that cannot be written is not swallowed: its
// file error reaches the caller.
template <class Body>
bool logAndGoOn(const std::string& logFile, std::string_view label, Body&& body) {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        mZembra::adoptCaughtError();
    }
    mZembra::writeLogErr(logFile, label);
    return false;
}

// Log and go on, even if the log write fails: for clean-up steps and destructors, which must go
// on to their next step whatever happens. A log file that cannot be written is dropped as well.
template <class Body>
bool logAndGoOnQuietly(const std::string& logFile, std::string_view label, Body&& body) noexcept {
    try {
        return logAndGoOn(logFile, label, std::forward<Body>(body));
    } catch (...) {
        return false;
    }
}

// Try and decide: runs the body and hands back what it raised (also left as the current error), or
// nothing when it completed. For procedures that go on to an alternative, or retry, by the
// failure they see; platform::raise raises a kept record again.
template <class Body>
std::optional<platform::ErrorRecord> failureOf(Body&& body) {
    try {
        std::forward<Body>(body)();
        return std::nullopt;
    } catch (...) {
        mZembra::adoptCaughtError();
    }
    return platform::currentError();
}

}  // namespace zembra
