// A double (or a text that reads as one) converted to a 64-bit integer: inside the range it is
// rounded half to even, outside it (infinities and NaN included) it is the overflow error 6,
// never a conversion the language leaves undefined.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/platform/Variant.h"

using namespace zembra::platform;

namespace {

struct RangeCase {
    const char* name;
    Variant value;
    bool unsignedTarget;
    std::optional<long double> result;  // nothing: error 6
};

constexpr double kInf = std::numeric_limits<double>::infinity();

const RangeCase kCases[] = {
    {"LargestExactSigned", Variant(9223372036854774784.0), false, 9223372036854774784.0L},
    {"TwoTo63Signed", Variant(9223372036854775808.0), false, std::nullopt},
    {"MinusTwoTo63Signed", Variant(-9223372036854775808.0), false, -9223372036854775808.0L},
    {"BelowMinusTwoTo63Signed", Variant(-9223372036854777856.0), false, std::nullopt},
    {"LargestExactUnsigned", Variant(18446744073709549568.0), true, 18446744073709549568.0L},
    {"TwoTo64Unsigned", Variant(18446744073709551616.0), true, std::nullopt},
    {"NegativeUnsigned", Variant(-1.0), true, std::nullopt},
    {"HalfRoundsToEven", Variant(2.5), false, 2.0L},
    {"Huge", Variant(1e300), false, std::nullopt},
    {"HugeNegativeUnsigned", Variant(-1e300), true, std::nullopt},
    {"Infinity", Variant(kInf), false, std::nullopt},
    {"MinusInfinity", Variant(-kInf), true, std::nullopt},
    {"NaN", Variant(std::nan("")), false, std::nullopt},
    {"NaNUnsigned", Variant(std::nan("")), true, std::nullopt},
    {"SingleTooLarge", Variant(3e38f), false, std::nullopt},
    {"TextTooLarge", Variant(std::string("1E19")), false, std::nullopt},
    {"TextTooLargeUnsigned", Variant(std::string("2E19")), true, std::nullopt},
};

class VariantRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(VariantRange, ConvertsOrOverflows) {
    const RangeCase& c = GetParam();
    std::optional<long double> got;
    int32_t error = 0;
    try {
        got = c.unsignedTarget ? static_cast<long double>(c.value.toUInt64())
                               : static_cast<long double>(c.value.toInt64());
    } catch (const OrbError& e) {
        error = e.Number();
    }
    if (c.result) {
        EXPECT_EQ(error, 0);
        EXPECT_EQ(got, c.result);
    } else {
        EXPECT_EQ(error, errOverflow);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, VariantRange, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
