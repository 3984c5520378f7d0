// The member records in CDR: each record and its sequence written and read back in both byte
// orders, a type_def that names a port nobody answers read without reaching it, the exact octets
// of a struct member, and failures with their labels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cCBIDLType.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/mCBIDLType.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cCBUnionMember.h"
#include "orb/types/cCBUnionMemberSeq.h"
#include "orb/types/cCBValueMember.h"
#include "orb/types/cCBValueMemberSeq.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RawSocket.h"
#include "tests/support/ServingOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

class MemberRecordWire : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(mZembra::errStackDepth(), 0); }

    std::shared_ptr<cOrbStream> stream() { return orbStream(orb, cOrbStream::kGIOP_1_2); }
    std::shared_ptr<cOrbStream> loaded(const Octets& octets) {
        auto s = stream();
        s->writeOctets(octets, static_cast<int32_t>(octets.size()));
        s->setPos(0);
        return s;
    }
    // What write puts into an encapsulation of the byte order asked for.
    template <class Write>
    Octets encapsulated(bool little, Write&& write) {
        auto out = stream();
        out->writeEncapOpen(little);
        write(*out);
        out->writeEncapClose();
        return contents(*out);
    }
    // A stream standing inside the encapsulation that encapsulated() made.
    std::shared_ptr<cOrbStream> opened(const Octets& octets) {
        auto in = loaded(octets);
        in->readEncapOpen(in->readUlong());
        return in;
    }
    // A stub on a reference to the listener's port, as a client reads it from an IOR.
    std::shared_ptr<cCBIDLType> stubAt(uint16_t port) {
        auto url = orb->stringToObject("corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(port) + "/typeKey");
        return mCBIDLType::narrowUnchecked(orb->stringToObject(iorTextOf(orb, *url->getObjRef(), "IDL:Test/Def:1.0")));
    }
    std::shared_ptr<cOrbAny> longAny(int32_t v) {
        auto s = stream();
        s->writeLong(v);
        s->setPos(0);
        auto any = std::make_shared<cOrbAny>();
        any->initByReadValue(orb->createPrimitiveTc(tk_long), *s);
        return any;
    }
    static void expectSameTypeDef(const std::shared_ptr<cCBIDLType>& written, const std::shared_ptr<cCBIDLType>& read) {
        if (!written) {
            EXPECT_EQ(read, nullptr);
            return;
        }
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->getObjRef(), nullptr);
        EXPECT_EQ(read->getObjRef()->objectKey(), written->getObjRef()->objectKey());
        EXPECT_EQ(read->getObjRef()->TypeId(), cCBIDLType::kRepId) << "written under the stub's own id";
    }

    ServingOrb serving;
    std::shared_ptr<cOrbImpl> orb = serving.orb;
};

// --- Each record, both byte orders, with and without a type definition ---

struct Shape {
    bool little;
    bool withTypeDef;
};

class MemberRecordRoundTrip : public MemberRecordWire, public ::testing::WithParamInterface<Shape> {
protected:
    // Writes the record, reads it into a new one and writes that again: the same octets. The
    // type_def's port has a listener nobody accepts on, so a connection would show there.
    template <class Record>
    std::shared_ptr<Record> roundTrip(Record& written) {
        const Octets first = encapsulated(GetParam().little, [&](cOrbStream& s) { written.writeMe(s); });
        auto back = std::make_shared<Record>();
        auto in = opened(first);
        back->initByRead(*in);
        EXPECT_EQ(in->Available(), 0);
        EXPECT_EQ(encapsulated(GetParam().little, [&](cOrbStream& s) { back->writeMe(s); }), first);
        EXPECT_EQ(back->name(), written.name());
        EXPECT_EQ(back->p_type()->kind(), written.p_type()->kind());
        expectSameTypeDef(written.type_def(), back->type_def());
        return back;
    }
    void SetUp() override {
        if (GetParam().withTypeDef) typeDef = stubAt(listener.port());
        point = orb->createStructTc("IDL:Test/Point:1.0", "Point", std::make_shared<cCBStructMemberSeq>());
    }
    void TearDown() override {
        EXPECT_FALSE(listener.readableWithin(50)) << "no connection was opened";
        MemberRecordWire::TearDown();
    }

