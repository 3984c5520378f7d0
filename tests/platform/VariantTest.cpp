#include "orb/platform/Variant.h"

#include <gtest/gtest.h>

#include <limits>

#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "tests/support/ErrorCapture.h"

using namespace zembra::platform;
using zembra::testing::numberRaisedBy;

namespace {

// The smallest object a Variant can hold here; the tests need only its identity and its type.
struct Foo : AutomationObject {
    std::string_view className() const override { return "Foo"; }
};

}  // namespace

TEST(Variant, KindsOfConstruction) {
    EXPECT_EQ(Variant().type(), VarType::Empty);
    EXPECT_EQ(Variant::null().type(), VarType::Null);
    EXPECT_EQ(Variant(true).type(), VarType::Boolean);
    EXPECT_EQ(Variant(uint8_t{1}).type(), VarType::Byte);
    EXPECT_EQ(Variant(int16_t{1}).type(), VarType::Integer);
    // A plain int becomes Long, while Integer is the 16-bit kind. Both 64-bit types share Decimal,
    // as the two lines for them below show.
    EXPECT_EQ(Variant(1).type(), VarType::Long);
    EXPECT_EQ(Variant(1.0f).type(), VarType::Single);
    EXPECT_EQ(Variant(1.0).type(), VarType::Double);
    EXPECT_EQ(Variant(int64_t{1}).type(), VarType::Decimal);
    EXPECT_EQ(Variant(uint64_t{1}).type(), VarType::Decimal);
    EXPECT_EQ(Variant("x").type(), VarType::String);
    EXPECT_EQ(Variant(std::make_shared<Foo>()).type(), VarType::Object);
}

TEST(Variant, DecimalCarriesBothSixtyFourBitRanges) {
    int64_t lo = std::numeric_limits<int64_t>::min();
    uint64_t hi = std::numeric_limits<uint64_t>::max();
    int64_t a = Variant(lo);
    uint64_t b = Variant(hi);
    EXPECT_EQ(a, lo);
    EXPECT_EQ(b, hi);
    EXPECT_EQ(Variant(hi).toString(), "18446744073709551615");
    EXPECT_EQ(Variant(lo).toString(), "-9223372036854775808");
    EXPECT_EQ(numberRaisedBy([&] { (void)Variant(hi).toInt64(); }), errOverflow);
    EXPECT_EQ(numberRaisedBy([&] { (void)Variant(int64_t{-1}).toUInt64(); }), errOverflow);
}

TEST(Variant, NarrowingOverflowsAndRoundsHalfToEven) {
    struct Case {
        Variant v;
        int32_t toLong;
        int32_t failure;  // of toInteger
    };
    const Case cases[] = {
        {Variant(2.5), 2, 0},           {Variant(3.5), 4, 0},      {Variant(-2.5), -2, 0},
        {Variant(32767), 32767, 0},     {Variant(32768), 32768, errOverflow},
        {Variant(true), -1, 0},         {Variant("  12 "), 12, 0}, {Variant(), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.toLong(), c.toLong);
        EXPECT_EQ(numberRaisedBy([&] { (void)c.v.toInteger(); }), c.failure);
    }
    EXPECT_EQ(numberRaisedBy([] { (void)Variant(256).toByte(); }), errOverflow);
    EXPECT_EQ(numberRaisedBy([] { (void)Variant(-1).toByte(); }), errOverflow);
    EXPECT_EQ(numberRaisedBy([] { (void)Variant(1e300).toLong(); }), errOverflow);
}

TEST(Variant, ImpossibleConversionsAreTypeMismatch) {
    auto obj = Variant(std::make_shared<Foo>());
    EXPECT_EQ(numberRaisedBy([&] { (void)obj.toLong(); }), errTypeMismatch);
    EXPECT_EQ(numberRaisedBy([&] { (void)obj.toString(); }), errTypeMismatch);
    EXPECT_EQ(numberRaisedBy([] { (void)Variant("abc").toLong(); }), errTypeMismatch);
    EXPECT_EQ(numberRaisedBy([] { (void)Variant(5).toObject(); }), errTypeMismatch);
    EXPECT_EQ(numberRaisedBy([] { (void)Variant::null().toLong(); }), errInvalidNull);
    EXPECT_EQ(Variant().toObject(), nullptr);
}

TEST(Variant, TextForms) {
    EXPECT_EQ(Variant(true).toString(), "True");
    EXPECT_EQ(Variant(0.1).toString(), "0.1");
    // A large Double switches to exponent form with a capital E and a signed exponent.
    EXPECT_EQ(Variant(1e20).toString(), "1E+20");
    EXPECT_EQ(Variant(int16_t{-7}).toString(), "-7");
    EXPECT_TRUE(Variant("true").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_DOUBLE_EQ(Variant("2.25").toDouble(), 2.25);
}

TEST(Variant, ObjectsCompareByIdentity) {
    auto a = std::make_shared<Foo>();
    EXPECT_EQ(Variant(a), Variant(a));
    // Two separate objects of the same class are unequal; only a shared pointer to the same object
    // compares equal.
    EXPECT_FALSE(Variant(a) == Variant(std::make_shared<Foo>()));
    EXPECT_EQ(Variant(a).toObjectOf<Foo>(), a);
}
