#pragma once
// An error object: Number, Source, Description, Raise and Clear. A client's own error object
// holds its record; the library's error object is a view of the current error.

#include <memory>
#include <string>

#include "orb/platform/AutomationObject.h"
#include "orb/platform/ErrorRecord.h"

namespace zembra::platform {

class ErrObject : public AutomationObject {
public:
    ErrObject() = default;
    explicit ErrObject(ErrorRecord record) : own_(std::move(record)) {}
    ErrObject(const ErrObject& other) : AutomationObject(other), own_(other.record()) {}
    ErrObject& operator=(const ErrObject& other) {
        rec() = other.record();
        return *this;
    }

    // The library's own error object; it reads and writes the current error.
    static std::shared_ptr<ErrObject> library();

    std::string_view className() const override { return "ErrObject"; }

    int32_t Number() const { return record().Number; }
    void Number(int32_t value) { rec().Number = value; }
    const std::string& Source() const { return record().Source; }
    void Source(std::string value) { rec().Source = std::move(value); }
    const std::string& Description() const { return record().Description; }
    void Description(std::string value) { rec().Description = std::move(value); }

    [[noreturn]] void Raise() const;
    void Clear() { rec() = ErrorRecord{}; }

    const ErrorRecord& record() const;

private:
    struct LibraryTag {};

public:
    explicit ErrObject(LibraryTag) : library_(true) {}

private:
    ErrorRecord& rec();

    ErrorRecord own_;
    bool library_ = false;
};

}  // namespace zembra::platform
