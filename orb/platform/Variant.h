#pragma once
// The automation variant: one value of a small set of kinds, converted by the automation rules
// (a value that does not fit raises overflow, 6; an impossible conversion raises type mismatch, 13).
// A Decimal holds any integer of the signed and unsigned 64-bit ranges.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "orb/platform/AutomationObject.h"

namespace zembra::platform {

enum class VarType : uint8_t { Empty, Null, Boolean, Byte, Integer, Long, Single, Double, Decimal, String, Object };

class Variant {
public:
    __extension__ using Wide = __int128;

    Variant() = default;
    static Variant null();

    Variant(bool v) : v_(v) {}
    Variant(uint8_t v) : v_(v) {}
    Variant(int16_t v) : v_(v) {}
    Variant(int32_t v) : v_(v) {}
    Variant(float v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(long v) : v_(Wide{v}) {}
    Variant(long long v) : v_(Wide{v}) {}
    Variant(unsigned long v) : v_(Wide{v}) {}
    Variant(unsigned long long v) : v_(Wide{v}) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::shared_ptr<AutomationObject> v) : v_(std::move(v)) {}
    template <class T>
        requires std::is_base_of_v<AutomationObject, T>
    Variant(std::shared_ptr<T> v) : v_(std::shared_ptr<AutomationObject>(std::move(v))) {}

    VarType type() const { return static_cast<VarType>(v_.index()); }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    bool isObject() const { return type() == VarType::Object; }
    bool isNumeric() const;

    bool toBool() const;
    uint8_t toByte() const;
    int16_t toInteger() const;
    int32_t toLong() const;
    float toSingle() const;
    double toDouble() const;
    int64_t toInt64() const;
    uint64_t toUInt64() const;
    std::string toString() const;
    // The held object; Empty gives the empty pointer, any other kind raises 13.
    std::shared_ptr<AutomationObject> toObject() const;
    template <class T>
    std::shared_ptr<T> toObjectOf() const {
        return std::dynamic_pointer_cast<T>(toObject());
    }

    operator int64_t() const { return toInt64(); }
    operator uint64_t() const { return toUInt64(); }

    // Same kind and same value; objects compare by identity.
    friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

    // The value as a wide integer, rounding floating values half to even; raises 13 for
    // kinds without a number and 6 for floating values beyond the wide range. Decimal arithmetic
    // that may pass the 64-bit ranges (the long long halves of CDR) works on it.
    Wide toWide() const;

private:
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };

    std::variant<std::monostate, NullTag, bool, uint8_t, int16_t, int32_t, float, double, Wide, std::string,
                 std::shared_ptr<AutomationObject>>
        v_;
};

}  // namespace zembra::platform
