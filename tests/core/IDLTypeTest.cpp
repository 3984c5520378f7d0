// The IDLType stub: narrow by its cases, the remote members on a nil stub and against one of our
// servants, and the unchecked narrow of unmarshalling, which never reaches the host it names.

#include <gtest/gtest.h>

#include <functional>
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
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cOrbTypeCode.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RawSocket.h"
#include "tests/support/ServingOrb.h"
#include "tests/support/SystemExceptionRecord.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

const std::string kIDLTypeId(cCBIDLType::kRepId);
constexpr int32_t kUnknownNo = 0x40200;  // ITF_E_UNKNOWN_NO

class IDLType : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(mZembra::errStackDepth(), 0); }

    // A reference to a port under the type id, as a client reads it from an IOR.
    std::shared_ptr<cOrbObject> at(uint16_t port, const std::string& typeId) {
        auto url = orb->stringToObject("corbaloc:iiop:1.2@127.0.0.1:" + std::to_string(port) + "/key");
        return orb->stringToObject(iorTextOf(orb, *url->getObjRef(), typeId));
    }
    // The servant's reference as a client gets it, from its IOR text.
    std::shared_ptr<cOrbObject> fromIor(const std::shared_ptr<TestServant>& s) {
        return orb->stringToObject(orb->objectToString(s->ObjRef()));
    }

    ServingOrb serving;
    std::shared_ptr<cOrbImpl> orb = serving.orb;
};

// --- narrow ---

TEST_F(IDLType, NarrowOfNothingGivesNothing) {
    EXPECT_EQ(mCBIDLType::narrow(nullptr), nullptr);
    EXPECT_EQ(mCBIDLType::narrow(std::make_shared<cCBIDLType>()), nullptr) << "a nil stub";
    EXPECT_EQ(mCBIDLType::narrowUnchecked(nullptr), nullptr);
    EXPECT_EQ(mCBIDLType::narrowUnchecked(std::make_shared<cCBIDLType>()), nullptr);
}

// A reference that already carries the IDLType id needs no message: its port has a listener that
// nobody accepts on, so a message would leave a connection waiting there.
TEST_F(IDLType, NarrowOfTheIdlTypeIdAsksNothingAndMakesANewStubOnTheSameReference) {
    RawSocket listener = RawSocket::listener();
    auto obj = at(listener.port(), kIDLTypeId);
    auto stub = mCBIDLType::narrow(obj);
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->getObjRef(), obj->getObjRef());
    auto again = mCBIDLType::narrow(stub);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, stub) << "a stub is always a new object";
    EXPECT_EQ(again->getObjRef(), obj->getObjRef());
    EXPECT_FALSE(listener.readableWithin(50)) << "no connection was opened";
}

TEST_F(IDLType, NarrowAsksTheObjectWhenTheIdDiffers) {
    auto idlType = serving.connected("idl", {"IDL:Test/Derived:1.0", kIDLTypeId});
    auto other = serving.connected("other", {"IDL:Test/Servant:1.0"});
    idlType->typeIdItems.clear();
    auto stub = mCBIDLType::narrow(fromIor(idlType));
    ASSERT_NE(stub, nullptr);
    EXPECT_FALSE(idlType->typeIdItems.empty()) << "_is_a went to the servant";

    auto refused = raisedBy([&] { mCBIDLType::narrow(fromIor(other)); });
    EXPECT_EQ(refused, sysExNo(kUnknownNo, "UNKNOWN", 0,
                               "Cannot narrow [IDL:Test/Servant:1.0] to [IDL:omg.org/CORBA/IDLType:1.0]",
                               "narrow:setObjRef"));
}

TEST_F(IDLType, SetObjRefKeepsOrDropsTheReference) {
    RawSocket listener = RawSocket::listener();
    auto ref = at(listener.port(), "IDL:Test/Other:1.0")->getObjRef();
    cCBIDLType stub;
    EXPECT_FALSE(stub.setObjRef(ref, false)) << "unchecked: any reference is kept";
    EXPECT_EQ(stub.getObjRef(), ref);
    EXPECT_EQ(ref->TypeId(), "IDL:Test/Other:1.0") << "a type id the reference has stays";
    EXPECT_EQ(stub.getId(), kIDLTypeId);
    EXPECT_TRUE(stub.isObjRef());
    EXPECT_TRUE(stub.setObjRef(nullptr, true));
    EXPECT_EQ(stub.getObjRef(), nullptr);
    EXPECT_FALSE(listener.readableWithin(50));
}

// A stub goes out as its reference under its own interface's id, as an object and as an abstract
// interface; a nil stub as the nil reference.
TEST_F(IDLType, AStubIsWrittenAsItsReference) {
    RawSocket listener = RawSocket::listener();
    auto stub = mCBIDLType::narrowUnchecked(at(listener.port(), "IDL:Test/Other:1.0"));
    auto s = orbStream(orb, cOrbStream::kGIOP_1_2);
    s->writeAbstract(stub);
    s->writeObject(stub);
    s->writeObject(std::make_shared<cCBIDLType>());
    s->setPos(0);
    auto abstract = std::dynamic_pointer_cast<cOrbObjRef>(s->readAbstract(nullptr));
    auto object = s->readObject();
    for (const auto& ref : {abstract, object ? object->getObjRef() : nullptr}) {
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->TypeId(), kIDLTypeId);
        EXPECT_EQ(ref->objectKey(), stub->getObjRef()->objectKey());
    }
    EXPECT_EQ(s->readObject(), nullptr);
    EXPECT_FALSE(listener.readableWithin(50));
}

