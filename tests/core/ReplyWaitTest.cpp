// The client's reply wait on an outgoing connection to a raw loopback peer: how each thing the
// peer sends ends the wait, replies that arrive in another order, the round-trip limit, and a
// callback whose nested pass delivers the reply while another request stays pending.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbRequest.h"
#include "orb/platform/ErrorRecord.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/CoreTestAccess.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/GiopClient.h"
#include "tests/support/RawSocket.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using Access = CoreTestAccess;
constexpr int16_t kGiop11 = cOrbStream::kGIOP_1_1;
constexpr int16_t kGiop12 = cOrbStream::kGIOP_1_2;

void sendOctets(const RawSocket& peer, const Octets& m) {
    peer.send(std::string_view(reinterpret_cast<const char*>(m.data()), m.size()));
}

// A reply whose body is one long, the mark of the request it answers.
Octets markedReply(int32_t reqId, int32_t mark) {
    return replyMessage(kGiop12, reqId, 0, [&](cOrbStream& s) { s.writeLong(mark); });
}

// An ORB with one outgoing connection to a raw peer.
struct ReplyWait {
    ReplyWait() {
        orb->RelativeRoundtripTimeout(60000);
        id = orb->ConnOCIdAlloc("127.0.0.1:" + listener.portText());
        bool same = false;
        bool autoOpen = true;
        orb->ConnGet(same, id, autoOpen);
        peer = listener.accept();
    }
    ~ReplyWait() {
        // Requests left pending hold the ORB, which holds them.
        for (int32_t i = 0; i < orb->connCount(); ++i) orb->ConnClose(i, ResultType::kConnLost);
        platform::setTickSource({});
    }

    ConnEntry& entry() { return Access::entry(*orb, id); }
    std::shared_ptr<cOrbRequest> request(int32_t reqId) { return Access::outgoing(orb, reqId); }
    bool pending(const cOrbRequest& r) {
        for (auto p = entry().oReqList; p; p = p->NextRequest())
            if (p.get() == &r) return true;
        return false;
    }

    ServingOrb serving{kGiop12, 4};
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    RawSocket listener = RawSocket::listener();
    RawSocket peer;
    int32_t id = -1;
};

struct OutcomeCase {
    const char* name;
    std::function<void(ReplyWait&)> arrange;  // what happens before the wait
    int16_t result;                           // the waiting request's
    int16_t otherResult;                      // that of the other request pending on the connection
    bool stillOpen;
    const char* error;  // the Source and Description the wait raises, or null
};

