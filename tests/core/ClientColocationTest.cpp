// Calls on objects of the client's own ORB: served in process without a byte on TCP, each reply
// status a servant can give, forwards between servants (their bound, the alignment of the copied
// arguments, forwards that cannot be followed), oneway calls, and _is_a, narrow and _non_existent.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RawSocket.h"
#include "tests/support/ServingOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

const std::vector<std::string> kIds = {"IDL:Test/Derived:1.0", "IDL:Test/Base:1.0"};

using Args = std::function<void(cOrbStream&)>;

// The outcome of one call as the client sees it.
struct Outcome {
    bool userException = false;
    std::shared_ptr<cOrbStream> results;
};

class ClientColocation : public ::testing::Test {
protected:
    explicit ClientColocation(int16_t version = cOrbStream::kGIOP_1_2) : serving(version, 4) {}

    void TearDown() override { EXPECT_EQ(mZembra::errStackDepth(), 0); }

    // A reference of the kind a client gets: from the servant's IOR text (no LocateRequest before a
    // two-way call on a 1.2 profile), or the servant's own, made from its URL.
    std::shared_ptr<cOrbObjRef> fromIor(const std::shared_ptr<TestServant>& s) {
        return orb->stringToObject(orb->objectToString(s->ObjRef()))->getObjRef();
    }

    static Outcome call(cOrbObjRef& ref, const std::string& operation, const Args& args = {},
                        bool hasUserExceptions = false) {
        auto request = ref.Request(operation, false);
        if (args) args(*request->InArg());
        Outcome out;
        out.userException = request->invokeReqst(hasUserExceptions);
        out.results = request->OutRes();
        return out;
    }

    // A servant that answers every call with a forward to target.
    void forwarding(TestServant& from, const std::shared_ptr<cOrbObjRef>& target, int32_t status = 3) {
        from.onExecute = [target, status](const std::string&, cOrbStream&, cOrbStream& out) {
            out.writeObject(target);
            return status;
        };
    }

    std::vector<std::string> logLinesWith(std::string_view text) const {
        std::vector<std::string> out;
        for (const auto& line : serving.logLines())
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }

    ServingOrb serving;
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    std::shared_ptr<TestServant> servant = serving.connected("k", kIds);
};

// --- The short cut ---

TEST_F(ClientColocation, CallsSendNothingOverTcp) {
    servant->onExecute = [](const std::string&, cOrbStream& in, cOrbStream& out) {
        out.writeLong(in.readLong() * 2);
        return 0;
    };
    for (const auto& ref : {servant->ObjRef(), fromIor(servant)}) {
        Outcome got = call(*ref, "twice", [](cOrbStream& in) { in.writeLong(21); });
        EXPECT_FALSE(got.userException);
        EXPECT_EQ(got.results->readLong(), 42);
    }
    EXPECT_EQ(servant->executed, (std::vector<std::string>{"twice", "twice"}));
    EXPECT_EQ(logLinesWith("Open ORB internal connection").size(), 1u) << "both references share the entry";
    EXPECT_TRUE(logLinesWith("Open ORB connection to").empty());
    for (int32_t i = 0; i < orb->connCount(); ++i) EXPECT_FALSE(orb->connEntry(i).oSocket) << "slot " << i;
}

TEST_F(ClientColocation, OnewayReturnsOnceServed) {
    int32_t got = 0;
    servant->onExecute = [&](const std::string&, cOrbStream& in, cOrbStream& out) {
        got = in.readLong();
        out.writeLong(1);  // written, but no reply goes back
        return 0;
    };
    for (bool rebind : {true, false}) {
        orb->OnewayRebind(rebind);
        auto ref = fromIor(servant);
        auto request = ref->Request("ping", true);
        request->InArg()->writeLong(rebind ? 5 : 6);
        EXPECT_FALSE(request->invokeReqst(false));
        EXPECT_EQ(got, rebind ? 5 : 6);
        EXPECT_FALSE(request->isRes()) << "no reply";
    }
}

// --- Reply statuses ---

struct StatusCase {
    const char* name;
    std::function<int32_t(cOrbStream&)> servant;  // writes the body, returns the status
    bool hasUserExceptions;
    std::optional<bool> userException;            // the call's result, when it returns
    std::optional<platform::ErrorRecord> error;   // what it raises otherwise; "{id}" is the ReqId
};

