// Anys of plain constructed types keep the octets they were read from until they are navigated:
// a write of such a value gives the octets its components would give, whatever the byte order,
// alignment, code sets and GIOP version of the two streams; components built later are the
// Any's own, held and changed by reference; the positions, the nesting limit and TypeCodes
// replaced in the cache meanwhile behave as with components built at once.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/platform/ErrNumbers.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/TCKind.h"
#include "orb/types/TypeNesting.h"
#include "orb/types/cOrbAny.h"
#include "tests/support/ErrorCapture.h"
#include "tests/types/FakeOrbTypes.h"
#include "tests/types/TypeCodeSamples.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using AnyPtr = std::shared_ptr<cOrbAny>;
using Octets = std::vector<uint8_t>;

// Where a value is read from or written to.
struct Place {
    bool little = false;  // inside a little-endian encapsulation
    int32_t pad = 0;      // octets before the value
    int16_t giop = cOrbStream::kGIOP_1_2;
    int32_t tcsc = 0;  // 0: ISO 8859-1
};

class HeldAny : public FakeOrbTypes {
protected:
    void SetUp() override {
        FakeOrbTypes::SetUp();
        point = f().createStructTc("IDL:Held/Point:1.0", "Point",
                                   structMembers({{"x", prim(tk_long)}, {"d", prim(tk_double)},
                                                  {"label", f().createStringTc(0)}}));
        record = f().createStructTc(
            "IDL:Held/Record:1.0", "Record",
            structMembers({{"o", prim(tk_octet)}, {"points", f().createSequenceTc(0, point)}, {"b", prim(tk_boolean)},
                           {"ll", prim(tk_longlong)}, {"c", prim(tk_char)}}));
        wide = f().createStructTc("IDL:Held/Wide:1.0", "Wide",
                                  structMembers({{"wc", prim(tk_wchar)}, {"ws", f().createWstringTc(0)},
                                                 {"shorts", f().createSequenceTc(0, prim(tk_short))}}));
        records = f().createSequenceTc(0, record);
        wides = f().createSequenceTc(0, wide);
    }

    std::shared_ptr<cOrbStream> streamAt(const Place& p) {
        auto s = std::make_shared<cOrbStream>();
        s->initStream(orb, p.giop, 1024, p.tcsc);
        return s;
    }
    // body written at the place; then the stream read up to the value.
    template <class Body>
    std::shared_ptr<cOrbStream> written(const Place& p, Body&& body) {
        auto s = streamAt(p);
        open(*s, p);
        std::forward<Body>(body)(*s);
        if (p.little) s->writeEncapClose();
        return s;
    }
    static void open(cOrbStream& s, const Place& p) {
        if (p.little) s.writeEncapOpen(true);
        for (int32_t i = 0; i < p.pad; ++i) s.writeOctet(0xEE);
    }
    static void toValue(cOrbStream& s, const Place& p) {
        s.setPos(0);
        if (p.little) s.readEncapOpen(s.readUlong());
        s.readSkip(p.pad);
    }
    AnyPtr readAt(cOrbStream& s, const Place& p, const TcPtr& tc) {
        toValue(s, p);
        auto any = std::make_shared<cOrbAny>();
        any->initByReadValue(tc, s);
        if (p.little) s.readEncapClose();
        return any;
    }
    // The value alone, written at the place.
    Octets valueWritten(const AnyPtr& any, const Place& p) {
        auto s = written(p, [&](cOrbStream& out) { any->writeValue(out); });
        return contents(*s);
    }

