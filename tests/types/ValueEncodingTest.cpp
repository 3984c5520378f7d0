// Values on the wire through the type system: exact octets of the frames (null, tags, ids and
// their indirections, chunks and end tags), the instance a received state fills, states split
// over chunks, hostile frames, and the value-factory registry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TypeSystem.h"
#include "orb/types/cOrbAbstractBase.h"
#include "orb/types/cOrbValueBase.h"
#include "orb/types/mZembraValues.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TestValue.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

const std::string kPoint = "IDL:Test/Point:1.0";
const std::string kBase = "IDL:Test/Base:1.0";
const std::string kDerived = "IDL:Test/Derived:1.0";

// A value whose state is a long and, where it has one, a nested value before or after it.
class Probe : public TestValue {
public:
    enum class Inner { None, Before, After };
    Probe(std::vector<std::string> ids, bool custom = false, Inner inner = Inner::None)
        : TestValue(std::move(ids), custom), innerAt_(inner) {}

    int32_t n = 0;
    std::shared_ptr<cOrbValueBase> inner;
    int reads = 0;

    std::string_view className() const override { return "Probe"; }
    void initByRead(cOrbStream& in) override {
        ++reads;
        if (innerAt_ == Inner::Before) inner = in.readValue(nullptr);
        n = in.readLong();
        if (innerAt_ == Inner::After) inner = in.readValue(nullptr);
    }
    void writeMe(cOrbStream& out) override {
        if (innerAt_ == Inner::Before) out.writeValue(inner);
        out.writeLong(n);
        if (innerAt_ == Inner::After) out.writeValue(inner);
    }

private:
    Inner innerAt_;
};

std::shared_ptr<Probe> probe(const std::string& id, int32_t n, bool custom = false,
                             Probe::Inner inner = Probe::Inner::None) {
    auto p = std::make_shared<Probe>(std::vector<std::string>{id}, custom, inner);
    p->n = n;
    return p;
}

// The factory of Probes with these ids, form and inner value.
std::shared_ptr<TestValueFactory> probeFactory(std::vector<std::string> ids, bool custom = false,
                                               Probe::Inner inner = Probe::Inner::None) {
    return std::make_shared<TestValueFactory>([=] { return std::make_shared<Probe>(ids, custom, inner); });
}

// Streams bound to a fake ORB whose type system is the real one.
class ValueEncoding : public ::testing::Test {
protected:
    ValueEncoding() {
        auto owned = std::make_unique<TypeSystem>();
        types = owned.get();
        orb->types = std::move(owned);
    }
    std::shared_ptr<cOrbStream> stream() { return newStream(cOrbStream::kGIOP_1_2, 1024, orb); }
    std::shared_ptr<cOrbStream> reading(const Octets& octets) { return loaded(octets, cOrbStream::kGIOP_1_2, orb); }

    std::shared_ptr<FakeOrb> orb = makeFakeOrb();
    TypeSystem* types = nullptr;
};

Octets idOctets(const std::string& id) {
    return cat({bigEndianLong(static_cast<uint32_t>(id.size() + 1)), Octets(id.begin(), id.end()), {0}});
}
Octets padTo4(Octets o) {
    o.resize((o.size() + 3) / 4 * 4, 0);
    return o;
}

// --- Exact octets ---

TEST_F(ValueEncoding, PlainValueAndNullValue) {
    auto s = stream();
    s->writeValue(probe(kPoint, 5));
    s->writeValue(nullptr);
    const Octets want = cat({fromHex("7FFFFF02"), padTo4(idOctets(kPoint)), bigEndianLong(5), bigEndianLong(0)});
    EXPECT_EQ(contents(*s), want);

    auto in = reading(want);
    auto expected = probe(kPoint, 0);
    EXPECT_EQ(in->readValue(expected), expected);
    EXPECT_EQ(expected->n, 5);
    auto untouched = probe(kPoint, 9);
    EXPECT_EQ(in->readValue(untouched), nullptr);
    EXPECT_EQ(untouched->reads, 0);
}