const StatusCase kStatuses[] = {
    {"NoException", [](cOrbStream& out) { out.writeLong(5); return 0; }, false, false, std::nullopt},
    {"UserException",
     [](cOrbStream& out) {
         out.writeString("IDL:Test/Oops:1.0");
         out.writeLong(9);
         return 1;
     },
     true, true, std::nullopt},
    {"UserExceptionNotDeclared",
     [](cOrbStream& out) {
         out.writeString("IDL:Test/Oops:1.0");
         return 1;
     },
     false, std::nullopt,
     systemError(SysEx::UNKNOWN, 0, CompletedMAYBE, "Unknown USER_EXCEPTION [IDL:Test/Oops:1.0] received", "")},
    {"SystemExceptionWritten",
     [](cOrbStream& out) {
         out.writeString("IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0");
         out.writeUlong(3);
         out.writeUlong(CompletedNO);
         return 2;
     },
     false, std::nullopt,
     systemError(SysEx::OBJECT_NOT_EXIST, 3, CompletedNO, "Received, ReqId= {id}", "invokeReqst:readRaiseSystemEx")},
    {"SystemExceptionRaised",
     [](cOrbStream&) -> int32_t { mZembra::raiseSys(SysEx::BAD_PARAM, 7, CompletedNO, "bad"); },
     false, std::nullopt,
     systemError(SysEx::BAD_PARAM, 7, CompletedNO, "Received, ReqId= {id}", "invokeReqst:readRaiseSystemEx")},
    {"NeedsAddressingMode", [](cOrbStream&) { return 5; }, true, std::nullopt,
     systemError(SysEx::MARSHAL, 1, CompletedMAYBE, "Unknown repStatus: 5", "invokeReqst")},
};