    static void writeRecord(cOrbStream& s, bool endsWithX) {
        s.writeOctet(7);
        s.writeUlong(3);
        for (int32_t i = 0; i < 3; ++i) {
            s.writeLong(10 * i + 1);
            s.writeDouble(i + 0.5);
            const std::string label = "p\xC3\xA9" + std::to_string(i);  // "pé0": one octet more in UTF-8
            if (!endsWithX) {
                s.writeString(label);
                continue;
            }
            const std::string octets = (s.getTCSC() == cOrbStream::kTcsUtf8 ? label : "p\xE9" + std::to_string(i)) + "X";
            s.writeUlong(static_cast<int32_t>(octets.size()));
            s.writeOctets({reinterpret_cast<const uint8_t*>(octets.data()), octets.size()},
                          static_cast<int32_t>(octets.size()));
        }
        s.writeBoolean(true);
        s.writeLonglong(platform::Variant(int64_t{-5}));
        s.writeChar('q');
    }
    static void writeWide(cOrbStream& s) {
        s.writeWchar(0x263A);
        s.writeWString("w\xC3\xA9");
        s.writeUlong(2);
        s.writeShort(-2);
        s.writeShort(3);
    }
    // The record's point i, reached through positions and components.
    static void expectPoint(cOrbAny& rec, int32_t i) {
        ASSERT_TRUE(rec.setPos(1));
        auto points = rec.currentComponent();
        ASSERT_EQ(points->seqGetLength(), 3);
        ASSERT_TRUE(points->setPos(i));
        EXPECT_EQ(rec.getLong(), 10 * i + 1);
        auto p = points->currentComponent();
        p->setPos(1);
        EXPECT_EQ(p->getDouble(), i + 0.5);
        p->setPos(2);
        EXPECT_EQ(p->getString(), "p\xC3\xA9" + std::to_string(i));
    }

    TcPtr point, record, wide, records, wides;
};