    RawSocket listener = RawSocket::listener();
    std::shared_ptr<cCBIDLType> typeDef;
    std::shared_ptr<cOrbTypeCode> point;
};

TEST_P(MemberRecordRoundTrip, StructMember) {
    cCBStructMember m;
    m.name("origin");
    m.p_type(point);
    m.type_def(typeDef);
    auto back = roundTrip(m);
    EXPECT_EQ(back->p_type()->id(), "IDL:Test/Point:1.0");
}

TEST_P(MemberRecordRoundTrip, UnionMember) {
    cCBUnionMember m;
    m.name("when7");
    m.label(longAny(7));
    m.p_type(orb->createSequenceTc(3, point));
    m.type_def(typeDef);
    auto back = roundTrip(m);
    ASSERT_NE(back->label(), nullptr);
    EXPECT_NE(back->label(), m.label()) << "the label is read into a new Any";
    EXPECT_EQ(back->label()->getType()->kind(), tk_long);
}

TEST_P(MemberRecordRoundTrip, ValueMember) {
    cCBValueMember m;
    m.name("count");
    m.id("IDL:Test/V/count:1.0");
    m.defined_in("IDL:Test/V:1.0");
    m.version("1.0");
    m.p_type(orb->createPrimitiveTc(tk_TypeCode));
    m.type_def(typeDef);
    m.access(-2);
    auto back = roundTrip(m);
    EXPECT_EQ(back->id(), m.id());
    EXPECT_EQ(back->defined_in(), m.defined_in());
    EXPECT_EQ(back->version(), m.version());
    EXPECT_EQ(back->access(), -2);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MemberRecordRoundTrip,
                         ::testing::Values(Shape{false, false}, Shape{false, true}, Shape{true, false},
                                           Shape{true, true}),
                         [](const auto& info) {
                             return std::string(info.param.little ? "Little" : "Big") +
                                    (info.param.withTypeDef ? "WithTypeDef" : "NilTypeDef");
                         });

// --- Exact octets ---