TEST_F(ValueEncoding, SecondWriteIsAnIndirectionToTheFirstTag) {
    auto s = stream();
    s->writeOctet(1);  // the tag is aligned: the offset leads to it, not to the octet
    auto v = probe(kPoint, 5);
    s->writeValue(v);
    s->writeValue(v);
    const Octets first = cat({{1, 0, 0, 0}, fromHex("7FFFFF02"), padTo4(idOctets(kPoint)), bigEndianLong(5)});
    const int32_t offsetAt = static_cast<int32_t>(first.size()) + 4;
    EXPECT_EQ(contents(*s), cat({first, fromHex("FFFFFFFF"), bigEndianLong(static_cast<uint32_t>(4 - offsetAt))}));

    // Read back: one object twice.
    types->registerValueFactory(kPoint, probeFactory({kPoint}));
    auto in = reading(contents(*s));
    in->readOctet();
    auto a = in->readValue(nullptr);
    EXPECT_EQ(in->readValue(nullptr), a);
}

TEST_F(ValueEncoding, RepositoryIdGoesOnceThenAsAnIndirectionToItsLength) {
    auto s = stream();
    s->writeValue(probe(kPoint, 1));
    s->writeValue(probe(kPoint, 2));
    s->writeValue(probe("idl:test/point:1.0", 3));  // another id: repository ids are case-sensitive
    const Octets first = cat({fromHex("7FFFFF02"), padTo4(idOctets(kPoint)), bigEndianLong(1)});
    const auto idOffsetAt = static_cast<int32_t>(first.size()) + 8;
    const Octets second = cat({fromHex("7FFFFF02 FFFFFFFF"), bigEndianLong(static_cast<uint32_t>(4 - idOffsetAt)),
                               bigEndianLong(2)});
    const Octets third = cat({fromHex("7FFFFF02"), padTo4(idOctets("idl:test/point:1.0")), bigEndianLong(3)});
    EXPECT_EQ(contents(*s), cat({first, second, third}));

    types->registerValueFactory(kPoint, probeFactory({kPoint}));
    auto in = reading(contents(*s));
    auto a = std::static_pointer_cast<Probe>(in->readValue(nullptr));
    auto b = std::static_pointer_cast<Probe>(in->readValue(nullptr));
    EXPECT_EQ(a->n, 1);
    EXPECT_EQ(b->n, 2);
    EXPECT_NE(a, b);
}

// A custom value whose state begins with a nested value: no empty chunk is written, the nested
// value is chunked too (inside chunked state every value is), and the rest of the outer state
// goes into a new chunk.
TEST_F(ValueEncoding, ChunkedValueWhoseStateBeginsWithANestedValue) {
    auto outer = probe(kBase, 7, true, Probe::Inner::Before);
    outer->inner = probe(kPoint, 5);
    auto s = stream();
    s->writeValue(outer);
    const Octets want = cat({fromHex("7FFFFF0A"), padTo4(idOctets(kBase)),              // outer tag and id
                             fromHex("7FFFFF0A"), padTo4(idOctets(kPoint)),             // nested, chunked
                             bigEndianLong(4), bigEndianLong(5), fromHex("FFFFFFFE"),   // its chunk, end -2
                             bigEndianLong(4), bigEndianLong(7), fromHex("FFFFFFFF")}); // outer rest, end -1
    EXPECT_EQ(contents(*s), want);

    types->registerValueFactory(kPoint, probeFactory({kPoint}));
    auto in = reading(want);
    auto back = std::make_shared<Probe>(std::vector<std::string>{kBase}, true, Probe::Inner::Before);
    EXPECT_EQ(in->readValue(back), back);
    EXPECT_EQ(back->n, 7);
    ASSERT_TRUE(back->inner);
    EXPECT_EQ(std::static_pointer_cast<Probe>(back->inner)->n, 5);
    EXPECT_EQ(in->Available(), 0);
    EXPECT_EQ(in->valueState().valueNest, 0);
}

