/*
 * Maps each sequence class, at compile time, to what the typed tests need to fill, compare and
 * label it. A test template looks up Sample<Seq>; the base classes supply the sharing flag and
 * comparisons, and the specialisations supply the values. Shared elements are built on first use
 * by the specialisation's fresh and kept for the life of the process, so identity checks work
 * across calls. Which members a specialisation has decides which suites can run over its class:
 * the shape tests need little more than the prefix and flag, the wire tests also need sameValue
 * and writeRef.
 */
#pragma once
// For the tests that run over every sequence class: per class its label prefix, whether its
// elements are shared objects, distinct sample elements and how two elements compare (objects by
// identity; sameValue also by what they hold), and the stream operation of one element, with which
// the tests write and read the reference form of a sequence.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "orb/platform/Variant.h"
#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cCBUnionMember.h"
#include "orb/types/cCBUnionMemberSeq.h"
#include "orb/types/cCBValueMember.h"
#include "orb/types/cCBValueMemberSeq.h"
#include "orb/types/cCBWStringValue.h"
#include "orb/types/cCBWStringValueSeq.h"
#include "orb/types/c_AnySeq.h"
#include "orb/types/c_BooleanSeq.h"
#include "orb/types/c_ByteSeq.h"
#include "orb/types/c_CharSeq.h"
#include "orb/types/c_DoubleSeq.h"
#include "orb/types/c_IntegerSeq.h"
#include "orb/types/c_LongSeq.h"
#include "orb/types/c_LongdoubleSeq.h"
#include "orb/types/c_SingleSeq.h"
#include "orb/types/c_StringSeq.h"
#include "orb/types/c_VariantSeq.h"
#include "orb/types/c_WcharSeq.h"
#include "orb/types/c_WstringSeq.h"

