#pragma once
// The one exception type of the library. Raising also makes the record the current error, which
// handlers, the exception tests and the log writer read.

#include <exception>
#include <string>

#include "orb/platform/ErrorRecord.h"

namespace zembra::platform {

class OrbError : public std::exception {
public:
    explicit OrbError(ErrorRecord record) : record_(std::move(record)) {}
    const ErrorRecord& record() const noexcept { return record_; }
    int32_t Number() const noexcept { return record_.Number; }
    const std::string& Source() const noexcept { return record_.Source; }
    const std::string& Description() const noexcept { return record_.Description; }
    const char* what() const noexcept override { return record_.Description.c_str(); }

private:
    ErrorRecord record_;
};

// The library's current error: replaced by every raise, set without raising by a few members.
ErrorRecord& currentError();
void clearCurrentError();

// Makes the record the current error and throws it.
[[noreturn]] void raise(ErrorRecord record);
[[noreturn]] void raise(int32_t number, std::string description, std::string source = {});
// Raises a run-time error with the platform's own text for it.
[[noreturn]] void raisePlatform(int32_t number);

// The record of the exception being handled; foreign exceptions become platform errors
// (std::bad_alloc 7, std::overflow_error 6, std::out_of_range 9, other failures 51).
// Call only inside a catch block.
ErrorRecord recordOfCurrentException();

}  // namespace zembra::platform