// A plain value nested after state inside a custom value is written chunked: the outer chunk's
// length stays right, so the outer state reads back whole.
TEST_F(ValueEncoding, PlainValueInsideACustomValueKeepsTheOuterChunkWhole) {
    auto outer = probe(kBase, 7, true, Probe::Inner::After);
    outer->inner = probe(kPoint, 5);
    auto s = stream();
    s->writeValue(outer);
    const Octets want = cat({fromHex("7FFFFF0A"), padTo4(idOctets(kBase)), bigEndianLong(4), bigEndianLong(7),
                             fromHex("7FFFFF0A"), padTo4(idOctets(kPoint)), bigEndianLong(4), bigEndianLong(5),
                             fromHex("FFFFFFFE FFFFFFFF")});
    EXPECT_EQ(contents(*s), want);
    types->registerValueFactory(kPoint, probeFactory({kPoint}));
    auto back = std::make_shared<Probe>(std::vector<std::string>{kBase}, true, Probe::Inner::After);
    reading(want)->readValue(back);
    EXPECT_EQ(back->n, 7);
    EXPECT_EQ(std::static_pointer_cast<Probe>(back->inner)->n, 5);
}

TEST_F(ValueEncoding, EndingAChunkThatIsNotOpenWritesNothing) {
    auto s = stream();
    s->writeLong(3);
    s->writeChunkEnd();
    EXPECT_EQ(contents(*s), bigEndianLong(3));
    EXPECT_EQ(s->getPos(), 4);
}

TEST_F(ValueEncoding, EmptyChunkedValueIsTagIdAndEndTag) {
    class Empty : public Probe {
    public:
        Empty() : Probe({kPoint}, true) {}
        void initByRead(cOrbStream&) override { ++reads; }
        void writeMe(cOrbStream&) override {}
    };
    auto s = stream();
    s->writeValue(std::make_shared<Empty>());
    const Octets want = cat({fromHex("7FFFFF0A"), padTo4(idOctets(kPoint)), fromHex("FFFFFFFF")});
    EXPECT_EQ(contents(*s), want);
    auto back = std::make_shared<Empty>();
    EXPECT_EQ(reading(want)->readValue(back), back);
    EXPECT_EQ(back->reads, 1);
}

// --- Frames only other ORBs write ---

// One end tag -1 closes a value nested two deep and its enclosing value.
TEST_F(ValueEncoding, OneEndTagClosesTwoLevels) {
    types->registerValueFactory(kPoint, probeFactory({kPoint}, true));
    const Octets wire = cat({fromHex("7FFFFF0A"), padTo4(idOctets(kBase)), bigEndianLong(4), bigEndianLong(7),
                             fromHex("7FFFFF0A"), padTo4(idOctets(kPoint)), bigEndianLong(4), bigEndianLong(5),
                             fromHex("FFFFFFFF")});
    auto back = std::make_shared<Probe>(std::vector<std::string>{kBase}, true, Probe::Inner::After);
    auto in = reading(wire);
    in->readValue(back);
    EXPECT_EQ(std::static_pointer_cast<Probe>(back->inner)->n, 5);
    EXPECT_EQ(in->Available(), 0);
    EXPECT_EQ(in->valueState().valueNest, 0);
}

// Other ORBs close a chunk where their buffer fills: the state goes on in the next chunk.
TEST_F(ValueEncoding, StateSplitOverConsecutiveChunks) {
    class Three : public Probe {
    public:
        Three() : Probe({kPoint}, true) {}
        int32_t a = 0, b = 0;
        double c = 0;
        void initByRead(cOrbStream& in) override {
            a = in.readLong();
            b = in.readLong();
            c = in.readDouble();
        }
    };
    // Chunks of 4, 4 and 8 octets: each read that begins at a chunk's end goes on in the next.
    const Octets wire = cat({fromHex("7FFFFF0A"), padTo4(idOctets(kPoint)), bigEndianLong(4), bigEndianLong(1),
                             bigEndianLong(4), bigEndianLong(2), bigEndianLong(8), fromHex("4000000000000000"),
                             fromHex("FFFFFFFF")});
    auto back = std::make_shared<Three>();
    auto in = reading(wire);
    in->readValue(back);
    EXPECT_EQ(back->a, 1);
    EXPECT_EQ(back->b, 2);
    EXPECT_EQ(back->c, 2.0);
    EXPECT_EQ(in->Available(), 0);
}

