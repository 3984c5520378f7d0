#pragma once
// Base of every public class: objects are shared, made with std::make_shared, and know the name
// of their class as the library shows it. Interfaces derive from it virtually so that a class may
// implement several of them and still be one object.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zembra::platform {

class AutomationObject : public std::enable_shared_from_this<AutomationObject> {
public:
    virtual ~AutomationObject() { live_.fetch_sub(1, std::memory_order_relaxed); }
    virtual std::string_view className() const = 0;

    // The objects of the library alive now: whether the library may be unloaded.
    static int64_t liveCount() noexcept { return live_.load(std::memory_order_relaxed); }

protected:
    AutomationObject() noexcept { live_.fetch_add(1, std::memory_order_relaxed); }
    AutomationObject(const AutomationObject&) noexcept : std::enable_shared_from_this<AutomationObject>() {
        live_.fetch_add(1, std::memory_order_relaxed);
    }
    AutomationObject& operator=(const AutomationObject&) = default;

    // This object as a shared pointer of its own type, from `this`: sharing the ownership needs
    // no cast at run time (a dynamic cast across the virtual bases costs hundreds of
    // instructions, on every call that hands a request or the ORB on).
    template <class T>
    std::shared_ptr<T> selfAs(T* self) {
        return std::shared_ptr<T>(shared_from_this(), self);
    }

private:
    static std::atomic<int64_t> live_;
};

// Dereferences a shared object, raising "object not set" (91) for the empty pointer.
template <class T>
T& deref(const std::shared_ptr<T>& p);

// The object as one of its other interfaces; null stays null, an object without it is a type
// mismatch (13).
template <class To, class From>
std::shared_ptr<To> convertedTo(const std::shared_ptr<From>& p);

}  // namespace zembra::platform

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

template <class T>
T& zembra::platform::deref(const std::shared_ptr<T>& p) {
    if (!p) raisePlatform(errObjectNotSet);
    return *p;
}

template <class To, class From>
std::shared_ptr<To> zembra::platform::convertedTo(const std::shared_ptr<From>& p) {
    auto out = std::dynamic_pointer_cast<To>(p);
    if (p && !out) raisePlatform(errTypeMismatch);
    return out;
}
