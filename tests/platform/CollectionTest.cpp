/*
 * Tests a collection whose items are reached by 1-based position or by an optional text key.
 * Expected failures are turned into error numbers, so a test can check several of them and go on
 * with the same collection.
 */
#include "orb/platform/Collection.h"

#include <gtest/gtest.h>

using namespace zembra::platform;

namespace {
// Gives 0 when f returns normally; exceptions other than OrbError pass through and fail the test.
int32_t failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const OrbError& e) {
        return e.Number();
    }
    return 0;
}
}  // namespace

TEST(Collection, KeysIgnoreAsciiCaseAndKeepOrder) {
    Collection<int> c;
    c.Add(1, "ABC");
    c.Add(2, "x");
    c.Add(3);
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item("abc"), 1);
    EXPECT_EQ(c.Item(2), 2);
    EXPECT_EQ(c.Item(3), 3);
    EXPECT_EQ(failureOf([&] { c.Add(9, "aBc"); }), errDuplicateKey);
    EXPECT_EQ(c.Count(), 3);
    // Case folding is ASCII only: octets above 0x7F are compared as they are.
    c.Add(4, "\xC3\x84");
    EXPECT_FALSE(c.Contains("\xC3\xA4"));
}

TEST(Collection, MissingKeyAndIndexHaveTheirNumbers) {
    Collection<int> c;
    c.Add(1, "a");
    EXPECT_EQ(failureOf([&] { c.Item("b"); }), errInvalidCall);
    EXPECT_EQ(failureOf([&] { c.Item(0); }), errSubscript);
    EXPECT_EQ(failureOf([&] { c.Item(2); }), errSubscript);
    EXPECT_EQ(failureOf([&] { c.Remove("b"); }), errInvalidCall);
    EXPECT_EQ(c.find("B"), nullptr);
}

TEST(Collection, RemoveKeepsIndexConsistent) {
    Collection<int> c;
    for (int i = 1; i <= 5; ++i) c.Add(i, "k" + std::to_string(i));
    c.Remove("K2");
    // With k2 gone the order is k1, k3, k4, k5, so position 1 is k1 and the value 3 moves up to
    // the front.
    c.Remove(1);  // k1
    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1), 3);
    EXPECT_FALSE(c.Contains("k1"));
    c.Add(10, "k1");  // the key is free again
    EXPECT_EQ(c.Item(4), 10);
    int sum = 0;
    for (const auto& e : c) sum += e.value;
    EXPECT_EQ(sum, 3 + 4 + 5 + 10);
}