TEST_F(ValueEncoding, CodebaseAndIdListsAreReadAndPassedOver) {
    const Octets wire = cat({fromHex("7FFFFF0F"), padTo4(idOctets("http://example/")), bigEndianLong(2),
                             padTo4(idOctets(kDerived)), padTo4(idOctets(kBase)), bigEndianLong(4), bigEndianLong(9),
                             fromHex("FFFFFFFF")});
    auto back = std::make_shared<Probe>(std::vector<std::string>{kBase}, true);
    EXPECT_EQ(reading(wire)->readValue(back), back);
    EXPECT_EQ(back->n, 9);
}

TEST_F(ValueEncoding, OffsetIntoAlignmentOctetsResolvesToTheTag) {
    types->registerValueFactory(kPoint, probeFactory({kPoint}));
    // The tag at 4 after an octet and padding; the offset leads to 2, inside the padding.
    const Octets wire = cat({{1, 0, 0, 0}, fromHex("7FFFFF02"), padTo4(idOctets(kPoint)), bigEndianLong(5)});
    const auto offsetAt = static_cast<int32_t>(wire.size()) + 4;
    auto in = reading(cat({wire, fromHex("FFFFFFFF"), bigEndianLong(static_cast<uint32_t>(2 - offsetAt))}));
    in->readOctet();
    auto a = in->readValue(nullptr);
    EXPECT_EQ(in->readValue(nullptr), a);
}

// A value that refers to itself is written with an indirection inside its own state and reads
// back as one object that refers to itself.
TEST_F(ValueEncoding, SelfReferenceIsACycle) {
    auto v = probe(kPoint, 4, false, Probe::Inner::After);
    v->inner = v;
    auto s = stream();
    s->writeValue(v);
    const Octets head = cat({fromHex("7FFFFF02"), padTo4(idOctets(kPoint)), bigEndianLong(4)});
    const auto offsetAt = static_cast<int32_t>(head.size()) + 4;
    EXPECT_EQ(contents(*s), cat({head, fromHex("FFFFFFFF"), bigEndianLong(static_cast<uint32_t>(-offsetAt))}));
    auto back = std::make_shared<Probe>(std::vector<std::string>{kPoint}, false, Probe::Inner::After);
    reading(contents(*s))->readValue(back);
    EXPECT_EQ(back->inner, back);
    back->inner.reset();  // the cycle, broken
    v->inner.reset();
}

