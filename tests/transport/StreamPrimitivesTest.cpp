// The CDR primitive and string types: one table of wire forms drives writers and readers, then
// the failures, the long long halves and the text forms.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "orb/platform/OrbError.h"
#include "orb/platform/Variant.h"
#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/FakeOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;
using platform::ErrorRecord;
using platform::Variant;

namespace {

// GIOP 1.0 and 1.1 share the old wide-character forms and 1.2 has its own, so most wide-character
// rows below state a version that matters to their octets.
constexpr int16_t v10 = cOrbStream::kGIOP_1_0;
constexpr int16_t v11 = cOrbStream::kGIOP_1_1;
constexpr int16_t v12 = cOrbStream::kGIOP_1_2;
// The names stand for the byte-order flag itself: the same bool goes to writeEncapOpen and,
// through framed(), becomes the octet 0 or 1 on the wire.
constexpr bool BE = false;
constexpr bool LE = true;

// How one value is written and how reading it back is checked.
struct Codec {
    // Both closures own copies of the expected value, because the static table of cases outlives
    // the arguments of the functions that build them.
    std::function<void(cOrbStream&)> write;
    std::function<void(cOrbStream&)> readAndCheck;
};

// T is deduced from writer, reader and value together, so the three must agree exactly. That is
// why rows spell out int16_t{1}, and why an unsigned 16-bit value is given as its signed twin:
// 0xABCD is 43981, and 43981 - 65536 = -21555.
template <class T>
Codec prim(void (cOrbStream::*writer)(T), T (cOrbStream::*reader)(), T value) {
    return {[=](cOrbStream& s) { (s.*writer)(value); }, [=](cOrbStream& s) { EXPECT_EQ((s.*reader)(), value); }};
}
// Not a template: the int64_t or uint64_t of a row converts to Variant here, and the comparison is
// made between Variants.
Codec longlong(void (cOrbStream::*writer)(const Variant&), Variant (cOrbStream::*reader)(), Variant value) {
    return {[=](cOrbStream& s) { (s.*writer)(value); }, [=](cOrbStream& s) { EXPECT_EQ((s.*reader)(), value); }};
}
Codec text(std::string value) {
    return {[=](cOrbStream& s) { s.writeString(value); }, [=](cOrbStream& s) { EXPECT_EQ(s.readString(), value); }};
}
// Takes UTF-8 as well, though the wire has 16-bit units. The writer also returns a value, which
// must be empty for these texts.
Codec wtext(std::string value) {
    return {[=](cOrbStream& s) { EXPECT_TRUE(s.writeWString(value).isEmpty()); },
            [=](cOrbStream& s) { EXPECT_EQ(s.readWString(), value); }};
}
// `held` is in the holder's own order, which equals the little-endian wire form. The big-endian
// row therefore expects the sixteen octets reversed.
Codec longdouble(Octets held) {
    return {[=](cOrbStream& s) {
                auto v = std::make_shared<cOrblongdouble>();
                v->setBytes(held);
                s.writeLongdouble(v);
            },
            [=](cOrbStream& s) {
                // The array must have its 16 elements before the call, since getBytes fills it and
                // does not grow it.
                Octets got(16);
                s.readLongdouble()->getBytes(got);
                EXPECT_EQ(got, held);
            }};
}
// The element count travels as an argument apart from the data, and the reader hands it back as
// its result while filling the vector.
Codec octetSeq(Octets value) {
    return {[=](cOrbStream& s) { s.writeSeqOctet(value, static_cast<int32_t>(value.size())); },
            [=](cOrbStream& s) {
                std::vector<uint8_t> got;
                EXPECT_EQ(s.readSeqOctet(got), static_cast<int32_t>(value.size()));
                EXPECT_EQ(got, value);
            }};
}

// A long inside a little-endian encapsulation of its own.
Codec encapsulatedLong(int32_t value) {
    // The inner order is given here and not taken from the stream around it. In omni_encapsulation
    // the length 8 counts the byte-order octet, three padding octets and the four of the long: 1 +
    // 3 + 4.
    return {[=](cOrbStream& s) {
                s.writeEncapOpen(true);
                s.writeLong(value);
                s.writeEncapClose();
            },
            [=](cOrbStream& s) {
                // The length has to be read first, while the outer byte order is still in force.
                // Opening then takes the inner byte-order octet, and the long is read by that.
                s.readEncapOpen(s.readUlong());
                EXPECT_TRUE(s.littleEndian());
                EXPECT_EQ(s.readLong(), value);
                s.readEncapClose();
            }};
}

// ReadOnly marks forms that the readers accept but the writers do not produce: the rows that have
// it carry a byte-order mark in front of the text.
enum Use { WriteAndRead, ReadOnly };

// A value inside an encapsulation of the given byte order: `octets` are what follows the
// encapsulation's byte-order octet, so alignment counts from that octet. (omniORB's fixtures
// below were taken after a leading octet 1, which is exactly a little-endian byte-order octet.)
struct WireCase {
    const char* name;
    int16_t giop;
    // Order of the encapsulation around the value. The length in front of that encapsulation stays
    // big-endian in either case.
    bool little;
    Codec codec;
    Octets octets;
    Use use = WriteAndRead;
    // Handed to the ORB by orbFor(). It makes a GIOP 1.2 wstring use the older form, with count +
    // 1 and a final 16-bit 0.
    bool visi = false;
    // Narrow code set given to the stream. With 0, narrow text goes out as ISO 8859-1.
    int32_t tcsc = 0;
};

// Each call makes a new ORB, so a row that sets the flag cannot affect another one.
std::shared_ptr<FakeOrb> orbFor(const WireCase& c) {
    auto orb = makeFakeOrb();
    orb->visiWorkaround = c.visi;
    return orb;
}

// Builds the complete stream image around a row's octets. The length counts the byte-order octet
// too, hence the + 1: short_BE has 3 octets, so the image is 0 0 0 4, then 0 for big-endian, then
// 0 FF FE.
Octets framed(const WireCase& c) {
    return cat({bigEndianLong(static_cast<uint32_t>(c.octets.size() + 1)), {uint8_t{c.little}}, c.octets});
}

// Two fixtures over one table, because the reading tests take every row and the writing tests just
// a part of them.
class WireWrite : public ::testing::TestWithParam<WireCase> {};
class WireRead : public ::testing::TestWithParam<WireCase> {};

TEST_P(WireWrite, WriterProducesTheOctets) {
    const auto& c = GetParam();
    auto s = newStream(c.giop, 1024, orbFor(c), c.tcsc);
    // No size is passed when opening, so the length in front can be right only after the close.
    // The comparison must come after it.
    s->writeEncapOpen(c.little);
    c.codec.write(*s);
    s->writeEncapClose();
    EXPECT_EQ(contents(*s), framed(c));
}

TEST_P(WireRead, ReaderTakesTheOctets) {
    const auto& c = GetParam();
    // The stream starts outside the encapsulation, so readUlong takes the big-endian length, and
    // opening takes the byte-order octet. The value then starts at the point where the row's
    // octets begin.
    auto s = loaded(framed(c), c.giop, orbFor(c), c.tcsc);
    s->readEncapOpen(s->readUlong());
    c.codec.readAndCheck(*s);
    // Catches a reader that returns the right value but leaves octets behind, for instance the
    // 16-bit 0 after an old-form wstring.
    EXPECT_EQ(s->Available(), 0) << "the value must end where the encapsulation ends";
    s->readEncapClose();
}

// Sixteen different octets, so that a swap of two of them, or a shift, shows in the comparison.
const Octets kLongDoubleHeld = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10};
// Must stay below kLongDoubleHeld: namespace variables in one file that need dynamic
// initialisation are built in order of definition, and this one reads the other.
const Octets kLongDoubleReversed(kLongDoubleHeld.rbegin(), kLongDoubleHeld.rend());

