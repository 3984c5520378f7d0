// Object references and abstract interfaces in a stream: the nil forms as octets, the id a stub is
// written under, the ORB a read reference is bound to, and the failures with their labels.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/types/cCBStringValue.h"
#include "orb/types/cOrbAbstractBase.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/TestValue.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

// A typed client stub: marshalled under its own interface's id.
class Stub : public cOrbObject {
public:
    std::shared_ptr<cOrbObjRef> ref;
    // Differs from the id in the reference that StubsGoOutUnderTheirOwnId puts into the stub, so
    // the test can tell which of the two was written.
    std::string id = "IDL:Probe/Stub:1.0";

    std::string_view className() const override { return "Stub"; }
    // Returns true when the stub has been left without a reference. The second argument is
    // ignored.
    bool setObjRef(const std::shared_ptr<cOrbObjRef>& ObjRef, bool) override {
        ref = ObjRef;
        return !ObjRef;
    }
    // Null until setObjRef has been given a reference; writing such a stub gives the nil form.
    std::shared_ptr<cOrbObjRef> getObjRef() override { return ref; }
    std::string getId() override { return id; }
};

// Claims to be a reference or a value but implements neither interface.
class Pretender : public cOrbAbstractBase {
public:
    explicit Pretender(bool objRef) : objRef_(objRef) {}
    std::string_view className() const override { return "Pretender"; }
    // Chooses the branch writeAbstract takes: true for a reference, false for a value. Whichever
    // is claimed, the object lacks the interface that branch needs, which ends in a type mismatch.
    bool isObjRef() override { return objRef_; }

private:
    bool objRef_;
};

// The port in the URL wins over the "2809" passed beside it: the reference's address reads
// ":1.2@h:1" when it comes back from a stream.
std::shared_ptr<cOrbObjRef> urlRef(const std::shared_ptr<cOrbImpl>& orb, const std::string& typeId) {
    auto ref = std::make_shared<cOrbObjRef>();
    ref->initByURL(orb, ":1.2@h:1/k", "2809", typeId, 0, 0);
    return ref;
}

// The 12 octets of a nil reference, used in both directions: as the expected output of writeObject
// and as input for readObject. It starts on a 4-octet boundary.
const Octets kNilForm = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(StreamObjects, NilFormsAsOctets) {
    auto orb = std::make_shared<cOrbImpl>();
    auto emptyStub = std::make_shared<Stub>();
    // A null pointer and a stub that holds no reference have to be indistinguishable in the
    // stream. A cOrbObjRef that was never initialised is another matter and fails; see the table
    // of failures.
    const std::shared_ptr<cOrbObject> nils[] = {nullptr, emptyStub};
    for (const auto& obj : nils) {
        SCOPED_TRACE(obj ? "stub without reference" : "null");
        auto s = orbStream(orb);
        s->writeObject(obj);
        EXPECT_EQ(contents(*s), kNilForm);
        // After one octet the string's length is aligned first.
        auto t = orbStream(orb);
        t->writeOctet(0xAA);
        t->writeObject(obj);
        // The octet 0xAA at offset 0 is followed by three octets of padding, so the nil form
        // starts at offset 4 and the stream is 16 octets long.
        EXPECT_EQ(contents(*t), cat({{0xAA, 0, 0, 0}, kNilForm}));
    }
}

TEST(StreamObjects, ReadingTheNilFormGivesNull) {
    auto orb = std::make_shared<cOrbImpl>();
    auto s = orbStream(orb);
    s->writeOctets(kNilForm, static_cast<int32_t>(kNilForm.size()));
    // Writing leaves the position at the end, so it goes back to the start before the read; the
    // other round trips here do the same.
    s->setPos(0);
    EXPECT_EQ(s->readObject(), nullptr);
    // All 12 octets are consumed even though the result is null; anything left would be taken for
    // the start of the next item.
    EXPECT_EQ(s->Available(), 0);
}