TEST(ReplyWaitTest, EachEndOfTheWait) {
    Octets badMagic = giopMessage(kGiop12, GiopMsg::Reply);
    badMagic[0] = 'X';
    const OutcomeCase cases[] = {
        {"its reply", [](ReplyWait& t) { sendOctets(t.peer, markedReply(2, 1)); },
         ResultType::kReply, ResultType::kNoResult, true, nullptr},
        {"CloseConnection",
         [](ReplyWait& t) {
             sendOctets(t.peer, giopMessage(kGiop12, GiopMsg::CloseConnection));
         },
         ResultType::kCloseConnection, ResultType::kCloseConnection, false, nullptr},
        {"MessageError",
         [](ReplyWait& t) {
             sendOctets(t.peer, giopMessage(kGiop12, GiopMsg::MessageError));
         },
         ResultType::kMessageError, ResultType::kMessageError, false, nullptr},
        {"the peer closes", [](ReplyWait& t) { t.peer.close(); },
         ResultType::kNothingReceived, ResultType::kNothingReceived, false, nullptr},
        {"a GIOP 1.1 fragment",
         [](ReplyWait& t) {
             sendOctets(t.peer,
                        giopMessage(kGiop11, GiopMsg::Fragment, [](cOrbStream& s) { s.writeUlong(2); }));
         },
         ResultType::kOldFragment, ResultType::kOldFragment, false, nullptr},
        {"wrong magic", [badMagic](ReplyWait& t) { sendOctets(t.peer, badMagic); },
         ResultType::kMsgErrorSent, ResultType::kMsgErrorSent, false,
         "ConnReqWait:ConnRecvMsg:recvGIOP|CORBA System Exception: [IDL:omg.org/CORBA/MARSHAL:1.0] minor code "
         "[1][NO], GIOP magic is wrong"},
        // The receive deadline bounds a reply that stops part way, as it bounds any message.
        {"a reply that stops part way",
         [](ReplyWait& t) {
             t.entry().oSocket->RecvDeadline(50);
             const Octets reply = markedReply(2, 1);
             sendOctets(t.peer, Octets(reply.begin(), reply.begin() + 20));
         },
         ResultType::kConnLost, ResultType::kNoResult, true, "ConnReqWait:ConnRecvMsg:recvGIOP:recvBuffer|recv(8) failed"},
        {"closed before", [](ReplyWait& t) { t.orb->ConnClose(t.id, 1090); },
         ResultType::kConnLost, ResultType::kConnLost, false, nullptr},
        // A failed send closes the socket and leaves it in its entry.
        {"socket closed by a failed send", [](ReplyWait& t) { t.entry().oSocket->closeSocket(); },
         ResultType::kConnLost, ResultType::kConnLost, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyWait t;
        auto other = t.request(8);
        Access::linkPending(*t.orb, t.id, other);
        c.arrange(t);
        auto req = t.request(2);
        const auto err = raisedBy([&] { t.orb->ConnReqWait(t.id, req); });
        if (c.error) {
            ASSERT_TRUE(err);
            EXPECT_EQ(err->Source + "|" + err->Description, c.error);
        } else {
            EXPECT_FALSE(err) << err->Source << ": " << err->Description;
        }
        EXPECT_EQ(req->getResType(), c.result);
        EXPECT_EQ(other->getResType(), c.otherResult);
        EXPECT_FALSE(t.pending(*req));
        EXPECT_EQ(t.entry().oSocket != nullptr, c.stillOpen);
    }
}

struct OrderCase {
    const char* name;
    bool ownFirst;
    bool together;  // both replies in one send
};

// Two requests wait on one connection; whichever reply comes first, each reaches its own request,
// also when both come in one piece (the wait and the event loop then read the second from what the
// socket kept of the first receive, as nothing more arrives).
TEST(ReplyWaitTest, RepliesInEitherOrderReachTheirRequests) {
    const OrderCase cases[] = {{"own reply first", true, false},
                               {"other reply first", false, false},
                               {"own reply first, together", true, true},
                               {"other reply first, together", false, true}};
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyWait t;
        auto first = t.request(2);
        auto second = t.request(4);
        Access::linkPending(*t.orb, t.id, second);
        const Octets own = markedReply(2, 20);
        const Octets other = markedReply(4, 40);
        if (c.together) {
            sendOctets(t.peer, c.ownFirst ? cat({own, other}) : cat({other, own}));
        } else {
            if (c.ownFirst) sendOctets(t.peer, own);
            sendOctets(t.peer, other);
            if (!c.ownFirst) sendOctets(t.peer, own);
        }
        t.orb->ConnReqWait(t.id, first);
        ASSERT_EQ(first->getResType(), ResultType::kReply);
        EXPECT_EQ(second->getResType(), c.ownFirst ? ResultType::kNoResult : ResultType::kReply);
        // The event loop reads what is left for the other waiter.
        for (int i = 0; i < 100 && !second->isRes(); ++i) t.orb->performWork(10);
        EXPECT_EQ(second->getResType(), ResultType::kReply);
        EXPECT_EQ(readReply(t.orb, contents(*first->OutRes())).body->readLong(), 20);
        EXPECT_EQ(readReply(t.orb, contents(*second->OutRes())).body->readLong(), 40);
        EXPECT_EQ(t.entry().oReqList, nullptr);
    }
}