// The table is built once, on the first call, and both suites draw on it. Row names become test
// names, so each has to be unique.
const std::vector<WireCase>& wireCases() {
    // Padding looks one octet short because the byte-order octet already holds offset 0. A short
    // moves to offset 2 and so shows one padding octet, a long moves to 4 and shows three, and a
    // long long, double or long double moves to 8 and shows seven. Octets, chars and the GIOP 1.2
    // wchar need none.
    static const std::vector<WireCase> cases = {
        WireCase{"boolean_true_BE", v12, BE, prim(&cOrbStream::writeBoolean, &cOrbStream::readBoolean, true), {1}},
        WireCase{"boolean_false_LE", v12, LE, prim(&cOrbStream::writeBoolean, &cOrbStream::readBoolean, false), {0}},
        WireCase{"octet_LE", v12, LE, prim(&cOrbStream::writeOctet, &cOrbStream::readOctet, uint8_t{0xFE}), {0xFE}},
        WireCase{"char_BE", v10, BE, prim(&cOrbStream::writeChar, &cOrbStream::readChar, uint8_t{0xE9}), {0xE9}},
        WireCase{"short_BE", v12, BE, prim(&cOrbStream::writeShort, &cOrbStream::readShort, int16_t{-2}),
                 {0, 0xFF, 0xFE}},
        WireCase{"short_LE", v12, LE, prim(&cOrbStream::writeShort, &cOrbStream::readShort, int16_t{1}), {0, 1, 0}},
        WireCase{"ushort_BE", v11, BE, prim(&cOrbStream::writeUshort, &cOrbStream::readUshort, int16_t{-21555}),
                 {0, 0xAB, 0xCD}},
        WireCase{"long_BE", v12, BE, prim(&cOrbStream::writeLong, &cOrbStream::readLong, int32_t{-123456789}),
                 {0, 0, 0, 0xF8, 0xA4, 0x32, 0xEB}},
        WireCase{"ulong_BE", v12, BE,
                 prim(&cOrbStream::writeUlong, &cOrbStream::readUlong, static_cast<int32_t>(0xDEADBEEF)),
                 {0, 0, 0, 0xDE, 0xAD, 0xBE, 0xEF}},
        WireCase{"longlong_m2_BE", v12, BE,
                 longlong(&cOrbStream::writeLonglong, &cOrbStream::readLonglong, int64_t{-2}),
                 {0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
        WireCase{"ulonglong_2to32_BE", v12, BE,
                 longlong(&cOrbStream::writeUlonglong, &cOrbStream::readUlonglong, uint64_t{4294967296}),
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        WireCase{"ulonglong_2to32_LE", v12, LE,
                 longlong(&cOrbStream::writeUlonglong, &cOrbStream::readUlonglong, uint64_t{4294967296}),
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        WireCase{"float_BE", v12, BE, prim(&cOrbStream::writeFloat, &cOrbStream::readFloat, 1.5f),
                 {0, 0, 0, 0x3F, 0xC0, 0, 0}},
        WireCase{"double_BE", v12, BE, prim(&cOrbStream::writeDouble, &cOrbStream::readDouble, 1.0),
                 {0, 0, 0, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        WireCase{"longdouble_BE", v12, BE, longdouble(kLongDoubleHeld),
                 cat({Octets(7, 0), kLongDoubleReversed})},
        WireCase{"longdouble_LE", v12, LE, longdouble(kLongDoubleHeld), cat({Octets(7, 0), kLongDoubleHeld})},
        WireCase{"octetseq_BE", v12, BE, octetSeq({7, 8, 9}), {0, 0, 0, 0, 0, 0, 3, 7, 8, 9}},

        // wchar: a short under GIOP 1.0 and 1.1, a length octet and big-endian octets under 1.2.
        WireCase{"wchar_10_BE", v10, BE, prim(&cOrbStream::writeWchar, &cOrbStream::readWchar, int16_t{0xE9}),
                 {0, 0, 0xE9}},
        WireCase{"wchar_11_LE", v11, LE, prim(&cOrbStream::writeWchar, &cOrbStream::readWchar, int16_t{0xE9}),
                 {0, 0xE9, 0}},
        WireCase{"wchar_12_BE", v12, BE, prim(&cOrbStream::writeWchar, &cOrbStream::readWchar, int16_t{0xE9}),
                 {2, 0, 0xE9}},
        WireCase{"wchar_12_LE", v12, LE, prim(&cOrbStream::writeWchar, &cOrbStream::readWchar, int16_t{0xE9}),
                 {2, 0, 0xE9}},
        // Two octets are never a mark: FE FF alone is U+FEFF.
        WireCase{"wchar_12_FEFF", v12, BE,
                 prim(&cOrbStream::writeWchar, &cOrbStream::readWchar, static_cast<int16_t>(0xFEFF)),
                 {2, 0xFE, 0xFF}},
        WireCase{"wchar_12_marked_LE", v12, BE, prim(&cOrbStream::writeWchar, &cOrbStream::readWchar, int16_t{0xE9}),
                 {4, 0xFF, 0xFE, 0xE9, 0}, ReadOnly},
        WireCase{"wchar_12_marked_BE", v12, LE, prim(&cOrbStream::writeWchar, &cOrbStream::readWchar, int16_t{0xE9}),
                 {4, 0xFE, 0xFF, 0, 0xE9}, ReadOnly},

        // string: the count takes the stream order, the text is ISO 8859-1 (or UTF-8 with TCS_C UTF-8).
        WireCase{"string_empty_BE", v12, BE, text(""), {0, 0, 0, 0, 0, 0, 1, 0}},
        WireCase{"string_latin1_BE", v12, BE, text("Hi\u00e9"), {0, 0, 0, 0, 0, 0, 4, 'H', 'i', 0xE9, 0}},
        WireCase{"string_utf8_BE", v12, BE, text("Hi\u00e9"), {0, 0, 0, 0, 0, 0, 5, 'H', 'i', 0xC3, 0xA9, 0},
                 WriteAndRead, false, cOrbStream::kTcsUtf8},

        // wstring: count + 1 and a 16-bit 0 under GIOP 1.0/1.1 (and with VisiWorkaround), octet
        // count under 1.2; the units are big-endian whatever the stream order.
        WireCase{"wstring_12_BE", v12, BE, wtext("AB"), {0, 0, 0, 0, 0, 0, 4, 0, 'A', 0, 'B'}},
        WireCase{"wstring_12_LE", v12, LE, wtext("AB"), {0, 0, 0, 4, 0, 0, 0, 0, 'A', 0, 'B'}},
        WireCase{"wstring_12_empty", v12, BE, wtext(""), {0, 0, 0, 0, 0, 0, 0}},
        WireCase{"wstring_12_visi", v12, BE, wtext("AB"), {0, 0, 0, 0, 0, 0, 3, 0, 'A', 0, 'B', 0, 0}, WriteAndRead,
                 true},
        WireCase{"wstring_11_BE", v11, BE, wtext("AB"), {0, 0, 0, 0, 0, 0, 3, 0, 'A', 0, 'B', 0, 0}},
        WireCase{"wstring_10_LE", v10, LE, wtext("AB"), {0, 0, 0, 3, 0, 0, 0, 0, 'A', 0, 'B', 0, 0}},
        WireCase{"wstring_11_empty", v11, BE, wtext(""), {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        WireCase{"wstring_12_pair", v12, BE, wtext("\U0001F600"), {0, 0, 0, 0, 0, 0, 4, 0xD8, 0x3D, 0xDE, 0x00}},
        // An unpaired surrogate survives the way through UTF-8.
        WireCase{"wstring_12_lone", v12, BE, wtext("\xED\xA0\x80"), {0, 0, 0, 0, 0, 0, 2, 0xD8, 0x00}},
        WireCase{"wstring_12_marked_on_BE", v12, BE, wtext("AB"), {0, 0, 0, 0, 0, 0, 6, 0xFF, 0xFE, 'A', 0, 'B', 0},
                 ReadOnly},
        WireCase{"wstring_11_marked", v11, BE, wtext("AB"), {0, 0, 0, 0, 0, 0, 4, 0xFE, 0xFF, 0, 'A', 0, 'B', 0, 0},
                 ReadOnly},

        // Octets printed by omniORB 4.2's cdrMemoryStream (GIOP 1.2, little-endian) for the same
        // values after a leading octet 1.
        WireCase{"omni_ushort", v12, LE, prim(&cOrbStream::writeUshort, &cOrbStream::readUshort, int16_t{-21555}),
                 {0x00, 0xCD, 0xAB}},
        WireCase{"omni_long", v12, LE, prim(&cOrbStream::writeLong, &cOrbStream::readLong, int32_t{-123456789}),
                 {0x00, 0x00, 0x00, 0xEB, 0x32, 0xA4, 0xF8}},
        WireCase{"omni_ulong", v12, LE,
                 prim(&cOrbStream::writeUlong, &cOrbStream::readUlong, static_cast<int32_t>(0xDEADBEEF)),
                 {0x00, 0x00, 0x00, 0xEF, 0xBE, 0xAD, 0xDE}},
        WireCase{"omni_longlong", v12, LE,
                 longlong(&cOrbStream::writeLonglong, &cOrbStream::readLonglong, int64_t{-2}),
                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        WireCase{"omni_ulonglong", v12, LE,
                 longlong(&cOrbStream::writeUlonglong, &cOrbStream::readUlonglong, uint64_t{0x0123456789ABCDEF}),
                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01}},
        WireCase{"omni_float", v12, LE, prim(&cOrbStream::writeFloat, &cOrbStream::readFloat, 1.5f),
                 {0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F}},
        WireCase{"omni_double", v12, LE, prim(&cOrbStream::writeDouble, &cOrbStream::readDouble, -0.1),
                 {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF}},
        WireCase{"omni_wchar", v12, LE,
                 prim(&cOrbStream::writeWchar, &cOrbStream::readWchar, static_cast<int16_t>(0x20AC)),
                 {0x02, 0x20, 0xAC}},
        WireCase{"omni_string", v12, LE, text("Hi\u00e9"), {0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x48, 0x69, 0xE9, 0x00}},
        WireCase{"omni_string_empty", v12, LE, text(""), {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}},
        WireCase{"omni_wstring", v12, LE, wtext("AB"),
                 {0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}, ReadOnly},
        WireCase{"omni_wstring_euro", v12, LE, wtext("\u00e9\u20ac"),
                 {0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xE9, 0x00, 0xAC, 0x20}, ReadOnly},
        WireCase{"omni_encapsulation", v12, LE, encapsulatedLong(7),
                 {0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}},
        WireCase{"omni_wstring_empty", v12, LE, wtext(""), {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}};
    return cases;
}

// Leaves out the ReadOnly rows, whose marked octets would not match what the writers put out for
// the same text.
std::vector<WireCase> writtenCases() {
    std::vector<WireCase> out;
    for (const auto& c : wireCases())
        if (c.use == WriteAndRead) out.push_back(c);
    return out;
}

// Googletest accepts only letters, digits and underscores in such a name, which limits what a new
// row may be called.
std::string wireName(const ::testing::TestParamInfo<WireCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, WireRead, ::testing::ValuesIn(wireCases()), wireName);
INSTANTIATE_TEST_SUITE_P(Cases, WireWrite, ::testing::ValuesIn(writtenCases()), wireName);

// --- Failures of the primitives ---

TEST(Primitives, BooleanWritesOneAndRefusesOtherOctets) {
    // Written first without any encapsulation: a boolean is one octet, so two of them stand side
    // by side with no padding.
    auto s = newStream();
    s->writeBoolean(true);
    s->writeBoolean(false);
    EXPECT_EQ(contents(*s), (Octets{1, 0}));
    // The leading 0 is taken by readOctet, which puts the bad octet at index 1. The message gives
    // position 2, one past it.
    auto r = loaded({0, 2});
    r->readOctet();
    EXPECT_EQ(*raisedBy([&] { r->readBoolean(); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected value: 2, bufPos= 2", "readBoolean"));
}

// Every member on a stream without a buffer: which label the subscript error carries.
struct LabelCase {
    const char* name;
    std::function<void(cOrbStream&)> call;
    int32_t number;
    // Not always the called member's own name: readUlonglong reports readLong, and readString
    // reports "readString:readLong", with the inner step after the colon.
    const char* source;
};

class Labels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(Labels, FailureCarriesTheMembersLabel) {
    const auto& c = GetParam();
    // Built without newStream, so it has no buffer and any access fails. The two wchar rows expect
    // the labels of short, which is the form used before GIOP 1.2.
    cOrbStream s;
    auto e = raisedBy([&] { c.call(s); });
    // An assertion and not an expectation, because the lines below dereference the result and
    // there is none when nothing was raised.
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, c.number);
    EXPECT_EQ(e->Source, c.source);
}

// Error 9 with 0x80040000 added, the form a subscript error takes once a member has put its label
// on it. Unlabelled errors keep the plain 9 and an empty source.
constexpr int32_t k9 = static_cast<int32_t>(0x80040009);

INSTANTIATE_TEST_SUITE_P(
    Cases, Labels,
    ::testing::Values(
        LabelCase{"readBoolean", [](cOrbStream& s) { s.readBoolean(); }, k9, "readBoolean"},
        LabelCase{"readChar", [](cOrbStream& s) { s.readChar(); }, k9, "readChar"},
        LabelCase{"readUshort", [](cOrbStream& s) { s.readUshort(); }, k9, "readShort"},
        LabelCase{"readUlong", [](cOrbStream& s) { s.readUlong(); }, k9, "readLong"},
        LabelCase{"readLonglong", [](cOrbStream& s) { s.readLonglong(); }, k9, "readLong"},
        LabelCase{"readUlonglong", [](cOrbStream& s) { s.readUlonglong(); }, k9, "readLong"},
        LabelCase{"readFloat", [](cOrbStream& s) { s.readFloat(); }, k9, "readFloat"},
        LabelCase{"readDouble", [](cOrbStream& s) { s.readDouble(); }, k9, "readDouble"},
        LabelCase{"readLongdouble", [](cOrbStream& s) { s.readLongdouble(); }, k9, "readLongdouble"},
        LabelCase{"readWchar_11", [](cOrbStream& s) { s.readWchar(); }, k9, "readShort"},
        LabelCase{"readString", [](cOrbStream& s) { s.readString(); }, k9, "readString:readLong"},
        LabelCase{"readWString", [](cOrbStream& s) { s.readWString(); }, k9, "readWString:readLong"},
        LabelCase{"writeBoolean", [](cOrbStream& s) { s.writeBoolean(true); }, k9, "writeBoolean"},
        LabelCase{"writeChar", [](cOrbStream& s) { s.writeChar(1); }, k9, "writeChar"},
        LabelCase{"writeUshort", [](cOrbStream& s) { s.writeUshort(1); }, k9, "writeShort"},
        LabelCase{"writeUlong", [](cOrbStream& s) { s.writeUlong(1); }, k9, "writeLong"},
        LabelCase{"writeFloat", [](cOrbStream& s) { s.writeFloat(1); }, k9, "writeFloat"},
        LabelCase{"writeDouble", [](cOrbStream& s) { s.writeDouble(1); }, k9, "writeDouble"},
        LabelCase{"writeLongdouble", [](cOrbStream& s) { s.writeLongdouble(std::make_shared<cOrblongdouble>()); }, k9,
                  "writeLongdouble"},
        LabelCase{"writeLongdouble_null", [](cOrbStream& s) { s.writeLongdouble(nullptr); },
                  static_cast<int32_t>(0x8004005B), "writeLongdouble"},
        LabelCase{"writeWchar_11", [](cOrbStream& s) { s.writeWchar(1); }, k9, "writeShort"},
        LabelCase{"writeString", [](cOrbStream& s) { s.writeString("x"); }, k9, "writeString:writeLong"},
        LabelCase{"writeWString", [](cOrbStream& s) { s.writeWString("x"); }, k9, "writeWString:writeLong"},
        LabelCase{"readChars", [](cOrbStream& s) {
                      // The array has room for the one octet asked for, so its size gives no cause
                      // for the failure.
                      std::vector<uint8_t> a(1);
                      s.readChars(a, 1);
                  },
                  static_cast<int32_t>(0x80040208), "readChars"},
        LabelCase{"writeChars", [](cOrbStream& s) { s.writeChars(Octets{1}, 1); }, k9, "writeChars"},
        // The long long writers make their room unlabelled.
        LabelCase{"writeLonglong", [](cOrbStream& s) { s.writeLonglong(int64_t{1}); }, 9, ""}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

TEST(Primitives, GIOP12WcharFailsBare) {
    // A stream made for GIOP 1.2 is needed here, since the stream of the Labels cases takes the
    // older wchar form. Destroying it brings about the same subscript failure, but with no label.
    auto s = newStream(v12);
    s->destroy();
    EXPECT_EQ(*raisedBy([&] { s->readWchar(); }), (ErrorRecord{9, "", "Subscript out of range"}));
    EXPECT_EQ(raisedBy([&] { s->writeWchar(1); })->Number, 9);
    // A length below 2 holds no UTF-16 unit.
    EXPECT_EQ(*raisedBy([&] { loaded({1, 0x41}, v12)->readWchar(); }),
              systemError(SysEx::MARSHAL, 1, "Unexpected wchar length: 1", ""));
    EXPECT_EQ(raisedBy([&] { loaded({0, 0x41}, v12)->readWchar(); })->Description,
              systemError(SysEx::MARSHAL, 1, "Unexpected wchar length: 0", "").Description);
}

TEST(Primitives, GIOP12WcharPassesTheSecondHalfOfAPair) {
    // The length octet 4 covers both halves of the pair, D83D and DE00, and 0x77 is the first
    // octet after the value.
    auto s = loaded({4, 0xD8, 0x3D, 0xDE, 0x00, 0x77}, v12);
    EXPECT_EQ(static_cast<uint16_t>(s->readWchar()), 0xD83D);
    // Just the first unit is returned, yet the whole value is passed: 1 length octet + 4 = 5. The
    // next read would start at 0x77.
    EXPECT_EQ(s->getPos(), 5);
    // The length octet may claim more than the buffer holds: refused, not read beyond.
    auto t = newStream(v12, 4);
    // The length claims 200 octets while only three follow in this buffer of four.
    Octets data = {200, 0, 0x41, 0};
    t->writeOctets(data, 4);
    // Reading and writing share one position, so it must go back to 0 after the write.
    t->setPos(0);
    EXPECT_EQ(raisedBy([&] { t->readWchar(); })->Number, 9);
}

// --- long long ---

TEST(LongLong, HalvesAsSignedAndUnsigned) {
    // The same eight octets are read twice: as signed they are -1, as unsigned 2^64 - 1.
    auto s = loaded(Octets(8, 0xFF));
    EXPECT_EQ(s->readLonglong(), Variant(int64_t{-1}));
    s->setPos(0);
    EXPECT_EQ(s->readUlonglong(), Variant(uint64_t{18446744073709551615u}));
    // The unsigned result comes as a Decimal, which can hold values above the signed 64-bit range.
    EXPECT_EQ(s->readUlonglong().type(), platform::VarType::Decimal);
}

// A case for the split of a 64-bit value into two 32-bit halves.
struct HalvesCase {
    const char* name;
    bool signedWriter;
    // May be an integer, a double or numeric text. Text carries the values that no 64-bit integer
    // type can hold, such as 2^64.
    Variant value;
    Octets octets;  // big-endian; empty when the value overflows
};

class Halves : public ::testing::TestWithParam<HalvesCase> {};

TEST_P(Halves, SplitWithDecimalArithmetic) {
    const auto& c = GetParam();
    auto s = newStream();
    // Kept as a callable because it is either run inside raisedBy or called directly, depending on
    // the case.
    auto write = [&] { c.signedWriter ? s->writeLonglong(c.value) : s->writeUlonglong(c.value); };
    // An empty list stands for the expected overflow, which carries the plain number 6 and no
    // label.
    if (c.octets.empty()) {
        EXPECT_EQ(*raisedBy(write), (ErrorRecord{6, "", "Overflow"}));
        return;
    }
    write();
    EXPECT_EQ(contents(*s), c.octets);
}

// Shared by two rows: INT64_MIN gives the same octets through the signed and the unsigned writer.
const Octets kTopBit = {0x80, 0, 0, 0, 0, 0, 0, 0};

// The unsigned writer accepts more than 64 bits' worth of values and keeps them modulo 2^64. The
// top is 2^64 + 2^63 - 1 = 27670116110564327423; less 2^64 that is 2^63 - 1, hence 7F and seven
// FF. The bottom is -2^63. One step beyond either end overflows. The double 4294967297 is 2^32 +
// 1, so each half is 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, Halves,
    ::testing::Values(
        HalvesCase{"minus_one", true, int64_t{-1}, Octets(8, 0xFF)},
        HalvesCase{"int64_min", true, INT64_MIN, kTopBit},
        HalvesCase{"small_long_variant", true, int32_t{5}, {0, 0, 0, 0, 0, 0, 0, 5}},
        HalvesCase{"double_variant", false, 4294967297.0, {0, 0, 0, 1, 0, 0, 0, 1}},
        HalvesCase{"unsigned_max", false, uint64_t{18446744073709551615u}, Octets(8, 0xFF)},
        HalvesCase{"unsigned_2to64_wraps", false, "18446744073709551616", Octets(8, 0)},
        HalvesCase{"unsigned_largest_accepted", false, "27670116110564327423", {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        HalvesCase{"unsigned_one_beyond", false, "27670116110564327424", {}},
        HalvesCase{"unsigned_negative_accepted", false, INT64_MIN, kTopBit},
        HalvesCase{"unsigned_below_int64", false, "-9223372036854775809", {}},
        HalvesCase{"signed_minus_2to64_wraps", true, "-18446744073709551616", Octets(8, 0)}),
    [](const ::testing::TestParamInfo<HalvesCase>& info) { return std::string(info.param.name); });

TEST(LongLong, NonNumericVariantIsATypeMismatch) {
    auto s = newStream();
    // Text as such is allowed, as the numeric strings among the Halves cases show; it is text that
    // is not a number that raises 13.
    EXPECT_EQ(raisedBy([&] { s->writeLonglong(Variant("abc")); })->Number, 13);
}

// --- string ---

TEST(Strings, ReadStringChecksCountDataAndBound) {
    // Loads a new stream for every call, so no position carries over. The result is dereferenced
    // at once, so the data passed in must make the read fail.
    auto fails = [](const Octets& data, int32_t maxLen) {
        return *raisedBy([&] { loaded(data)->readString(maxLen); });
    };
    // The count includes the final 0, so even an empty string has a count of 1 and 0 is illegal.
    EXPECT_EQ(fails({0, 0, 0, 0}, 0), systemError(SysEx::MARSHAL, 0, "Illegal string length: 0", "readString"));
    // The count is taken as signed: 0x80000000 becomes -2147483648 and is refused as a length, not
    // treated as a huge size.
    EXPECT_EQ(fails({0x80, 0, 0, 0}, 0),
              systemError(SysEx::MARSHAL, 0, "Illegal string length: -2147483648", "readString"));
    // A count of 6 means 5 characters and the final 0, but only 5 octets follow. The text length
    // must be below what is left, and 5 is not below 5.
    EXPECT_EQ(fails({0, 0, 0, 6, 'a', 'b', 'c', 'd', 0}, 0),
              systemError(SysEx::MARSHAL, 0, "Illegal string length: 5 >= 5", "readString"));
    // A count of 5 gives 4 characters, one above the bound of 3. A bound of 0, as in the calls
    // above, sets no limit.
    EXPECT_EQ(fails({0, 0, 0, 5, 'a', 'b', 'c', 'd', 0}, 3),
              systemError(SysEx::MARSHAL, 0, "Out of bounds: 4 > 3", "readString"));
    // A text exactly as long as the bound passes.
    EXPECT_EQ(loaded({0, 0, 0, 5, 'a', 'b', 'c', 'd', 0})->readString(4), "abcd");
}

TEST(Strings, ReadStringTakesTheBodyAsItStands) {
    // The first string ends at offset 5, and the three 0xEE octets are padding up to the next
    // count at offset 8. Their value plays no part. The second string has 'X' where its final 0
    // would be.
    auto s = loaded({0, 0, 0, 1, 0, 0xEE, 0xEE, 0xEE, 0, 0, 0, 4, 'a', 0, 'b', 'X'});
    EXPECT_EQ(s->readString(), "");
    // Padding is not taken with the string before it; the next read skips it when it aligns.
    EXPECT_EQ(s->getPos(), 5);
    // A 0 inside stays a character; the last octet is passed over unchecked.
    EXPECT_EQ(s->readString(), std::string("a\0b", 3));
    // Aligned start 8, plus 4 for the count, plus 4 for the body with its last octet: 16.
    EXPECT_EQ(s->getPos(), 16);
}

TEST(Strings, NarrowTextIsLatin1UnlessTheCodeSetIsUtf8) {
    auto latin1 = newStream();
    // The emoji takes four octets in UTF-8 and still becomes a single '?', so the count is 3
    // characters + 1 = 4.
    latin1->writeString("\u20ac\U0001F600x");  // outside ISO 8859-1: one '?' per character
    EXPECT_EQ(contents(*latin1), (Octets{0, 0, 0, 4, '?', '?', 'x', 0}));

    // With this code set the one character goes out as three octets, and the count covers octets:
    // 3 + 1 = 4.
    auto utf8 = newStream(v12, 1024, makeFakeOrb(), cOrbStream::kTcsUtf8);
    utf8->writeString("\u20ac");
    EXPECT_EQ(contents(*utf8), (Octets{0, 0, 0, 4, 0xE2, 0x82, 0xAC, 0}));
    // The bound counts characters, not octets.
    auto r = loaded({0, 0, 0, 4, 0xE2, 0x82, 0xAC, 0}, v12, makeFakeOrb(), cOrbStream::kTcsUtf8);
    // A bound of 1 lets this text through although its body has three octets.
    EXPECT_EQ(r->readString(1), "\u20ac");
}

// --- wstring ---

TEST(WStrings, ReadWStringFailures) {
    // The version decides what the count means: octets under GIOP 1.2, units including the final 0
    // under 1.1.
    auto fails = [](const Octets& data, int16_t giop, int32_t maxLen = 0) {
        return *raisedBy([&] { loaded(data, giop)->readWString(maxLen); });
    };
    // An odd number of octets cannot be split into 16-bit units.
    EXPECT_EQ(fails({0, 0, 0, 3, 0, 'A', 0}, v12),
              systemError(SysEx::MARSHAL, 1, "Unexpected wstring value: lNOcts= 3", "readWString"));
    // An old-form count is turned into octets without the final 0, (count - 1) * 2, so a count of
    // 0 gives -2.
    EXPECT_EQ(fails({0, 0, 0, 0}, v11),
              systemError(SysEx::MARSHAL, 1, "Unexpected wstring value: lNOcts= -2", "readWString"));
    // Eight octets are claimed and only four follow the count.
    EXPECT_EQ(fails({0, 0, 0, 8, 0, 'A', 0, 'B'}, v12),
              systemError(SysEx::MARSHAL, 1, "Illegal wstring length: 8 > 4", "readWString"));
    // A count of 2 is one character and the final 0, but the second unit here is 'B'.
    EXPECT_EQ(fails({0, 0, 0, 2, 0, 'A', 0, 'B'}, v11),
              systemError(SysEx::MARSHAL, 0, "Terminating null character missing", "readWString"));
    // Six octets are three units, one above the bound.
    EXPECT_EQ(fails({0, 0, 0, 6, 0, 'A', 0, 'B', 0, 'C'}, v12, 2),
              systemError(SysEx::MARSHAL, 0, "Out of bounds: 3 > 2", "readWString"));
    // The count of 4 includes the final 0, so the bound is checked against 3 characters and the
    // message matches that of the GIOP 1.2 form.
    EXPECT_EQ(fails({0, 0, 0, 4, 0, 'A', 0, 'B', 0, 'C', 0, 0}, v11, 2),
              systemError(SysEx::MARSHAL, 0, "Out of bounds: 3 > 2", "readWString"));
    // An old-form count whose octet size passes 32 bits.
    EXPECT_EQ(fails({0x80, 0, 0, 0}, v11), (ErrorRecord{static_cast<int32_t>(0x80040006), "readWString", "Overflow"}));
    // The mark is not a character of the bound.
    EXPECT_EQ(loaded({0, 0, 0, 6, 0xFF, 0xFE, 'A', 0, 'B', 0}, v12)->readWString(2), "AB");
}

TEST(WStrings, VisiWorkaroundIsReadOnEveryCall) {
    // The test keeps its own pointer to the ORB so that it can change the flag after the stream
    // has been made.
    auto orb = makeFakeOrb();
    auto s = newStream(v12, 1024, orb);
    s->writeWString("A");
    orb->visiWorkaround = true;
    s->writeWString("A");
    // Both counts are 2 but mean different things. The first is two octets, 'A' alone. Two padding
    // octets then lead from offset 6 to 8, where the second count stands for two units, 'A' and
    // the final 0.
    EXPECT_EQ(contents(*s), (Octets{0, 0, 0, 2, 0, 'A', 0, 0, 0, 0, 0, 2, 0, 'A', 0, 0}));
}

// --- long double holder ---

TEST(LongDouble, HolderCopiesSixteenOctetsAndRefusesShortArrays) {
    // A new holder starts as sixteen zero octets, which the first getBytes shows.
    cOrblongdouble ld;
    // Two elements more than needed, filled with 0xEE: a longer array is accepted and its tail
    // stays as it was.
    std::vector<uint8_t> out(18, 0xEE);
    ld.getBytes(out);
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE}));
    std::vector<uint8_t> shortArr(15, 1);
    EXPECT_EQ(raisedBy([&] { ld.setBytes(shortArr); })->Number, 9);
    EXPECT_EQ(raisedBy([&] { ld.getBytes(shortArr); })->Number, 9);
    // The refused calls change nothing: getBytes fails before it copies any part into the short
    // array.
    EXPECT_EQ(shortArr, std::vector<uint8_t>(15, 1));
    // An empty array is refused with the same number as one that is too short.
    std::vector<uint8_t> empty;
    EXPECT_EQ(raisedBy([&] { ld.getBytes(empty); })->Number, 9);
    ld.setBytes(kLongDoubleHeld);
    ld.getBytes(out);
    // `out` still has 18 elements, so only its first 16 are compared with what was set.
    EXPECT_EQ(Octets(out.begin(), out.begin() + 16), kLongDoubleHeld);
    EXPECT_EQ(ld.className(), "cOrblongdouble");
}

}  // namespace
