// Calls over TCP to a scripted peer: each reply status and each locate status as the client
// reports it, when LocateRequests go first, forwards learned from LocateReplies and Replies (their
// chains, their bound, a forward that cannot be reached, the arguments copied to the forward),
// the one resend on a reused connection that the peer had closed, the reply timeout, and
// _non_existent by the server's answer.

#include <gtest/gtest.h>

#include <chrono>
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
#include "tests/support/RequestMessages.h"
#include "tests/support/ScriptedPeer.h"
#include "tests/support/ServingOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;
using namespace std::chrono_literals;

namespace {

constexpr int16_t k1_0 = cOrbStream::kGIOP_1_0;
constexpr int16_t k1_1 = cOrbStream::kGIOP_1_1;
constexpr int16_t k1_2 = cOrbStream::kGIOP_1_2;

using Body = std::function<void(PeerMessageWriter&)>;

class ClientInvocation : public ::testing::Test {
protected:
    ClientInvocation() { orb->RelativeRoundtripTimeout(10000); }

    void TearDown() override { EXPECT_EQ(mZembra::errStackDepth(), 0); }

    // A reference to key on the peer, of the profile version given, made from a URL or (as one read
    // from an IOR) not.
    std::shared_ptr<cOrbObjRef> peerRef(int16_t version, const std::string& key = "k", bool fromUrl = false) {
        auto r = std::make_shared<cOrbObjRef>();
        r->initByURL(orb, address(version, peer.port()) + "/" + key, "1", "IDL:Test/Servant:1.0", 0, 0);
        if (fromUrl) return r;
        auto copy = orb->stringToObject(orb->objectToString(r))->getObjRef();
        r->releaseMe();
        return copy;
    }
    static std::string address(int16_t version, uint16_t port) {
        return ":" + mZembra::giopVersionStr(version) + "@127.0.0.1:" + std::to_string(port);
    }

    // The octets of an IOR for key at port, as they follow a forwarding reply's header.
    Body forwardTo(int16_t version, const std::string& key, uint16_t port = 0) {
        auto r = std::make_shared<cOrbObjRef>();
        r->initByURL(orb, address(version, port == 0 ? peer.port() : port) + "/" + key, "1", "IDL:Test/Servant:1.0",
                     0, 0);
        auto s = orbStream(orb);
        r->writeMe(*s, r->TypeId());
        r->releaseMe();
        std::vector<uint8_t> octets = contents(*s);
        return [octets](PeerMessageWriter& w) { w.align(4).octets(octets); };
    }

    // What the client's Requests said, read as a server reads them: the key, the operation and the
    // offset of the body.
    struct SeenRequest {
        std::string key;
        std::string operation;
        int32_t bodyPos = 0;
        std::vector<uint8_t> body;
    };
    SeenRequest seen(const PeerMessage& m) {
        EXPECT_EQ(m.type, kRequestMsg);
        auto in = loadedMessage(orb, m.octets);
        auto request = std::make_shared<cOrbRequest>();
        EXPECT_TRUE(request->initInRequest(orb, 0, in));
        SeenRequest out{request->objKey(), request->Operation(), in->getPos(), {}};
        out.body.assign(m.octets.begin() + out.bodyPos, m.octets.end());
        request->delete_();
        return out;
    }

    std::vector<PeerMessage> ofType(uint8_t type) const {
        std::vector<PeerMessage> out;
        for (const PeerMessage& m : peer.messages())
            if (m.type == type) out.push_back(m);
        return out;
    }
    std::vector<std::string> keysOf(uint8_t type) const {
        std::vector<std::string> out;
        for (const PeerMessage& m : ofType(type)) out.push_back(m.key);
        return out;
    }