namespace zembra::testing {

// Declared but not defined, so a sequence class listed in a suite without its own specialisation
// fails to compile.
template <class Seq>
struct Sample;

// Value elements, compared by value.
template <class T>
struct ValueSample {
    // Also picks the label the tests expect from a refused assignment: ".Item.Let" here,
    // ".Item.Set" where it is true.
    static constexpr bool kShared = false;
    static bool same(const T& a, const T& b) { return a == b; }
    static bool sameValue(const T& a, const T& b) { return a == b; }
};

// Object elements: sample i is one object, the same on every call.
template <class T, class Derived>
struct SharedSample {
    static constexpr bool kShared = true;
    static std::shared_ptr<T> make(int32_t i) {
        // One map per instantiation. Changing a sample would show in every later test that uses
        // it, which is why tests needing fuller records build their own.
        static std::map<int32_t, std::shared_ptr<T>> made;
        // Indexing inserts a null pointer for a new i, and the reference lets the next line fill
        // that entry.
        auto& r = made[i];
        if (!r) r = Derived::fresh(i);
        return r;
    }
    // Two null pointers are equal, which the checks for empty slots rely on.
    static bool same(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return a == b; }
};

// Derived is passed on so that make finds fresh through the final specialisation. There is no
// sameValue or writeRef, so records stay out of the wire suite.
template <class Record, class Derived>
struct RecordSample : SharedSample<Record, Derived> {
    static std::shared_ptr<Record> fresh(int32_t i) {
        auto r = std::make_shared<Record>();
        r->name("m" + std::to_string(i));
        return r;
    }
};

// Samples 2, 5, 8 and so on are empty strings, and so equal an empty slot; samples 0 and 1 are
// not.
template <>
struct Sample<c_StringSeq> : ValueSample<std::string> {
    static constexpr std::string_view kPrefix = "StringSeq";
    // Latin-1 text, which narrow strings carry unchanged.
    static std::string make(int32_t i) { return i % 3 == 2 ? "" : "Grüße " + std::to_string(i); }
    static void writeRef(cOrbStream& s, const std::string& e) { s.writeString(e); }
    static std::string readRef(cOrbStream& s) { return s.readString(); }
};
template <>
struct Sample<c_WstringSeq> : ValueSample<std::string> {
    static constexpr std::string_view kPrefix = "WstringSeq";
    // The euro sign is one UTF-16 unit while U+1D11E needs a surrogate pair, so characters and
    // units differ in number.
    static std::string make(int32_t i) { return i % 3 == 2 ? "" : "€ \U0001D11E " + std::to_string(i); }
    static void writeRef(cOrbStream& s, const std::string& e) { s.writeWString(e); }
    static std::string readRef(cOrbStream& s) { return s.readWString(); }
};
template <>
struct Sample<c_BooleanSeq> : ValueSample<bool> {
    static constexpr std::string_view kPrefix = "BooleanSeq";
    // Gives true, false, true, then repeats; sample 1 cannot be told from an empty slot, sample 0
    // can.
    static bool make(int32_t i) { return i % 3 != 1; }
    static void writeRef(cOrbStream& s, bool e) { s.writeBoolean(e); }
    static bool readRef(cOrbStream& s) { return s.readBoolean(); }
};
template <>
struct Sample<c_ByteSeq> : ValueSample<uint8_t> {
    static constexpr std::string_view kPrefix = "ByteSeq";
    // Starts with the high bit set and wraps: sample 14 is 0xFF, sample 15 is 0.
    static uint8_t make(int32_t i) { return static_cast<uint8_t>(0xF1 + i); }
    static void writeRef(cOrbStream& s, uint8_t e) { s.writeOctet(e); }
    static uint8_t readRef(cOrbStream& s) { return s.readOctet(); }
};
template <>
struct Sample<c_CharSeq> : ValueSample<uint8_t> {
    static constexpr std::string_view kPrefix = "CharSeq";
    static uint8_t make(int32_t i) { return static_cast<uint8_t>('a' + i); }
    static void writeRef(cOrbStream& s, uint8_t e) { s.writeChar(e); }
    static uint8_t readRef(cOrbStream& s) { return s.readChar(); }
};
template <>
struct Sample<c_IntegerSeq> : ValueSample<int16_t> {
    static constexpr std::string_view kPrefix = "IntegerSeq";
    // 257 is 0x0101, so each step changes both octets: 0xFC18, then 0xFB17. From sample 124 the
    // cast wraps to positive values.
    static int16_t make(int32_t i) { return static_cast<int16_t>(-1000 - 257 * i); }
    static void writeRef(cOrbStream& s, int16_t e) { s.writeShort(e); }
    static int16_t readRef(cOrbStream& s) { return s.readShort(); }
};
template <>
struct Sample<c_WcharSeq> : ValueSample<int16_t> {
    static constexpr std::string_view kPrefix = "WcharSeq";
    // The octets 0x20 and 0xAC differ, so a swapped byte order shows.
    static int16_t make(int32_t i) { return static_cast<int16_t>(0x20AC + i); }
    static void writeRef(cOrbStream& s, int16_t e) { s.writeWchar(e); }
    static int16_t readRef(cOrbStream& s) { return s.readWchar(); }
};
template <>
struct Sample<c_LongSeq> : ValueSample<int32_t> {
    static constexpr std::string_view kPrefix = "LongSeq";
    // 65537 steps both 16-bit halves. Sample 1099, the last in the longest wire test, is
    // -72125163, well inside the range.
    static int32_t make(int32_t i) { return -100000 - 65537 * i; }
    static void writeRef(cOrbStream& s, int32_t e) { s.writeLong(e); }
    static int32_t readRef(cOrbStream& s) { return s.readLong(); }
};
template <>
struct Sample<c_SingleSeq> : ValueSample<float> {
    static constexpr std::string_view kPrefix = "SingleSeq";
    // Large samples round (sample 17 becomes 17000002), but both sides of a comparison come from
    // the same expression, so exact equality holds.
    static float make(int32_t i) { return 1.5f + static_cast<float>(i) * 1e6f; }
    static void writeRef(cOrbStream& s, float e) { s.writeFloat(e); }
    static float readRef(cOrbStream& s) { return s.readFloat(); }
};
template <>
struct Sample<c_DoubleSeq> : ValueSample<double> {
    static constexpr std::string_view kPrefix = "DoubleSeq";
    // Sample 1 is 9999999997.75, exact in a double but not in a float.
    static double make(int32_t i) { return -2.25 + i * 1e10; }
    static void writeRef(cOrbStream& s, double e) { s.writeDouble(e); }
    static double readRef(cOrbStream& s) { return s.readDouble(); }
};
template <>
struct Sample<c_VariantSeq> {
    static constexpr std::string_view kPrefix = "VariantSeq";
    static constexpr bool kShared = false;
    // Needs more than 32 bits, so a value cut to a long would not compare equal.
    static platform::Variant make(int32_t i) { return int64_t{-(int64_t{1} << 40) - i}; }
    static bool same(const platform::Variant& a, const platform::Variant& b) {
        // Settled before any conversion, so an empty slot cannot pass for a stored number.
        if (a.isEmpty() || b.isEmpty()) return a.isEmpty() == b.isEmpty();
        // The type counts too: a 32-bit 5 does not match a 64-bit 5.
        return a.type() == b.type() && a.toInt64() == b.toInt64();
    }
    static bool sameValue(const platform::Variant& a, const platform::Variant& b) { return same(a, b); }
    static void writeRef(cOrbStream& s, const platform::Variant& e) { s.writeLonglong(e); }
    static platform::Variant readRef(cOrbStream& s) { return s.readLonglong(); }
};
template <>
struct Sample<c_LongdoubleSeq> : SharedSample<cOrblongdouble, Sample<c_LongdoubleSeq>> {
    static constexpr std::string_view kPrefix = "LongdoubleSeq";
    static std::shared_ptr<cOrblongdouble> fresh(int32_t i) {
        std::array<uint8_t, cOrblongdouble::kSize> bytes{};
        // Neighbouring octets differ, so a reordering shows. Sample 1 starts 0x10, 0x11; sample 16
        // repeats the octets of sample 0 but is another object.
        for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<uint8_t>(i * 16 + static_cast<int32_t>(k));
        auto v = std::make_shared<cOrblongdouble>();
        v->setBytes(bytes);
        return v;
    }
    // An element read from a stream is a new object, so identity would fail here.
    static bool sameValue(const std::shared_ptr<cOrblongdouble>& a, const std::shared_ptr<cOrblongdouble>& b) {
        // Null matches only null, and getBytes is not reached through a null pointer.
        if (!a || !b) return a == b;
        std::array<uint8_t, cOrblongdouble::kSize> x{}, y{};
        a->getBytes(x);
        b->getBytes(y);
        return x == y;
    }
    static void writeRef(cOrbStream& s, const std::shared_ptr<cOrblongdouble>& e) { s.writeLongdouble(e); }
    static std::shared_ptr<cOrblongdouble> readRef(cOrbStream& s) { return s.readLongdouble(); }
};
template <>
struct Sample<cCBStructMemberSeq> : RecordSample<cCBStructMember, Sample<cCBStructMemberSeq>> {
    static constexpr std::string_view kPrefix = "CBStructMemberSeq";
};
template <>
struct Sample<cCBUnionMemberSeq> : RecordSample<cCBUnionMember, Sample<cCBUnionMemberSeq>> {
    static constexpr std::string_view kPrefix = "CBUnionMemberSeq";
};
template <>
struct Sample<cCBValueMemberSeq> : RecordSample<cCBValueMember, Sample<cCBValueMemberSeq>> {
    static constexpr std::string_view kPrefix = "CBValueMemberSeq";
};
// Only empty slots here (its elements are tested with Anys of their own).
template <>
struct Sample<c_AnySeq> {
    static constexpr std::string_view kPrefix = "AnySeq";
    // Set directly because there is no SharedSample base, and so no make: enough for the shape
    // suite, not for the element suite.
    static constexpr bool kShared = true;
};
template <>
struct Sample<cCBWStringValueSeq> : SharedSample<cCBWStringValue, Sample<cCBWStringValueSeq>> {
    static constexpr std::string_view kPrefix = "CBWStringValueSeq";
    static std::shared_ptr<cCBWStringValue> fresh(int32_t i) {
        auto v = std::make_shared<cCBWStringValue>();
        v->Value("w" + std::to_string(i));
        return v;
    }
};

// Test names from the label prefixes.
struct SampleNames {
    // The type index is ignored, since the prefixes are distinct; a test is then listed as
    // SequenceShapeTest/StringSeq, for example.
    template <class Seq>
    static std::string GetName(int) {
        return std::string(Sample<Seq>::kPrefix);
    }
};

}  // namespace zembra::testing