// --- Unmarshalling: a type_def from a stream ---

// What a member record does with its type_def: read the reference, narrow it unchecked. The host
// it names is never reached, whatever the reference's type id says.
struct ReadCase {
    const char* name;
    std::string typeId;       // under which the IOR was written
    std::string typeIdAfter;  // the reference's type id once narrowed
};

class IDLTypeRead : public IDLType, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IDLTypeRead, TypeDefIsNarrowedWithoutAConnection) {
    RawSocket listener = RawSocket::listener();
    auto s = orbStream(orb, cOrbStream::kGIOP_1_2);
    auto written = at(listener.port(), GetParam().typeId)->getObjRef();
    written->writeMe(*s, GetParam().typeId);
    s->setPos(0);
    auto stub = mCBIDLType::narrowUnchecked(s->readObject());
    ASSERT_NE(stub, nullptr);
    EXPECT_EQ(stub->getObjRef()->TypeId(), GetParam().typeIdAfter);
    EXPECT_FALSE(listener.readableWithin(50)) << "no connection was opened";
}

INSTANTIATE_TEST_SUITE_P(Ids, IDLTypeRead,
                         ::testing::Values(ReadCase{"IdlType", kIDLTypeId, kIDLTypeId},
                                           ReadCase{"AnotherType", "IDL:Test/Other:1.0", "IDL:Test/Other:1.0"},
                                           ReadCase{"NoType", "", kIDLTypeId}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same reference narrowed checked does try the port (here a closed one), so the unchecked
// narrow above is what keeps the reader off the network.
TEST_F(IDLType, ACheckedNarrowOfAnotherTypeTriesTheHost) {
    auto failure = raisedBy([&] { mCBIDLType::narrow(at(closedPort(), "IDL:Test/Other:1.0")); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Description.rfind("CORBA System Exception: [IDL:omg.org/CORBA/TRANSIENT:1.0]", 0), 0u)
        << failure->Description;
    EXPECT_EQ(failure->Source.rfind("narrow:setObjRef:isA:", 0), 0u) << failure->Source;
    EXPECT_NE(mCBIDLType::narrowUnchecked(at(closedPort(), "IDL:Test/Other:1.0")), nullptr);
}

// --- The remote members ---

using Member = std::function<void(cCBIDLType&)>;
struct MemberCase {
    const char* name;
    Member call;
    const char* label;
};

const MemberCase kMembers[] = {
    {"defKind", [](cCBIDLType& t) { t.defKind(); }, "defKind.Get"},
    {"typeProp", [](cCBIDLType& t) { t.typeProp(); }, "typeProp.Get"},
    {"destroy", [](cCBIDLType& t) { t.destroy(); }, "destroy"},
};

class IDLTypeMember : public ::testing::TestWithParam<MemberCase> {};

TEST_P(IDLTypeMember, OnANilStubIsObjectNotSet) {
    cCBIDLType nil;
    EXPECT_EQ(raisedBy([&] { GetParam().call(nil); }), platformError(platform::errObjectNotSet, GetParam().label));
}

INSTANTIATE_TEST_SUITE_P(Members, IDLTypeMember, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

// A servant of CORBA::IDLType: dk_Struct (10), the TypeCode of a struct, and destroy.
class IDLTypeServant : public IDLType {
protected:
    void SetUp() override {
        servant = serving.connected("type", {kIDLTypeId});
        servant->onExecute = [this](const std::string& op, cOrbStream&, cOrbStream& out) -> int32_t {
            if (op == "_get_def_kind") out.writeUlong(10);
            if (op == "_get_type") out.writeTypeCode(structTc);
            return 0;
        };
        stub = mCBIDLType::narrow(fromIor(servant));
        ASSERT_NE(stub, nullptr);
    }

    std::shared_ptr<cOrbTypeCode> structTc = orb->createStructTc("IDL:Test/Point:1.0", "Point", std::make_shared<cCBStructMemberSeq>());
    std::shared_ptr<TestServant> servant;
    std::shared_ptr<cCBIDLType> stub;
};

TEST_F(IDLTypeServant, AnswersDefKindTypeAndDestroy) {
    EXPECT_EQ(stub->defKind(), 10);
    auto tc = stub->typeProp();
    ASSERT_NE(tc, nullptr);
    EXPECT_EQ(tc->kind(), 15) << "tk_struct";
    EXPECT_EQ(tc->id(), "IDL:Test/Point:1.0");
    stub->destroy();
    EXPECT_EQ(servant->executed, (std::vector<std::string>{"_get_def_kind", "_get_type", "destroy"}));
}

TEST_F(IDLTypeServant, AFailedCallCarriesTheMembersLabel) {
    servant->onExecute = [](const std::string&, cOrbStream&, cOrbStream&) -> int32_t {
        mZembra::raiseSys(SysEx::BAD_OPERATION, 3, CompletedNO, "not here");
    };
    auto failure = raisedBy([&] { stub->defKind(); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Source.rfind("defKind.Get:", 0), 0u) << failure->Source;
    EXPECT_NE(failure->Description.find("[IDL:omg.org/CORBA/BAD_OPERATION:1.0] minor code [3]"), std::string::npos)
        << failure->Description;
}

}  // namespace