TEST(StreamObjects, StubsGoOutUnderTheirOwnId) {
    auto orb = std::make_shared<cOrbImpl>();
    auto ref = urlRef(orb, "IDL:Probe/Echo:1.0");
    auto stub = std::make_shared<Stub>();
    stub->setObjRef(ref, false);
    // Both cases lead to the same reference. Only the type id depends on what is written: the stub
    // replaces it with its own, while the address and the key stay those of the reference.
    const std::pair<std::shared_ptr<cOrbObject>, std::string> cases[] = {{stub, "IDL:Probe/Stub:1.0"},
                                                                         {ref, "IDL:Probe/Echo:1.0"}};
    for (const auto& [obj, id] : cases) {
        SCOPED_TRACE(id);
        auto s = orbStream(orb);
        s->writeObject(obj);
        s->setPos(0);
        // What comes back is a plain reference and not a Stub, whichever of the two was written.
        auto back = std::dynamic_pointer_cast<cOrbObjRef>(s->readObject());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->TypeId(), id);
        EXPECT_EQ(back->IIOPAddress(), ":1.2@h:1");
        EXPECT_EQ(back->objectKey(), "k");
        EXPECT_EQ(back->Orb(), orb) << "bound to the stream's ORB";
    }
}

TEST(StreamObjects, AbstractInterfacesHoldingReferences) {
    auto orb = std::make_shared<cOrbImpl>();
    auto s = orbStream(orb);
    // A reference needs no wrapper here: cOrbObjRef can be passed as an abstract interface
    // directly.
    s->writeAbstract(urlRef(orb, "IDL:Probe/Echo:1.0"));
    const Octets written = contents(*s);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written[0], 1) << "TRUE discriminates a reference";
    s->setPos(0);
    auto back = s->readAbstract(nullptr);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isObjRef());
    EXPECT_EQ(std::dynamic_pointer_cast<cOrbObjRef>(back)->TypeId(), "IDL:Probe/Echo:1.0");

    // TRUE and a nil IOR read back as null.
    auto nil = orbStream(orb);
    // Built by hand, since writeAbstract(nullptr) chooses the other form, FALSE and a null value.
    // Readers have to accept both as null.
    nil->writeBoolean(true);
    nil->writeObject(nullptr);
    nil->setPos(0);
    EXPECT_EQ(nil->readAbstract(nullptr), nullptr);
    EXPECT_EQ(nil->Available(), 0);
}

struct FailureCase {
    const char* what;
    // Gets the ORB as an argument because the table is static, while the ORB is made only when the
    // test runs.
    std::function<void(const std::shared_ptr<cOrbImpl>&)> call;
    // Compared as a whole, so the number, the source label and the description all have to match.
    platform::ErrorRecord error;
};

platform::ErrorRecord typeMismatch(const std::string& source) {
    return platformError(platform::errTypeMismatch, source);
}

// The source label lists the calls from the outside in: "readObject:initByIOR" is a failure raised
// in initByIOR and passed on through readObject.
const FailureCase kFailures[] = {
    {"a nil reference written",
     [](const std::shared_ptr<cOrbImpl>& orb) { orbStream(orb)->writeObject(std::make_shared<cOrbObjRef>()); },
     systemError(SysEx::BAD_PARAM, 99, "Object has to be nothing", "writeObject:writeMe")},
    {"a truncated IOR read",
     [](const std::shared_ptr<cOrbImpl>& orb) {
         // The count announces one profile, but only four more octets follow it. The failure is
         // reported against the count itself.
         auto s = orbStream(orb);
         s->writeString("IDL:T:1.0");
         s->writeUlong(1);
         s->writeUlong(0);
         s->setPos(0);
         s->readObject();
     },
     systemError(SysEx::MARSHAL, 1, "Unexpected profile count: 1", "readObject:initByIOR")},
    {"a discriminator other than 0 and 1",
     [](const std::shared_ptr<cOrbImpl>& orb) {
         // A discriminator has to be a CDR boolean, so 2 is refused by readBoolean; the position
         // in the message is 1 because the octet has been consumed by then.
         auto s = orbStream(orb);
         s->writeOctet(2);
         s->setPos(0);
         s->readAbstract(nullptr);
     },
     systemError(SysEx::MARSHAL, 1, "Unexpected value: 2, bufPos= 1", "readAbstract:readBoolean")},
    {"a reference that is no object",
     [](const std::shared_ptr<cOrbImpl>& orb) { orbStream(orb)->writeAbstract(std::make_shared<Pretender>(true)); },
     typeMismatch("writeAbstract")},
    {"a value that is no value",
     [](const std::shared_ptr<cOrbImpl>& orb) { orbStream(orb)->writeAbstract(std::make_shared<Pretender>(false)); },
     typeMismatch("writeAbstract")},
    // References are bound to the ORB itself, which a stand-in for it is not.
    {"a stream bound to another kind of ORB object",
     [](const std::shared_ptr<cOrbImpl>&) {
         auto s = loaded(kNilForm);
         s->readObject();
     },
     typeMismatch("readObject")},
};