    // An expected error with the peer's address for "{peer}" and the request id for "{id}".
    platform::ErrorRecord filled(platform::ErrorRecord want, uint32_t reqId) const {
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{peer}", "127.0.0.1:" + std::to_string(peer.port())},
                                          {"{id}", std::to_string(reqId)}}) {
            if (size_t at = want.Description.find(mark); at != std::string::npos)
                want.Description.replace(at, mark.size(), value);
        }
        return want;
    }

    // A two-way call with one long argument; the long in the results, or the failure.
    static int32_t call(cOrbObjRef& ref, const std::string& operation = "op", int32_t arg = 7) {
        auto request = ref.Request(operation, false);
        request->InArg()->writeLong(arg);
        request->invokeReqst(true);
        return request->OutRes()->readLong();
    }

    // The peer's answers: LocateRequests by onLocate (default OBJECT_HERE), Requests by onRequest
    // (default NO_EXCEPTION with the long 42).
    std::function<PeerAnswer(const PeerMessage&)> onLocate = [](const PeerMessage& m) {
        return PeerAnswer{peerLocateReply(m.version, m.reqId, 1), false};
    };
    std::function<PeerAnswer(const PeerMessage&)> onRequest = [](const PeerMessage& m) {
        return PeerAnswer{peerReply(m.version, m.reqId, 0, [](PeerMessageWriter& w) { w.ulong(42); }), false};
    };

    ServingOrb serving{k1_2, 4};
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    ScriptedPeer peer{[this](const PeerMessage& m) {
        if (m.type == kLocateRequestMsg) return onLocate(m);
        if (m.type == kRequestMsg) return onRequest(m);
        return PeerAnswer{};
    }};
};

// --- Reply statuses ---

// A reply or locate status the peer answers with, and what the client makes of it.
struct StatusCase {
    const char* name;
    uint32_t status;
    std::function<void(PeerMessageWriter&)> body;
    std::optional<platform::ErrorRecord> error;  // "{peer}" and "{id}" filled in by filled()
};

const StatusCase kReplies[] = {
    {"NoException", 0, [](PeerMessageWriter& w) { w.ulong(5); }, std::nullopt},
    {"UserException", 1, [](PeerMessageWriter& w) { w.string("IDL:Test/Oops:1.0").ulong(9); }, std::nullopt},
    {"SystemException", 2, peerSystemException("IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0", 1, CompletedNO),
     systemError(SysEx::OBJECT_NOT_EXIST, 1, CompletedNO, "Received from {peer}, ReqId= {id}",
              "invokeReqst:readRaiseSystemEx")},
    {"NeedsAddressingMode", 5, {},
     systemError(SysEx::MARSHAL, 1, CompletedMAYBE, "Unknown repStatus: 5", "invokeReqst")},
};

class ClientReplyStatus : public ClientInvocation,
                          public ::testing::WithParamInterface<std::tuple<StatusCase, int16_t>> {};