// The name, the TypeCode of long and the nil reference (an empty type id and no profiles); read
// back, the record holds the ORB's own TypeCode of long.
TEST_F(MemberRecordWire, ExactOctetsOfAStructMember) {
    cCBStructMember m;
    m.name("x");
    m.p_type(orb->createPrimitiveTc(tk_long));
    auto out = stream();
    m.writeMe(*out);
    const Octets expected = {0, 0, 0, 2, 'x', 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(contents(*out), expected);
    cCBStructMember back;
    back.initByRead(*loaded(expected));
    EXPECT_EQ(back.name(), "x");
    EXPECT_EQ(back.p_type(), orb->createPrimitiveTc(tk_long));
    EXPECT_EQ(back.type_def(), nullptr);
}

// A peer's record whose type_def is a reference of another type to a port nobody answers: the
// read keeps the reference as it came and never reaches the port (a checked narrow would ask it).
TEST_F(MemberRecordWire, ATypeDefOfAnotherTypeIsReadWithoutAConnection) {
    RawSocket listener = RawSocket::listener();
    auto url = orb->stringToObject("corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(listener.port()) + "/typeKey");
    for (bool little : {false, true}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const Octets octets = encapsulated(little, [&](cOrbStream& s) {
            s.writeString("m");
            s.writeTypeCode(orb->createPrimitiveTc(tk_long));
            url->getObjRef()->writeMe(s, "IDL:Test/Other:1.0");
        });
        cCBStructMember back;
        back.initByRead(*opened(octets));
        ASSERT_NE(back.type_def(), nullptr);
        EXPECT_EQ(back.type_def()->getObjRef()->TypeId(), "IDL:Test/Other:1.0");
        EXPECT_EQ(back.type_def()->getObjRef()->objectKey(), url->getObjRef()->objectKey());
    }
    EXPECT_FALSE(listener.readableWithin(50)) << "no connection was opened";
}

// --- Sequences of records ---

TEST_F(MemberRecordWire, ASequenceOfTwoRecordsGivesTwoNewRecords) {
    RawSocket listener = RawSocket::listener();
    auto lng = orb->createPrimitiveTc(tk_long);
    cCBStructMemberSeq written;
    written.Length(2);
    for (int32_t i = 0; i < 2; ++i) {
        auto m = std::make_shared<cCBStructMember>();
        m->name(i == 0 ? "a" : "bb");
        m->p_type(lng);
        if (i == 1) m->type_def(stubAt(listener.port()));
        written.Item(i, m);
    }
    for (bool little : {false, true}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const Octets first = encapsulated(little, [&](cOrbStream& s) { written.writeMe(s, 0); });
        cCBStructMemberSeq back;
        back.Length(2);
        auto kept = std::make_shared<cCBStructMember>();
        kept->name("kept");
        back.Item(0, kept);
        back.initByRead(*opened(first), 0);
        ASSERT_EQ(back.Length(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            ASSERT_NE(back.Item(i), nullptr);
            EXPECT_NE(back.Item(i), written.Item(i));
            EXPECT_EQ(back.Item(i)->name(), written.Item(i)->name());
            EXPECT_EQ(back.Item(i)->p_type(), lng);
            expectSameTypeDef(written.Item(i)->type_def(), back.Item(i)->type_def());
        }
        EXPECT_NE(back.Item(0), kept);
        EXPECT_EQ(kept->name(), "kept") << "a record held before is dropped, not changed";
        EXPECT_EQ(encapsulated(little, [&](cOrbStream& s) { back.writeMe(s, 0); }), first);
    }
    EXPECT_FALSE(listener.readableWithin(50));
}

// The second of three records breaks in its TypeCode: it keeps its slot with the name it read,
// the third slot stays empty, and the source names the sequence, then the record.
TEST_F(MemberRecordWire, AFailingRecordKeepsItsSlotAndBothLabels) {
    cCBStructMember good;
    good.name("ok");
    good.p_type(orb->createPrimitiveTc(tk_long));
    auto out = stream();
    out->writeUlong(3);
    good.writeMe(*out);
    out->writeString("bad");
    out->writeLong(99);  // no TypeCode kind
    for (int i = 0; i < 16; ++i) out->writeLong(0);  // room for the count
    auto in = loaded(contents(*out));
    cCBStructMemberSeq seq;
    auto failure = raisedBy([&] { seq.initByRead(*in, 0); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Source.rfind("CBStructMemberSeq.read:StructMember.read:", 0), 0u) << failure->Source;
    EXPECT_NE(failure->Description.find("MARSHAL"), std::string::npos) << failure->Description;
    ASSERT_EQ(seq.Length(), 3);
    EXPECT_EQ(seq.Item(0)->name(), "ok");
    ASSERT_NE(seq.Item(1), nullptr);
    EXPECT_EQ(seq.Item(1)->name(), "bad");
    EXPECT_EQ(seq.Item(1)->p_type(), nullptr);
    EXPECT_EQ(seq.Item(2), nullptr);
}

// A record without its type, or a union member without its label, cannot be written.
TEST_F(MemberRecordWire, AMissingTypeOrLabelIsObjectNotSet) {
    cCBStructMember noType;
    auto e = raisedBy([&] { noType.writeMe(*stream()); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, platform::errObjectNotSet | mZembra::kLibraryBits);
    EXPECT_EQ(e->Source.rfind("StructMember.write", 0), 0u) << e->Source;

    cCBUnionMember noLabel;
    noLabel.p_type(orb->createPrimitiveTc(tk_long));
    e = raisedBy([&] { noLabel.writeMe(*stream()); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Number, platform::errObjectNotSet | mZembra::kLibraryBits);
    EXPECT_EQ(e->Source.rfind("UnionMember.write", 0), 0u) << e->Source;

    cCBValueMember value;
    e = raisedBy([&] { value.writeMe(*stream()); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Source.rfind("ValueMember.write", 0), 0u) << e->Source;
}

}  // namespace