TEST(StreamObjects, FailuresCarryTheirLabels) {
    auto orb = std::make_shared<cOrbImpl>();
    for (const auto& c : kFailures) {
        SCOPED_TRACE(c.what);
        // Each call makes a stream of its own, so a row that leaves its stream half read does not
        // disturb the next.
        auto err = raisedBy([&] { c.call(orb); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, c.error);
    }
}

// The abstract interface's value side: after the discriminator FALSE the type system reads the
// value; it writes a null instance, discriminator included.
TEST(StreamObjects, AbstractValueSideGoesToTheTypeSystem) {
    // This ORB's type system only records the calls made to it, so the test sees what the stream
    // does itself and what it leaves to others.
    auto orb = makeFakeOrb();
    // The stream holds the discriminator FALSE and nothing else. A real read of a value would fail
    // here; the recording one does not need more.
    auto s = loaded({0}, cOrbStream::kGIOP_1_2, orb);
    auto expected = std::make_shared<cCBStringValue>();
    s->readAbstract(expected);
    EXPECT_EQ(s->getPos(), 1) << "the discriminator only is read before the type system";
    s->writeAbstract(nullptr);
    auto& calls = static_cast<FakeStreamTypes&>(*orb->types).calls;
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].member, "readAbstractValue");
    // Compares addresses: the very instance given to readAbstract has to arrive, not a copy.
    EXPECT_EQ(calls[0].argument, expected.get());
    EXPECT_EQ(calls[1].member, "writeAbstractValue");
    EXPECT_EQ(calls[1].argument, nullptr);
}


// The nil abstract interface: FALSE and the null value, read back as null; a value or a
// reference that fails leaves nothing of the item behind, its discriminator included.
TEST(StreamObjects, NilAbstractFormAndNoPartialItem) {
    auto orb = std::make_shared<cOrbImpl>();
    auto s = orbStream(orb);
    s->writeAbstract(nullptr);
    // The discriminator takes one octet, three of padding follow, and the null value is a 4-octet
    // zero: eight in all.
    EXPECT_EQ(contents(*s), (Octets{0, 0, 0, 0, 0, 0, 0, 0}));
    s->setPos(0);
    EXPECT_EQ(s->readAbstract(nullptr), nullptr);

    // Has both the value and the abstract interface, so unlike Pretender it gets as far as writing
    // itself.
    class Failing : public TestValue, public cOrbAbstractBase {
    public:
        Failing() : TestValue({"IDL:Test/Failing:1.0"}) {}
        bool isObjRef() override { return false; }
        void initByRead(cOrbStream&) override {}
        void writeMe(cOrbStream& out) override {
            // Puts something into the stream before the failure, so there is a partial item to be
            // taken back.
            out.writeLong(1);
            mZembra::raiseSys(SysEx::BAD_PARAM, 2, CompletedNO, "no");
        }
    };
    auto out = orbStream(orb);
    // Stands for data already in the stream. Taking back the failed item has to stop at offset 4
    // and must not empty the stream.
    out->writeLong(5);
    auto err = raisedBy([&] { out->writeAbstract(std::make_shared<Failing>()); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Source, "writeAbstract:writeValue");
    EXPECT_EQ(contents(*out), (Octets{0, 0, 0, 5}));
    // The position goes back along with the contents, so that the next write follows directly on
    // the 5.
    EXPECT_EQ(out->getPos(), 4);
    // Nor of a reference that is no object: its discriminator TRUE does not stay either.
    EXPECT_TRUE(raisedBy([&] { out->writeAbstract(std::make_shared<Pretender>(true)); }));
    EXPECT_EQ(contents(*out), (Octets{0, 0, 0, 5}));
}

}  // namespace