TEST_P(ClientReplyStatus, ReachesTheClient) {
    const auto& [c, version] = GetParam();
    onRequest = [&c](const PeerMessage& m) { return PeerAnswer{peerReply(m.version, m.reqId, c.status, c.body)}; };
    auto ref = peerRef(version);
    auto request = ref->Request("op", false);
    bool userException = false;
    auto err = raisedBy([&] { userException = request->invokeReqst(true); });
    if (c.error) {
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, filled(*c.error, request->ReqId()));
        request->delete_();
        return;
    }
    ASSERT_FALSE(err) << err->Description;
    EXPECT_EQ(userException, c.status == 1);
    if (userException) {
        EXPECT_EQ(request->OutRes()->readString(), "IDL:Test/Oops:1.0");
        EXPECT_EQ(request->OutRes()->readLong(), 9);
    } else {
        EXPECT_EQ(request->OutRes()->readLong(), 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientReplyStatus,
                         ::testing::Combine(::testing::ValuesIn(kReplies), ::testing::Values(k1_0, k1_1, k1_2)),
                         [](const auto& info) {
                             const int16_t v = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "Giop1" + std::to_string(v & 0xFF);
                         });

// LOCATION_FORWARD and LOCATION_FORWARD_PERM: the same operation and argument octets go to the
// forward, whose reply the client reads from the request it invoked; later calls go there at once.
TEST_F(ClientInvocation, AReplyForwardIsFollowedAndKept) {
    for (uint32_t status : {3u, 4u}) {
        SCOPED_TRACE(status);
        const std::string from = "from" + std::to_string(status);
        const Body forward = forwardTo(k1_2, "to" + std::to_string(status));
        onRequest = [&](const PeerMessage& m) {
            if (m.key == from) return PeerAnswer{peerReply(m.version, m.reqId, status, forward)};
            return PeerAnswer{peerReply(m.version, m.reqId, 0, [](PeerMessageWriter& w) { w.ulong(43); })};
        };
        const size_t before = ofType(kRequestMsg).size();
        auto ref = peerRef(k1_2, from);
        EXPECT_EQ(call(*ref, "op", 11), 43);
        EXPECT_EQ(call(*ref, "op", 12), 43);
        const std::vector<PeerMessage> requests = ofType(kRequestMsg);
        ASSERT_EQ(requests.size(), before + 3);
        const SeenRequest first = seen(requests[before]);
        const SeenRequest reissued = seen(requests[before + 1]);
        EXPECT_EQ(first.key, from);
        EXPECT_EQ(reissued.key, "to" + std::to_string(status));
        EXPECT_EQ(reissued.operation, "op");
        EXPECT_EQ(reissued.body, first.body) << "the same argument octets";
        EXPECT_EQ(seen(requests[before + 2]).key, "to" + std::to_string(status));
    }
    EXPECT_TRUE(ofType(kLocateRequestMsg).empty());
}

// Under GIOP 1.1 the arguments follow the header directly; a forward to a longer key keeps them at
// their offset modulo 8 (the principal takes up the difference), so a double still reads right.
TEST_F(ClientInvocation, AReissueKeepsTheArgumentsAligned) {
    const Body forward = forwardTo(k1_1, "k1234");
    onRequest = [&](const PeerMessage& m) {
        if (m.key == "k") return PeerAnswer{peerReply(m.version, m.reqId, 3, forward)};
        return PeerAnswer{peerReply(m.version, m.reqId, 0)};
    };
    auto ref = peerRef(k1_1);
    auto request = ref->Request("op", false);
    request->InArg()->writeLong(7);
    request->InArg()->writeDouble(2.5);
    request->invokeReqst(false);
    const std::vector<PeerMessage> requests = ofType(kRequestMsg);
    ASSERT_EQ(requests.size(), 2u);
    const SeenRequest first = seen(requests[0]);
    const SeenRequest second = seen(requests[1]);
    EXPECT_EQ(second.key, "k1234");
    EXPECT_NE(first.bodyPos, second.bodyPos);
    EXPECT_EQ(first.bodyPos % 8, second.bodyPos % 8);
    auto in = loadedMessage(orb, requests[1].octets);
    in->setPos(second.bodyPos);
    EXPECT_EQ(in->readLong(), 7);
    EXPECT_EQ(in->readDouble(), 2.5);
}

// --- LocateRequests ---

struct ProbeCase {
    const char* name;
    int16_t version;
    bool fromUrl;
    bool oneway;
    bool onewayRebind;
    int16_t rebindMode;
    size_t locates;  // before the first request; none before the second
};

const ProbeCase kProbes[] = {
    {"TwoWayIiop1_2", k1_2, false, false, true, 0, 0},
    {"TwoWayIiop1_1", k1_1, false, false, true, 0, 1},
    {"TwoWayIiop1_0", k1_0, false, false, true, 0, 1},
    {"TwoWayIiop1_2FromUrl", k1_2, true, false, true, 0, 1},
    {"TwoWayRebindModeSet", k1_1, true, false, true, 1, 0},
    {"OnewayWithRebind", k1_2, false, true, true, 0, 1},
    {"OnewayWithoutRebind", k1_1, true, true, false, 0, 0},
};

class ClientProbe : public ClientInvocation, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ClientProbe, LocateRequestsGoFirstWhereTheProfileMayBeOutOfDate) {
    const ProbeCase& c = GetParam();
    orb->OnewayRebind(c.onewayRebind);
    auto ref = peerRef(c.version, "k", c.fromUrl);
    ref->setRebindMode(c.rebindMode);
    for (int n = 1; n <= 2; ++n) {
        auto request = ref->Request("op", c.oneway);
        request->InArg()->writeLong(n);
        request->invokeReqst(false);
        ASSERT_TRUE(peer.waitForMessages(c.locates + static_cast<size_t>(n), 5000ms));
    }
    const std::vector<PeerMessage> all = peer.messages();
    ASSERT_EQ(all.size(), c.locates + 2);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].type, i < c.locates ? kLocateRequestMsg : kRequestMsg) << i;
        EXPECT_EQ(all[i].key, "k");
        EXPECT_EQ(all[i].version, c.version);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientProbe, ::testing::ValuesIn(kProbes),
                         [](const auto& info) { return std::string(info.param.name); });

