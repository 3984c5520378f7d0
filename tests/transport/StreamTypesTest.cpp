// The stream's TypeCode, Any and value members hand on to the type system of the ORB the stream
// is bound to, with the stream itself and the caller's object; the indirection tables the type
// system keeps in the stream.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "orb/platform/ErrNumbers.h"
#include "tests/support/ErrorCapture.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

// Stand-ins for the type system's objects: the stream only passes them on, so their type does
// not matter to it.
int tokenObject;
template <class T>
std::shared_ptr<T> token() {
    return std::shared_ptr<T>(std::shared_ptr<int>{}, reinterpret_cast<T*>(&tokenObject));
}

struct Forward {
    const char* member;
    std::function<void(cOrbStream&)> call;
    bool passesObject;
};
void PrintTo(const Forward& f, std::ostream* os) { *os << f.member; }

const Forward kForwards[] = {
    {"readTypeCode", [](cOrbStream& s) { s.readTypeCode(); }, false},
    {"writeTypeCode", [](cOrbStream& s) { s.writeTypeCode(token<cOrbTypeCode>()); }, true},
    {"readAny", [](cOrbStream& s) { s.readAny(); }, false},
    {"writeAny", [](cOrbStream& s) { s.writeAny(token<cOrbAny>()); }, true},
    {"readValue", [](cOrbStream& s) { s.readValue(token<cOrbValueBase>()); }, true},
    {"writeValue", [](cOrbStream& s) { s.writeValue(token<cOrbValueBase>()); }, true},
};

class StreamTypesForward : public ::testing::TestWithParam<Forward> {};

TEST_P(StreamTypesForward, ReachesTheOrbsTypeSystemWithTheStreamAndTheObject) {
    auto orb = makeFakeOrb();
    auto s = newStream(cOrbStream::kGIOP_1_2, 1024, orb);
    GetParam().call(*s);
    auto& calls = static_cast<FakeStreamTypes&>(*orb->types).calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].member, GetParam().member);
    EXPECT_EQ(calls[0].stream, s.get());
    const void* expected = GetParam().passesObject ? token<cOrbValueBase>().get() : nullptr;
    EXPECT_EQ(calls[0].argument, expected);
}

TEST_P(StreamTypesForward, StreamWithoutOrbIsObjectNotSet) {
    cOrbStream s;
    auto e = raisedBy([&] { GetParam().call(s); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, platform::errObjectNotSet);
}

INSTANTIATE_TEST_SUITE_P(Members, StreamTypesForward, ::testing::ValuesIn(kForwards),
                         [](const auto& info) { return std::string(info.param.member); });

// --- The indirection tables ---

TEST(IndirectionTable, ReadItemsByPositionWrittenItemsByIdentity) {
    ValueTable t;
    auto v = token<cOrbValueBase>();
    t.recordRead(16, v);
    ASSERT_NE(t.readAt(16), nullptr);
    EXPECT_EQ(*t.readAt(16), v) << "the very object read there";
    EXPECT_EQ(t.readAt(20), nullptr);
    t.recordWritten(7, 24);
    EXPECT_EQ(t.writtenAt(7), 24);
    EXPECT_EQ(t.writtenAt(8), std::nullopt);
    EXPECT_EQ(t.readAt(24), nullptr) << "the two directions are apart";
}

// Written TypeCodes are found by the object, whatever their ids; repository ids exactly.
TEST(IndirectionTable, TypeCodesByObjectRepositoryIdsExactly) {
    int first = 0;
    int second = 0;
    const auto* a = reinterpret_cast<const cOrbTypeCode*>(&first);
    const auto* b = reinterpret_cast<const cOrbTypeCode*>(&second);
    TypeCodeTable tcs;
    tcs.recordWritten(a, 8);
    EXPECT_EQ(tcs.writtenAt(a), 8);
    EXPECT_EQ(tcs.writtenAt(b), std::nullopt);
    RepIdTable ids;
    ids.recordWritten("IDL:Point:1.0", 8);
    EXPECT_EQ(ids.writtenAt(std::string("IDL:Point:1.0")), 8);
    EXPECT_EQ(ids.writtenAt(std::string("idl:point:1.0")), std::nullopt);
}

TEST(IndirectionTable, StreamDropsItsTablesOnDestroyAndReadAgain) {
    for (bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroy" : "sendGIOPToReadAgain");
        auto s = newStream();
        s->writeGIOPHead();
        s->typeCodeTable() = std::make_unique<TypeCodeTable>();
        s->valueTable() = std::make_unique<ValueTable>();
        s->repIdTable() = std::make_unique<RepIdTable>();
        if (destroy) s->destroy();
        else s->sendGIOPToReadAgain();
        EXPECT_EQ(s->typeCodeTable(), nullptr);
        EXPECT_EQ(s->valueTable(), nullptr);
        EXPECT_EQ(s->repIdTable(), nullptr);
    }
}

}  // namespace