// The reply comes a few octets at a time: the wait reads it over several passes.
TEST(ReplyWaitTest, AReplyInPiecesIsRead) {
    ReplyWait t;
    const Octets reply = markedReply(2, 20);
    std::jthread writer([&] {
        for (size_t at = 0; at < reply.size(); at += 3) {
            sendOctets(t.peer, Octets(reply.begin() + static_cast<std::ptrdiff_t>(at),
                                      reply.begin() + static_cast<std::ptrdiff_t>(std::min(at + 3, reply.size()))));
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    auto req = t.request(2);
    t.orb->ConnReqWait(t.id, req);
    ASSERT_EQ(req->getResType(), ResultType::kReply);
    EXPECT_EQ(readReply(t.orb, contents(*req->OutRes())).body->readLong(), 20);
    EXPECT_FALSE(t.entry().oPending);
    EXPECT_TRUE(t.entry().oSocket);
}

// The limit counts from the last traffic; the test's clock moves on with every reading.
TEST(ReplyWaitTest, SilentPeerTimesOut) {
    ReplyWait t;
    uint32_t clock = 5000;
    t.orb->RelativeRoundtripTimeout(300);
    bool same = false;
    bool autoOpen = true;
    platform::setTickSource([&] { return clock += 50; });
    t.orb->ConnGet(same, t.id, autoOpen);  // hands the connection out now: the limit starts here
    auto req = t.request(2);
    const auto err = raisedBy([&] { t.orb->ConnReqWait(t.id, req); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Number, static_cast<int32_t>(0x80042226));
    EXPECT_EQ(err->Source, "ConnReqWait");
    EXPECT_EQ(err->Description,
              "CORBA System Exception: [IDL:omg.org/CORBA/TIMEOUT:1.0] minor code [0][MAYBE], ReplyEndTime 300ms");
    EXPECT_EQ(req->getResType(), ResultType::kReplyTimeout);
    EXPECT_FALSE(t.pending(*req));
    EXPECT_TRUE(t.entry().oSocket) << "the caller decides about the connection";
    EXPECT_EQ(t.serving.logLines().back(),
              "I CORBA System Exception: [IDL:omg.org/CORBA/TIMEOUT:1.0] minor code [0][MAYBE], ReplyEndTime 300ms");
}

// A callback: while the wait for one request runs its nested pass, that pass serves a client
// whose servant waits on the same connection for a request of its own. The peer's replies reach
// both; the outer wait ends at once, although a third request stays pending there.
TEST(ReplyWaitTest, NestedPassDeliversTheReply) {
    ReplyWait t;
    t.orb->RelativeRoundtripTimeout(3000);
    auto outer = t.request(2);
    auto inner = t.request(4);
    auto third = t.request(6);
    Access::linkPending(*t.orb, t.id, third);
    auto servant = t.serving.connected("k");
    servant->onExecute = [&](const std::string&, cOrbStream&, cOrbStream& out) {
        sendOctets(t.peer, markedReply(2, 20));
        sendOctets(t.peer, markedReply(4, 40));
        t.orb->ConnReqWait(t.id, inner);
        out.writeLong(inner->getResType());
        return 0;
    };
    GiopClient client(*t.orb);
    client.send(requestMessage(t.orb, kGiop12, "k", "call", 10));

    const auto err = raisedBy([&] { t.orb->ConnReqWait(t.id, outer); });
    EXPECT_FALSE(err) << err->Source << ": " << err->Description;
    EXPECT_EQ(outer->getResType(), ResultType::kReply);
    EXPECT_EQ(readReply(t.orb, contents(*outer->OutRes())).body->readLong(), 20);
    EXPECT_EQ(inner->getResType(), ResultType::kReply);
    EXPECT_EQ(third->getResType(), ResultType::kNoResult);
    EXPECT_TRUE(t.pending(*third));
    const auto m = client.next();
    ASSERT_TRUE(m);
    const ReadReply r = readReply(t.orb, *m);
    EXPECT_EQ(r.reqId, 10);
    EXPECT_EQ(r.body->readLong(), ResultType::kReply);
}

}  // namespace

namespace {

// An ORB whose client's connection has slot 0, and an outgoing connection in slot 1 to a raw peer,
// on which a servant's call waits while the pass that runs it has still to reach that slot.
struct CallOutFromAServant {
    CallOutFromAServant() {
        orb->RelativeRoundtripTimeout(60000);
        for (int i = 0; i < 100 && !Access::entry(*orb, 0).oSocket; ++i) orb->performWork(10);
        id = orb->ConnOCIdAlloc("127.0.0.1:" + listener.portText());
        bool same = false;
        bool autoOpen = true;
        orb->ConnGet(same, id, autoOpen);
        peer = listener.accept();
        servant->onExecute = [this](const std::string&, cOrbStream&, cOrbStream& out) {
            orb->ConnReqWait(id, call);
            out.writeLong(call->getResType());
            return 0;
        };
    }
    ~CallOutFromAServant() { orb->ConnClose(id, ResultType::kConnLost); }

    // The client's request runs the servant in one pass that found both connections readable:
    // the call gets its reply, and its connection stays open.
    void expectCallAnsweredInOnePass() {
        client.send(requestMessage(orb, kGiop12, "k", "call", 10));
        ASSERT_TRUE(Access::entry(*orb, 0).oSocket->recvWait(10000));
        ASSERT_TRUE(Access::entry(*orb, id).oSocket->recvWait(10000));
        orb->performWork(0);

        EXPECT_EQ(call->getResType(), ResultType::kReply);
        EXPECT_TRUE(Access::entry(*orb, id).oSocket) << "the connection the call read from stays open";
        for (const auto& line : serving.logLines()) EXPECT_EQ(line.find("Empty message"), std::string::npos) << line;
        const auto m = client.next();
        ASSERT_TRUE(m);
        EXPECT_EQ(readReply(orb, *m).body->readLong(), ResultType::kReply);
    }

    ServingOrb serving{kGiop12, 4};
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    GiopClient client{*orb};
    RawSocket listener = RawSocket::listener();
    RawSocket peer;
    int32_t id = -1;
    std::shared_ptr<cOrbRequest> call = Access::outgoing(orb, 4);
    std::shared_ptr<TestServant> servant = serving.connected("k");
};

// The call takes the octets its connection held read ahead: the pass must not take the
// connection for readable then (it would read nothing and close it as closed by the peer).
TEST(ReplyWaitTest, ANestedCallTakesTheOctetsKeptForAConnectionTheOuterPassHasNotReached) {
    CallOutFromAServant t;
    ASSERT_EQ(t.id, 1) << "the client's connection comes first";
    auto first = Access::outgoing(t.orb, 2);
    Access::linkPending(*t.orb, t.id, t.call);
    sendOctets(t.peer, cat({markedReply(2, 20), markedReply(4, 40)}));
    t.orb->ConnReqWait(t.id, first);
    ASSERT_GT(Access::entry(*t.orb, t.id).oSocket->readAheadLen(), 0) << "the second reply is kept";
    t.expectCallAnsweredInOnePass();
}

// The call reads its reply from the system's socket, which the pass found readable: the pass
// then finds nothing there, which is not the peer's end.
TEST(ReplyWaitTest, ANestedCallTakesTheOctetsOfAConnectionTheOuterPassFoundReadable) {
    CallOutFromAServant t;
    ASSERT_EQ(t.id, 1) << "the client's connection comes first";
    sendOctets(t.peer, markedReply(4, 40));
    t.expectCallAnsweredInOnePass();
}

}  // namespace