const StatusCase kLocates[] = {
    {"UnknownObject", 0, {},
     systemError(SysEx::OBJECT_NOT_EXIST, 1, "UNKNOWN_OBJECT at {peer}", "request:bindProfileFw:invokeLocateReqst")},
    {"ObjectHere", 1, {}, std::nullopt},
    {"LocSystemException", 4, peerSystemException("IDL:omg.org/CORBA/TRANSIENT:1.0", 2, CompletedNO),
     systemError(SysEx::TRANSIENT, 2, "Received from {peer}, ReqId= {id}",
                 "request:bindProfileFw:invokeLocateReqst:readRaiseSystemEx")},
    {"LocNeedsAddressingMode", 5, {},
     systemError(SysEx::MARSHAL, 1, "Unknown locStatus: 5", "request:bindProfileFw:invokeLocateReqst")},
    // A forward to the nil reference names no target.
    {"ObjectForwardToNil", 2, [](PeerMessageWriter& w) { w.string("").ulong(0); },
     platformError(platform::errObjectNotSet, "request:bindProfileFw")},
};

class ClientLocateStatus : public ClientInvocation, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ClientLocateStatus, DecidesTheBinding) {
    const StatusCase& c = GetParam();
    onLocate = [&c](const PeerMessage& m) { return PeerAnswer{peerLocateReply(m.version, m.reqId, c.status, c.body)}; };
    auto ref = peerRef(k1_1);
    std::optional<platform::ErrorRecord> err;
    int32_t result = 0;
    err = raisedBy([&] { result = call(*ref); });
    if (!c.error) {
        ASSERT_FALSE(err) << err->Description;
        EXPECT_EQ(result, 42);
        return;
    }
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, filled(*c.error, ofType(kLocateRequestMsg).at(0).reqId));
    EXPECT_TRUE(ofType(kRequestMsg).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientLocateStatus, ::testing::ValuesIn(kLocates),
                         [](const auto& info) { return std::string(info.param.name); });

// A chain of OBJECT_FORWARD and OBJECT_FORWARD_PERM answers ends at the target that is there; every
// later request is addressed to it without asking again.
TEST_F(ClientInvocation, ALocateForwardChainEndsWhereTheObjectIs) {
    const Body toA = forwardTo(k1_1, "a");
    const Body toB = forwardTo(k1_2, "b");
    onLocate = [&](const PeerMessage& m) {
        if (m.key == "k") return PeerAnswer{peerLocateReply(m.version, m.reqId, 2, toA)};
        if (m.key == "a") return PeerAnswer{peerLocateReply(m.version, m.reqId, 3, toB)};
        return PeerAnswer{peerLocateReply(m.version, m.reqId, 1)};
    };
    auto ref = peerRef(k1_1);
    EXPECT_EQ(call(*ref), 42);
    EXPECT_EQ(call(*ref), 42);
    EXPECT_EQ(keysOf(kLocateRequestMsg), (std::vector<std::string>{"k", "a", "b"}));
    EXPECT_EQ(keysOf(kRequestMsg), (std::vector<std::string>{"b", "b"}));
    const std::vector<PeerMessage> requests = ofType(kRequestMsg);
    EXPECT_EQ(requests[0].version, k1_2) << "in the forward's version";
}