// A failed abstract interface leaves nothing behind: not its octets (the padding written over
// them later is zeros), nor the value and the id that went out inside it (written again, they go
// out whole, not as indirections to octets taken back), nor its chunked state (what follows is
// not written as if nested).
TEST_F(ValueEncoding, FailedAbstractInterfaceLeavesNothingBehind) {
    class Failing : public Probe, public cOrbAbstractBase {
    public:
        Failing() : Probe({kBase}, true, Probe::Inner::Before) {}
        bool isObjRef() override { return false; }
        void writeMe(cOrbStream& out) override {
            Probe::writeMe(out);
            mZembra::raiseSys(SysEx::BAD_PARAM, 2, CompletedNO, "no");
        }
    };
    auto failing = std::make_shared<Failing>();
    failing->inner = probe(kPoint, 9);
    auto s = stream();
    s->writeLong(5);
    const auto err = raisedBy([&] { s->writeAbstract(failing); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Source, "writeAbstract:writeValue");
    EXPECT_EQ(contents(*s), bigEndianLong(5));
    s->writeValue(failing->inner);
    EXPECT_EQ(contents(*s), cat({bigEndianLong(5), fromHex("7FFFFF02"), padTo4(idOctets(kPoint)), bigEndianLong(9)}));
}

// --- The instance that takes the state ---

struct ChoiceCase {
    const char* name;
    std::string receivedId;
    bool expectedGiven;
    bool factoryForReceived;
    std::vector<std::string> factoryIds;  // the ids of what the factory makes
    std::optional<platform::ErrorRecord> error;
    bool fillsExpected;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

const ChoiceCase kChoices[] = {
    {"ExpectedIdFillsTheExpectedInstance", kBase, true, false, {}, std::nullopt, true},
    {"DerivedIdTakesTheFactorysInstance", kDerived, true, true, {kDerived, kBase}, std::nullopt, false},
    {"NoExpectedInstanceTakesTheFactorysInstance", kDerived, false, true, {kDerived, kBase}, std::nullopt, false},
    {"FactoryValueNotOfTheExpectedType", kDerived, true, true, {kDerived, "IDL:Test/Other:1.0"},
     systemError(SysEx::BAD_PARAM, 1, "Cannot assign received " + kDerived + " to expected " + kBase, "readValue"),
     false},
    {"NoFactoryForAnotherId", kDerived, true, false, {},
     systemError(SysEx::MARSHAL, 1, "Need a ValueFactory for " + kDerived + ". It must be an instance of " + kBase,
                 "readValue"),
     false},
    {"NoFactoryAndNothingExpected", kDerived, false, false, {},
     systemError(SysEx::MARSHAL, 1, "Need a ValueFactory for " + kDerived, "readValue"), false},
};

class ValueChoice : public ValueEncoding, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ValueChoice, OfTheInstance) {
    const ChoiceCase& c = GetParam();
    if (c.factoryForReceived) types->registerValueFactory(c.receivedId, probeFactory(c.factoryIds));
    auto expected = c.expectedGiven ? probe(kBase, 0) : nullptr;
    auto in = reading(cat({fromHex("7FFFFF02"), padTo4(idOctets(c.receivedId)), bigEndianLong(6)}));
    std::shared_ptr<cOrbValueBase> got;
    auto err = raisedBy([&] { got = in->readValue(expected); });
    if (c.error) {
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, *c.error);
        return;
    }
    ASSERT_FALSE(err) << err->Description;
    EXPECT_EQ(got == expected, c.fillsExpected);
    EXPECT_EQ(std::static_pointer_cast<Probe>(got)->n, 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Hostile frames ---

struct HostileCase {
    const char* name;
    Octets wire;
    platform::ErrorRecord error;
    bool expected = true;  // read with an expected IDL:Test/Base:1.0 instance
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const HostileCase kHostile[] = {
    {"NoTypeInfoNoInstance", fromHex("7FFFFF00"), systemError(SysEx::MARSHAL, 1, "Missing valuetype info", "readValue"),
     false},
    {"IdListNoInstance", fromHex("7FFFFF06 00000000"),
     systemError(SysEx::MARSHAL, 1, "No appropriate ValueFactory", "readValue"), false},
    {"NotATag", fromHex("12345678"), systemError(SysEx::MARSHAL, 0, "Invalid <value_tag> = 0x12345678", "readValue")},
    {"OffsetOfMinusFour", fromHex("FFFFFFFF FFFFFFFC"),
     systemError(SysEx::MARSHAL, 0, "Invalid <indirection> = -4", "readValue")},
    {"OffsetToNothing", fromHex("FFFFFFFF FFFFFFF8"),
     systemError(SysEx::MARSHAL, 0, "Invalid <indirection> nothing found at -4", "readValue")},
    {"RepIdOffsetOfZero", fromHex("7FFFFF02 FFFFFFFF 00000000"),
     systemError(SysEx::MARSHAL, 0, "Invalid RepId <indirection> = 0", "readValue:readValRepId")},
    {"EndTagDeeperThanTheNesting", cat({fromHex("7FFFFF0A"), padTo4(idOctets(kBase)), bigEndianLong(4),
                                        bigEndianLong(1), fromHex("FFFFFFFE")}),
     systemError(SysEx::MARSHAL, 0, "Invalid end of value nest -1 > -2", "readValue")},
    {"ChunkLengthWhereTheEndIsDue", cat({fromHex("7FFFFF0A"), padTo4(idOctets(kBase)), bigEndianLong(4),
                                         bigEndianLong(1), bigEndianLong(4)}),
     systemError(SysEx::MARSHAL, 0, "Forgotten to read next chunk or end of value is missing", "readValue")},
    {"ChunkBeyondTheData", cat({fromHex("7FFFFF0A"), padTo4(idOctets(kBase)), bigEndianLong(4000)}),
     systemError(SysEx::MARSHAL, 0, "Chunk length 4000 beyond the data (0)", "readValue")},
    {"IdCountBeyondTheData", cat({fromHex("7FFFFF06"), bigEndianLong(1000000)}),
     systemError(SysEx::MARSHAL, 0, "Invalid repository id count = 1000000", "readValue")},
};

class HostileValue : public ValueEncoding, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileValue, IsRefused) {
    auto expected = GetParam().expected ? probe(kBase, 0, true) : nullptr;
    auto err = raisedBy([&] { reading(GetParam().wire)->readValue(expected); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileValue, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

// Values nested deeper than the limit fail with MARSHAL minor 1, not with the stack.
TEST_F(ValueEncoding, DeepNestingIsRefused) {
    types->registerValueFactory(kPoint, probeFactory({kPoint}, true, Probe::Inner::Before));
    Octets wire;
    for (int i = 0; i < 200; ++i) wire = cat({wire, fromHex("7FFFFF0A"), padTo4(idOctets(kPoint))});
    auto err = raisedBy([&] { reading(wire)->readValue(nullptr); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Number, mZembra::sysExNumber(sysExRow(SysEx::MARSHAL).itf, CompletedNO));
    EXPECT_NE(err->Description.find("minor code [1]"), std::string::npos) << err->Description;
}

// --- The registry ---

TEST_F(ValueEncoding, RegistryReplacesByIdWithoutRegardToCase) {
    EXPECT_EQ(types->lookupValueFactory(kPoint), nullptr);
    types->unregisterValueFactory(kPoint);  // nothing there: nothing happens
    auto first = probeFactory({kPoint});
    auto second = probeFactory({kPoint});
    EXPECT_EQ(types->registerValueFactory(kPoint, first), nullptr);
    EXPECT_EQ(types->registerValueFactory("idl:test/point:1.0", second), first);
    EXPECT_EQ(types->lookupValueFactory(kPoint), second);
    types->unregisterValueFactory(kPoint);
    EXPECT_EQ(types->lookupValueFactory(kPoint), nullptr);
}

TEST_F(ValueEncoding, RegisteringNoFactoryIsRefused) {
    auto err = raisedBy([&] { types->registerValueFactory(kPoint, nullptr); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::BAD_PARAM, 0, "No ValueFactory for " + kPoint, ""));
    EXPECT_EQ(types->lookupValueFactory(kPoint), nullptr);
}

// A value is accepted in place of an expected one by its base ids, never by its own id (item 0).
TEST(ValueSupportsRepId, AsksTheBaseIdsUpToTheFirstEmptyOne) {
    const auto value = std::make_shared<Probe>(std::vector<std::string>{
        "IDL:Own:1.0", "IDL:Base:1.0", "RMI:pkg.Root:00000000000004D2:000000000000162E", "", "IDL:Hidden:1.0"});
    struct Case {
        const char* asked;
        bool exactOnly;
        bool supported;
    };
    const Case cases[] = {
        {"IDL:Base:1.0", true, true},
        {"IDL:base:1.0", false, false},
        {"IDL:Own:1.0", false, false},
        {"RMI:pkg.Root:0000000000000000:0000000000000000", false, true},
        {"RMI:pkg.Root:0000000000000000:0000000000000000", true, false},
        {"IDL:Hidden:1.0", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mZembra::valueSupportsRepId(c.asked, value, c.exactOnly), c.supported) << c.asked;
    EXPECT_EQ(numberRaisedBy([] { mZembra::valueSupportsRepId("IDL:Base:1.0", nullptr, false); }),
              platform::errObjectNotSet);
}

}  // namespace