class ClientColocationStatus : public ClientColocation, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ClientColocationStatus, ReachesTheClient) {
    const StatusCase& c = GetParam();
    servant->onExecute = [&](const std::string&, cOrbStream&, cOrbStream& out) { return c.servant(out); };
    auto ref = fromIor(servant);
    auto request = ref->Request("op", false);
    const int32_t id = request->ReqId();
    bool result = false;
    auto err = raisedBy([&] { result = request->invokeReqst(c.hasUserExceptions); });
    if (c.error) {
        ASSERT_TRUE(err);
        platform::ErrorRecord want = *c.error;
        if (size_t at = want.Description.find("{id}"); at != std::string::npos)
            want.Description.replace(at, 4, std::to_string(id));
        EXPECT_EQ(*err, want);
        EXPECT_TRUE(request->isOutgoing()) << "left for delete_";
        request->delete_();
        return;
    }
    ASSERT_FALSE(err) << err->Description;
    EXPECT_EQ(result, *c.userException);
    cOrbStream& out = *request->OutRes();
    if (result) {
        EXPECT_EQ(out.readString(), "IDL:Test/Oops:1.0");
        EXPECT_EQ(out.readLong(), 9);
    } else {
        EXPECT_EQ(out.readLong(), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientColocationStatus, ::testing::ValuesIn(kStatuses),
                         [](const auto& info) { return std::string(info.param.name); });

// At log level 4 a failed call leaves the line of its error.
TEST_F(ClientColocation, AFailedCallIsLogged) {
    servant->onExecute = [](const std::string&, cOrbStream&, cOrbStream&) { return 5; };
    auto ref = fromIor(servant);
    EXPECT_TRUE(raisedBy([&] { call(*ref, "op"); }));
    EXPECT_EQ(logLinesWith("I CORBA System Exception: [IDL:omg.org/CORBA/MARSHAL:1.0]").size(), 1u);
}

// --- Forwards ---

TEST_F(ClientColocation, AForwardIsFollowedAndKept) {
    auto target = serving.connected("target", kIds);
    target->onExecute = [](const std::string&, cOrbStream& in, cOrbStream& out) {
        out.writeLong(in.readLong() + 1);
        return 0;
    };
    for (int32_t status : {3, 4}) {
        SCOPED_TRACE(status == 3 ? "LOCATION_FORWARD" : "LOCATION_FORWARD_PERM");
        servant->executed.clear();
        target->executed.clear();
        forwarding(*servant, fromIor(target), status);
        auto ref = fromIor(servant);
        for (int32_t n : {1, 2}) {
            Outcome got = call(*ref, "inc", [n](cOrbStream& in) { in.writeLong(n); });
            EXPECT_EQ(got.results->readLong(), n + 1);
        }
        EXPECT_EQ(servant->executed.size(), 1u) << "the second call goes to the forward at once";
        EXPECT_EQ(target->executed.size(), 2u);
        EXPECT_EQ(ref->objectKeyFw(), "target");
        EXPECT_EQ(ref->objectKey(), "k");
    }
}

// The forward is bounded: 21 followed, the next refused. LocateRequests of the same binding count
// towards it; a reissue whose forward cannot be bound counts for the invocation, although the
// reference starts counting anew.
struct LimitCase {
    const char* name;
    bool fromUrl;             // the servant's own reference: one LocateRequest first
    bool forwardRefused;      // the forward names an address nothing listens on
    size_t executes;          // how often the forwarding servant runs before the limit
};

const LimitCase kLimits[] = {
    {"ToItself", false, false, 22},
    {"ToItselfAfterALocateRequest", true, false, 21},
    {"ToARefusedAddress", false, true, 22},
    {"ToARefusedAddressFromUrl", true, true, 22},
};

class ClientColocationLimit : public ClientColocation, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ClientColocationLimit, EndsWithTheLimit) {
    const LimitCase& c = GetParam();
    std::shared_ptr<cOrbObjRef> forward = fromIor(servant);
    if (c.forwardRefused) {
        forward = std::make_shared<cOrbObjRef>();
        forward->initByURL(orb, ":1.2@127.0.0.1:" + std::to_string(closedPort()) + "/k", "1", "", 0, 0);
        forward = orb->stringToObject(orb->objectToString(forward))->getObjRef();
    }
    forwarding(*servant, forward);
    auto ref = c.fromUrl ? servant->ObjRef() : fromIor(servant);
    auto err = raisedBy([&] { call(*ref, "op", [](cOrbStream& in) { in.writeLong(1); }); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::IMP_LIMIT, 99, "LOCATION_FORWARD_LIMIT", "invokeReqst"));
    EXPECT_EQ(servant->executed.size(), c.executes);
    forward->releaseMe();
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientColocationLimit, ::testing::ValuesIn(kLimits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClientColocation, ANilForwardIsRefused) {
    forwarding(*servant, nullptr);
    auto ref = fromIor(servant);
    auto err = raisedBy([&] { call(*ref, "op"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, platformError(platform::errObjectNotSet, "invokeReqst:bindProfileFw"));
    EXPECT_EQ(ref->objectKeyFw(), "k") << "no forward was taken";
}

class ClientColocation1_0 : public ClientColocation {
protected:
    ClientColocation1_0() : ClientColocation(cOrbStream::kGIOP_1_0) {}
};

// Under GIOP 1.0 the arguments follow the header directly: a forward whose object key is longer
// moves them, and a double written for the first header would be read from the wrong octets
// unless the new header keeps the body at its offset modulo 8.
TEST_F(ClientColocation1_0, AReissueKeepsTheArgumentsAligned) {
    std::vector<int32_t> bodyOffsets;
    auto target = serving.connected("k1234", kIds);
    target->onExecute = [&](const std::string&, cOrbStream& in, cOrbStream& out) {
        bodyOffsets.push_back(in.getPos());
        const int32_t n = in.readLong();
        const double d = in.readDouble();
        out.writeLong(n);
        out.writeDouble(d);
        return 0;
    };
    servant->onExecute = [&](const std::string&, cOrbStream& in, cOrbStream& out) {
        bodyOffsets.push_back(in.getPos());
        out.writeObject(fromIor(target));
        return 3;
    };
    auto ref = fromIor(servant);
    Outcome got = call(*ref, "op", [](cOrbStream& in) {
        in.writeLong(7);
        in.writeDouble(2.5);
    });
    EXPECT_EQ(got.results->readLong(), 7);
    EXPECT_EQ(got.results->readDouble(), 2.5);
    ASSERT_EQ(bodyOffsets.size(), 2u);
    EXPECT_NE(bodyOffsets[0], bodyOffsets[1]) << "the headers differ in length";
    EXPECT_EQ(bodyOffsets[0] % 8, bodyOffsets[1] % 8);
}

// A forward to a GIOP 1.2 profile from a 1.0 request would read the copied octets under other
// rules (body alignment, wide characters): refused, unless there are no arguments to copy.
TEST_F(ClientColocation1_0, AReissueUnderAnotherWideFormIsRefused) {
    auto target = serving.connected("target", kIds);
    target->onExecute = [](const std::string&, cOrbStream&, cOrbStream& out) {
        out.writeLong(1);
        return 0;
    };
    auto target1_2 = std::make_shared<cOrbObjRef>();
    target1_2->initByURL(orb, ":1.2@" + orb->listenPoint().sHost + ":" + orb->listenPoint().sPort + "/target", "1",
                         "", 0, 0);
    forwarding(*servant, orb->stringToObject(orb->objectToString(target1_2))->getObjRef());
    target1_2->releaseMe();

    auto ref = fromIor(servant);
    EXPECT_EQ(call(*ref, "noArguments").results->readLong(), 1);
    EXPECT_EQ(ref->IIOPVersionFw(), cOrbStream::kGIOP_1_2);

    auto again = fromIor(servant);
    auto err = raisedBy([&] { call(*again, "op", [](cOrbStream& in) { in.writeLong(7); }); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::MARSHAL, 0,
                                "Cannot reissue 'op' at the forward: its arguments were written for GIOP 1.0, the "
                                "forward speaks GIOP 1.2",
                                "invokeReqst"));
    EXPECT_EQ(target->executed, std::vector<std::string>{"noArguments"});
}

// --- Queries ---

TEST_F(ClientColocation, IsAAsksOnlyForAnotherId) {
    auto ref = fromIor(servant);
    servant->typeIdItems.clear();  // connect asked for the first
    EXPECT_TRUE(ref->isA("IDL:Test/Derived:1.0"));
    EXPECT_TRUE(servant->typeIdItems.empty()) << "the reference's own id: no message";
    EXPECT_TRUE(ref->isA("IDL:Test/Base:1.0"));
    EXPECT_FALSE(ref->isA("IDL:Test/Other:1.0"));
    EXPECT_FALSE(servant->typeIdItems.empty());
    EXPECT_TRUE(servant->executed.empty()) << "answered without execute";
}

TEST_F(ClientColocation, NarrowChecksWhenAsked) {
    // A reference without a repository id takes the one it is narrowed to, asking nothing.
    auto untyped = std::make_shared<cOrbObjRef>();
    untyped->initByURL(orb, ":1.2@" + orb->listenPoint().sHost + ":" + orb->listenPoint().sPort + "/k", "1", "", 0, 0);
    servant->typeIdItems.clear();  // connect asked for the first
    untyped->narrow("IDL:Test/Base:1.0", false, false);
    EXPECT_EQ(untyped->TypeId(), "IDL:Test/Base:1.0");
    EXPECT_TRUE(servant->typeIdItems.empty());
    untyped->releaseMe();

    auto ref = fromIor(servant);
    ref->narrow("IDL:Test/Base:1.0", true, false);
    EXPECT_EQ(ref->TypeId(), "IDL:Test/Derived:1.0") << "a known id stays";
    auto err = raisedBy([&] { ref->narrow("IDL:Test/Other:1.0", true, false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::UNKNOWN, 0, "Cannot narrow [IDL:Test/Derived:1.0] to [IDL:Test/Other:1.0]", ""));

    auto bare = std::make_shared<cOrbObjRef>();
    bare->initByURL(orb, ":1.2@" + orb->listenPoint().sHost + ":" + orb->listenPoint().sPort + "/k", "1", "", 0, 0);
    err = raisedBy([&] { bare->narrow("IDL:Test/Other:1.0", true, false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::UNKNOWN, 0, "Cannot narrow Object to [IDL:Test/Other:1.0]", ""));
    EXPECT_EQ(bare->TypeId(), "");
    bare->releaseMe();
}

// A key without a servant answers _non_existent with True; a reference made from a URL learns it
// earlier, from the LocateRequest before the call (OBJECT_NOT_EXIST, completion NO).
TEST_F(ClientColocation, NonExistentByWhetherTheKeyHasAServant) {
    EXPECT_FALSE(fromIor(servant)->nonExistent());
    EXPECT_FALSE(servant->ObjRef()->nonExistent());
    auto gone = std::make_shared<cOrbObjRef>();
    gone->initByURL(orb, ":1.2@" + orb->listenPoint().sHost + ":" + orb->listenPoint().sPort + "/gone", "1", "", 0,
                    0);
    EXPECT_TRUE(orb->stringToObject(orb->objectToString(gone))->getObjRef()->nonExistent());
    EXPECT_TRUE(gone->nonExistent());
    gone->releaseMe();
    EXPECT_TRUE(servant->executed.empty());
}

}  // namespace