TEST_F(ClientInvocation, EndlessLocateForwardsEndWithTheLimit) {
    const Body toSelf = forwardTo(k1_1, "k");
    onLocate = [&](const PeerMessage& m) { return PeerAnswer{peerLocateReply(m.version, m.reqId, 2, toSelf)}; };
    auto ref = peerRef(k1_1);
    auto err = raisedBy([&] { call(*ref); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, systemError(SysEx::IMP_LIMIT, 99, "LOCATION_FORWARD_LIMIT", "request:bindProfileFw"));
    EXPECT_EQ(ofType(kLocateRequestMsg).size(), 21u);
    EXPECT_TRUE(ofType(kRequestMsg).empty());
}

// A forward to an address nothing listens on fails the binding; the next call gives the forward up
// and asks the original again.
TEST_F(ClientInvocation, ALocateForwardToARefusedAddress) {
    const uint16_t closed = closedPort();
    const Body toNowhere = forwardTo(k1_2, "k", closed);
    onLocate = [&](const PeerMessage& m) { return PeerAnswer{peerLocateReply(m.version, m.reqId, 2, toNowhere)}; };
    auto ref = peerRef(k1_1);
    for (size_t n = 1; n <= 2; ++n) {
        auto err = raisedBy([&] { call(*ref); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, systemError(SysEx::TRANSIENT, 0, "Connection refused, 127.0.0.1:" + std::to_string(closed),
                                    "request:bindProfileFw:bindProfile:getProfileConn:Orb.ConnGet:Socket.connect"));
        EXPECT_EQ(ofType(kLocateRequestMsg).size(), n);
    }
}

// --- The resend ---

struct ResendCase {
    const char* name;
    ScriptedPeer::Close how;
};

class ClientResend : public ClientInvocation, public ::testing::WithParamInterface<ResendCase> {};

// A connection that the peer closed while it was idle is reused (nothing tells the client before
// it sends); the request then goes out once more, on a new connection, and succeeds.
TEST_P(ClientResend, AfterThePeerClosedTheIdleConnection) {
    auto ref = peerRef(k1_2);
    EXPECT_EQ(call(*ref, "first"), 42);
    peer.closeConnections(GetParam().how);
    EXPECT_EQ(call(*ref, "second"), 42);
    const std::vector<PeerMessage> requests = ofType(kRequestMsg);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].connection, 0);
    EXPECT_EQ(requests[1].connection, 1);
    EXPECT_EQ(requests[1].operation, "second");
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientResend,
                         ::testing::Values(ResendCase{"WithCloseConnection", ScriptedPeer::Close::WithCloseConnection},
                                           ResendCase{"Orderly", ScriptedPeer::Close::Orderly}),
                         [](const auto& info) { return std::string(info.param.name); });