// A value written before anyone looked into it and the same value written from its components
// give the same octets; what is read back is the value sent.
TEST_F(HeldAny, AWriteBeforeNavigationGivesTheOctetsOfTheComponents) {
    struct Case {
        const char* name;
        Place from, to;
        bool wideType = false;
        bool endsWithX = false;  // the strings' terminating octets are not 0
        int32_t writeDepth = 0;  // levels of nesting the target stream is in already
    };
    const Place utf8{false, 0, cOrbStream::kGIOP_1_2, cOrbStream::kTcsUtf8};
    const Case cases[] = {
        {"same form", {}, {}},
        // An encapsulation's value starts one octet after its byte-order octet.
        {"little-endian into big-endian", {true, 0}, {false, 1}},
        {"big-endian into little-endian", {false, 1}, {true, 0}},
        {"little-endian both", {true, 3}, {true, 3}},
        {"alignment four apart, doubles inside", {false, 0}, {false, 4}},
        {"alignment one apart", {false, 2}, {false, 3}},
        {"alignment eight apart", {false, 1}, {false, 9}},
        {"ISO 8859-1 into UTF-8", {}, utf8},
        {"UTF-8 into ISO 8859-1", utf8, {}},
        {"UTF-8 both", utf8, utf8},
        {"terminators not 0", {}, {}, false, true},
        {"terminators not 0, UTF-8", utf8, utf8, false, true},
        {"wide text, same form", {}, {}, true},
        {"wide text, GIOP 1.2 into 1.1", {}, {false, 0, cOrbStream::kGIOP_1_1}, true},
        {"wide text, GIOP 1.1 into 1.2, little-endian", {true, 1, cOrbStream::kGIOP_1_1}, {}, true},
        // A sequence of records: components nest four deep below it.
        {"nesting room for the components", {}, {}, false, false, kMaxTypeNesting - 5},
        {"no nesting room for the components", {}, {}, false, false, kMaxTypeNesting - 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TcPtr& tc = c.wideType ? wides : records;
        auto in = written(c.from, [&](cOrbStream& s) {
            s.writeUlong(1);
            c.wideType ? writeWide(s) : writeRecord(s, c.endsWithX);
        });
        AnyPtr held = readAt(*in, c.from, tc);
        AnyPtr built = readAt(*in, c.from, tc);
        built->currentComponent();  // builds the components
        auto writeAt = [&](const AnyPtr& any) {
            auto s = streamAt(c.to);
            open(*s, c.to);
            s->typeState().depth = c.writeDepth;
            auto raised = raisedBy([&] { any->writeValue(*s); });
            s->typeState().depth = 0;
            if (c.to.little) s->writeEncapClose();
            return std::make_pair(raised, contents(*s));
        };
        const auto fromHeld = writeAt(held);
        const auto fromBuilt = writeAt(built);
        EXPECT_EQ(fromHeld.first, fromBuilt.first);
        EXPECT_EQ(fromHeld.second, fromBuilt.second);
        if (c.writeDepth == kMaxTypeNesting - 4) {
            EXPECT_NE(fromHeld.first.value_or(platform::ErrorRecord{}).Description.find("Nesting deeper"),
                      std::string::npos);
            continue;
        }
        ASSERT_EQ(fromHeld.first, std::nullopt);
        if (c.endsWithX) {
            auto again = valueWritten(held, c.from);
            EXPECT_NE(again, contents(*in)) << "the terminators are written as 0";
        }
        auto back = written(c.to, [&](cOrbStream& s) { held->writeValue(s); });
        AnyPtr read = readAt(*back, c.to, tc)->currentComponent();
        if (c.wideType) {
            EXPECT_EQ(read->getWchar(), 0x263A);
            read->nextPos();
            EXPECT_EQ(read->getWstring(), "w\xC3\xA9");
            read->nextPos();
            read->currentComponent()->setPos(1);
            EXPECT_EQ(read->getShort(), 3);
        } else {
            expectPoint(*read, 2);
            read->setPos(3);
            EXPECT_EQ(read->getLonglong().toWide(), -5);
        }
    }
}

// Elements built after the read are the Any's own: one held by the application and changed, or
// changed through the positions, is what the Any writes; a position set before they were built
// stays. (A struct's members are built at once; its sequence member is held.)
TEST_F(HeldAny, ComponentsBuiltLaterAreHeldAndChangedByReference) {
    auto in = written({}, [](cOrbStream& s) { writeRecord(s, false); });
    AnyPtr any = readAt(*in, {}, record);
    ASSERT_TRUE(any->setPos(1));
    AnyPtr points = any->currentComponent();
    EXPECT_EQ(points->componentCount(), 3) << "known without building";
    ASSERT_TRUE(points->setPos(2));
    EXPECT_EQ(any->getLong(), 21) << "the position set before the elements were built";
    EXPECT_EQ(points->currentComponent(), points->currentComponent()) << "built once";
    points->setPos(1);
    AnyPtr p1 = points->currentComponent();
    p1->insertLong(-77);                  // through a component the application holds
    points->setPos(2);
    any->insertLong(-88);                 // through the positions
    points->seqSetLength(4);              // a new element after the built ones

    auto out = written({true, 1}, [&](cOrbStream& s) { any->writeValue(s); });
    AnyPtr back = readAt(*out, {true, 1}, record);
    back->setPos(1);
    AnyPtr backPoints = back->currentComponent();
    EXPECT_EQ(backPoints->seqGetLength(), 4);
    backPoints->setPos(1);
    EXPECT_EQ(back->getLong(), -77);
    backPoints->setPos(2);
    EXPECT_EQ(back->getLong(), -88);
    backPoints->setPos(0);
    EXPECT_EQ(back->getLong(), 1);
    backPoints->setPos(3);
    EXPECT_EQ(back->getLong(), 0);
}

// A sequence whose length is changed before its elements were built keeps the elements read.
TEST_F(HeldAny, ALengthChangedBeforeNavigationKeepsTheElements) {
    auto seq = f().createSequenceTc(0, point);
    auto in = written({}, [](cOrbStream& s) {
        s.writeUlong(2);
        for (int32_t i = 0; i < 2; ++i) {
            s.writeLong(10 * i + 1);
            s.writeDouble(i + 0.5);
            s.writeString("x");
        }
    });
    AnyPtr any = readAt(*in, {}, seq);
    any->seqSetLength(3);
    any->setPos(1);
    EXPECT_EQ(any->getLong(), 11);
    any->setPos(2);
    EXPECT_EQ(any->getLong(), 0);
    any->seqSetLength(1);
    EXPECT_EQ(any->componentCount(), 1);
}

// The TypeCodes of the value's components stay as they were read, also when the application
// replaces one in the cache before it looks into the value.
TEST_F(HeldAny, ATypeCodeReplacedBeforeNavigationLeavesTheValue) {
    auto in = written({}, [](cOrbStream& s) { writeRecord(s, false); });
    AnyPtr held = readAt(*in, {}, record);
    AnyPtr unseen = readAt(*in, {}, record);
    AnyPtr built = readAt(*in, {}, record);
    built->currentComponent();
    auto oldPoint = point;
    f().createStructTc("IDL:Held/Point:1.0", "Point", structMembers({{"other", prim(tk_short)}}));
    EXPECT_EQ(oldPoint->kind(), kTcFresh) << "the create call destroyed the cached one";
    expectPoint(*held, 1);
    held->setPos(1);
    held->currentComponent()->setPos(0);
    EXPECT_EQ(held->currentComponent()->currentComponent()->getOrigType(), oldPoint);
    EXPECT_EQ(valueWritten(unseen, {}), valueWritten(built, {}));
}

}  // namespace
