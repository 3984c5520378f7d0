#include "orb/platform/Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"

namespace zembra::platform {
namespace {

using Wide = Variant::Wide;

// Strips spaces and tabs only. The result is a view into the caller's text and must not outlive
// it.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A text as a number: decimal integers exactly, everything else as a double; 13 if it is none.
std::variant<Wide, double> parseNumber(std::string_view text) {
    // The copy gives strtod the terminating NUL that a view need not have.
    std::string s(trimmed(text));
    if (s.empty()) raisePlatform(errTypeMismatch);
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    bool digitsOnly = i < s.size();
    for (size_t k = i; k < s.size(); ++k) digitsOnly = digitsOnly && s[k] >= '0' && s[k] <= '9';
    // Thirty digits stay below 10^30, far inside 128 bits, so the sum cannot overflow. Longer runs
    // of digits become a double.
    if (digitsOnly && s.size() - i <= 30) {
        Wide w = 0;
        for (size_t k = i; k < s.size(); ++k) w = w * 10 + (s[k] - '0');
        return s[0] == '-' ? -w : w;
    }
    errno = 0;
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // The whole text must be used up: "12abc" stops after 12 and raises 13. A sign alone ends here
    // too.
    if (end != s.c_str() + s.size() || std::isnan(d)) raisePlatform(errTypeMismatch);
    // ERANGE also reports underflow, so infinity is tested as well: "1E400" raises 6, while
    // "1E-400" is accepted as a value at or near 0.
    if (errno == ERANGE && std::isinf(d)) raisePlatform(errOverflow);
    return d;
}

Wide roundHalfEven(double d) {
    // The bounds lie just outside the 64-bit ranges (about 1.845e19 and -9.22e18) and keep the
    // cast defined. A value between the two, such as 1.88e19, passes here and is left for narrow
    // to refuse.
    if (std::isnan(d) || d >= 1.9e19 || d <= -9.3e18) raisePlatform(errOverflow);
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<Wide>(std::nearbyint(d));  // default rounding mode is half to even
}

// The comparison is made in 128 bits before the cast, so nothing wraps: 256 or -1 for a uint8_t
// raises 6.
template <class T>
T narrow(Wide w) {
    if (w < static_cast<Wide>(std::numeric_limits<T>::min()) || w > static_cast<Wide>(std::numeric_limits<T>::max()))
        raisePlatform(errOverflow);
    return static_cast<T>(w);
}

// digits counts significant digits: with 15, 0.1 prints as 0.1 and 1e20 as 1E+20.
std::string formatDouble(double d, int digits) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.*G", digits, d);
    return buf;
}

std::string formatWide(Wide w) {
    // The digit loop below would leave zero as an empty text.
    if (w == 0) return "0";
    bool neg = w < 0;
    // Adding 1 before the negation and again after it, unsigned, avoids negating the lowest value,
    // which has no positive counterpart: -5 goes through 4 to 5.
    __extension__ unsigned __int128 u = neg ? static_cast<unsigned __int128>(-(w + 1)) + 1 : static_cast<unsigned __int128>(w);
    std::string out;
    while (u != 0) {
        out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(u % 10)));
        u /= 10;
    }
    if (neg) out.insert(out.begin(), '-');
    return out;
}

}  // namespace

Variant Variant::null() {
    Variant v;
    // A new Variant is Empty. type() is the index of the held alternative, so the order of VarType
    // and of the alternatives in v_ must stay the same.
    v.v_ = NullTag{};
    return v;
}

// Goes by the kind alone: the text "12" is not numeric, and neither is Empty, although both
// convert to a number.
bool Variant::isNumeric() const {
    switch (type()) {
        case VarType::Boolean:
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Single:
        case VarType::Double:
        case VarType::Decimal:
            return true;
        default:
            return false;
    }
}