// Resent once only: a peer that closes every connection on the request it gets fails the call, and
// on a connection opened for the call there is no resend at all.
TEST_F(ClientInvocation, AClosingPeerFailsTheCall) {
    onRequest = [](const PeerMessage& m) {
        if (m.operation == "first") return PeerAnswer{peerReply(m.version, m.reqId, 0, [](PeerMessageWriter& w) { w.ulong(1); })};
        return PeerAnswer{peerCloseConnection(m.version), true};
    };
    const platform::ErrorRecord closed =
        systemError(SysEx::COMM_FAILURE, 1, CompletedMAYBE, "CloseConnection received", "invokeReqst");
    auto fresh = peerRef(k1_2, "fresh");
    auto err = raisedBy([&] { call(*fresh, "op"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, closed);
    EXPECT_EQ(ofType(kRequestMsg).size(), 1u);

    auto reused = peerRef(k1_2, "reused");
    EXPECT_EQ(call(*reused, "first"), 1);
    err = raisedBy([&] { call(*reused, "op"); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, closed);
    EXPECT_EQ(ofType(kRequestMsg).size(), 4u) << "first, then op twice";
}

// A send on a connection that the peer has reset fails; the claim goes with it, so the next call
// connects anew.
TEST_F(ClientInvocation, ASendOnAResetConnectionFails) {
    auto ref = peerRef(k1_2);
    EXPECT_EQ(call(*ref), 42);
    peer.closeConnections(ScriptedPeer::Close::Reset);
    auto err = raisedBy([&] { call(*ref); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Description, systemError(SysEx::TRANSIENT, 0, "Connection has been closed", "").Description);
    EXPECT_TRUE(err->Source.starts_with("invokeReqst:sendReqst:sendGIOP")) << err->Source;
    EXPECT_EQ(call(*ref), 42);
    EXPECT_EQ(ofType(kRequestMsg).back().connection, 1);
}

// --- Time limits ---

TEST_F(ClientInvocation, ASilentPeerTimesOut) {
    onRequest = [](const PeerMessage&) { return PeerAnswer{}; };
    orb->RelativeRoundtripTimeout(300);
    auto ref = peerRef(k1_2);
    auto request = ref->Request("op", false);
    auto err = raisedBy([&] { request->invokeReqst(false); });
    ASSERT_TRUE(err);
    // Two clocks watch the silence: the wait's own, and the idle test of a nested pass, which may
    // close the connection first on a slow machine; then the request's result tells.
    const auto byWait = systemError(SysEx::TIMEOUT, 0, CompletedMAYBE, "ReplyEndTime 300ms",
                                 "invokeReqst:recvReply:ConnReqWait");
    const auto byIdleTest = systemError(SysEx::TIMEOUT, 0, CompletedMAYBE, "ReplyEndTime", "invokeReqst");
    EXPECT_TRUE(*err == byWait || *err == byIdleTest) << err->Source << ": " << err->Description;
    EXPECT_EQ(request->getResType(), ResultType::kReplyTimeout);
    request->delete_();
}

// --- _non_existent ---

struct NonExistentCase {
    const char* name;
    std::function<std::vector<uint8_t>(const PeerMessage&)> reply;
    std::optional<bool> answer;  // else the server's exception is raised
};

const NonExistentCase kNonExistent[] = {
    {"ServerSaysFalse",
     [](const PeerMessage& m) { return peerReply(m.version, m.reqId, 0, [](PeerMessageWriter& w) { w.octet(0); }); },
     false},
    {"ServerSaysTrue",
     [](const PeerMessage& m) { return peerReply(m.version, m.reqId, 0, [](PeerMessageWriter& w) { w.octet(1); }); },
     true},
    {"ObjectNotExistNo",
     [](const PeerMessage& m) {
         return peerReply(m.version, m.reqId, 2,
                          peerSystemException("IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0", 0, CompletedNO));
     },
     true},
    {"ObjectNotExistMaybe",
     [](const PeerMessage& m) {
         return peerReply(m.version, m.reqId, 2,
                          peerSystemException("IDL:omg.org/CORBA/OBJECT_NOT_EXIST:1.0", 0, CompletedMAYBE));
     },
     std::nullopt},
};

class ClientNonExistent : public ClientInvocation, public ::testing::WithParamInterface<NonExistentCase> {};

TEST_P(ClientNonExistent, ByTheServersAnswer) {
    const NonExistentCase& c = GetParam();
    onRequest = [&c](const PeerMessage& m) { return PeerAnswer{c.reply(m)}; };
    auto ref = peerRef(k1_2);
    bool answer = false;
    auto err = raisedBy([&] { answer = ref->nonExistent(); });
    EXPECT_EQ(ofType(kRequestMsg).at(0).operation, "_non_existent");
    if (c.answer) {
        ASSERT_FALSE(err) << err->Description;
        EXPECT_EQ(answer, *c.answer);
        return;
    }
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Number, mZembra::sysExNumber(ITF_E_OBJECT_NOT_EXIST_NO, CompletedMAYBE));
    EXPECT_EQ(err->Source, "nonExistent:invokeReqst:readRaiseSystemEx");
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientNonExistent, ::testing::ValuesIn(kNonExistent),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