Wide Variant::toWide() const {
    switch (type()) {
        case VarType::Empty: return 0;
        case VarType::Null: raisePlatform(errInvalidNull);
        case VarType::Boolean: return std::get<bool>(v_) ? -1 : 0;
        case VarType::Byte: return std::get<uint8_t>(v_);
        case VarType::Integer: return std::get<int16_t>(v_);
        case VarType::Long: return std::get<int32_t>(v_);
        case VarType::Single: return roundHalfEven(std::get<float>(v_));
        case VarType::Double: return roundHalfEven(std::get<double>(v_));
        case VarType::Decimal: return std::get<Wide>(v_);
        case VarType::String: {
            // The two words are tested before parseNumber, which would raise 13 for them. True is
            // -1, as for a Boolean.
            if (equalsNoCase(trimmed(std::get<std::string>(v_)), "True")) return -1;
            if (equalsNoCase(trimmed(std::get<std::string>(v_)), "False")) return 0;
            auto n = parseNumber(std::get<std::string>(v_));
            // Whole numbers in a text stay exact up to 30 digits; "2.5" comes back as a double and
            // is rounded to 2.
            return std::holds_alternative<Wide>(n) ? std::get<Wide>(n) : roundHalfEven(std::get<double>(n));
        }
        case VarType::Object: break;
    }
    raisePlatform(errTypeMismatch);
}

// Floating values and texts are compared with 0 unrounded: 0.4 is true here, while toWide would
// round it to 0.
bool Variant::toBool() const {
    switch (type()) {
        case VarType::Boolean: return std::get<bool>(v_);
        case VarType::Single: return std::get<float>(v_) != 0;
        case VarType::Double: return std::get<double>(v_) != 0;
        case VarType::String: {
            std::string_view s = trimmed(std::get<std::string>(v_));
            if (equalsNoCase(s, "True")) return true;
            if (equalsNoCase(s, "False")) return false;
            auto n = parseNumber(s);
            return std::holds_alternative<Wide>(n) ? std::get<Wide>(n) != 0 : std::get<double>(n) != 0;
        }
        default: return toWide() != 0;
    }
}

// These five first round, then check the range: 2.5 gives 2, and the text "300" raises 6 as a byte
// but fits an Integer.
uint8_t Variant::toByte() const { return narrow<uint8_t>(toWide()); }
int16_t Variant::toInteger() const { return narrow<int16_t>(toWide()); }
int32_t Variant::toLong() const { return narrow<int32_t>(toWide()); }
int64_t Variant::toInt64() const { return narrow<int64_t>(toWide()); }
uint64_t Variant::toUInt64() const { return narrow<uint64_t>(toWide()); }

double Variant::toDouble() const {
    switch (type()) {
        case VarType::Single: return std::get<float>(v_);
        case VarType::Double: return std::get<double>(v_);
        case VarType::String: {
            auto n = parseNumber(std::get<std::string>(v_));
            return std::holds_alternative<Wide>(n) ? static_cast<double>(std::get<Wide>(n)) : std::get<double>(n);
        }
        // The integer kinds, Boolean and Empty arrive here. A Decimal beyond 2^53 may lose its
        // lowest digits.
        default: return static_cast<double>(toWide());
    }
}

float Variant::toSingle() const {
    double d = toDouble();
    // Only finite values are checked, so an infinity stays an infinity, while 1E39 raises 6.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) raisePlatform(errOverflow);
    return static_cast<float>(d);
}

std::string Variant::toString() const {
    switch (type()) {
        case VarType::Empty: return {};
        case VarType::Null: raisePlatform(errInvalidNull);
        case VarType::Boolean: return std::get<bool>(v_) ? "True" : "False";
        // Seven digits hide the float's binary tail: 0.1 stored as Single prints as 0.1, not
        // 0.100000001490116.
        case VarType::Single: return formatDouble(std::get<float>(v_), 7);
        case VarType::Double: return formatDouble(std::get<double>(v_), 15);
        case VarType::String: return std::get<std::string>(v_);
        case VarType::Object: raisePlatform(errTypeMismatch);
        // Only integer kinds are left. Boolean has its own case above because toWide would make it
        // -1.
        default: return formatWide(toWide());
    }
}

// toObjectOf builds on this: a kind other than Object or Empty raises 13, while an object of
// another class gives an empty pointer from the cast there.
std::shared_ptr<AutomationObject> Variant::toObject() const {
    if (isEmpty()) return nullptr;
    if (!isObject()) raisePlatform(errTypeMismatch);
    return std::get<std::shared_ptr<AutomationObject>>(v_);
}

}  // namespace zembra::platform
