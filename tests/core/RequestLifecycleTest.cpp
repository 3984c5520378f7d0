// A request's life: made once as incoming or outgoing, InArg marking where the arguments start,
// a failed invocation leaving the request for delete_, and delete_ in each state freeing the
// streams but never the caller's reference.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RawSocket.h"
#include "tests/support/RequestMessages.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

// Fixture with one ORB and one reference, built anew for each test. The helpers make a request in
// either direction from the same kind of message, and expectReferenceKept looks at the shared
// reference after delete_ has run.
class RequestLifecycle : public ::testing::Test {
protected:
    // Must stay declared before ref: members are initialised in declaration order, and the
    // initialiser of ref already hands orb to initByURL.
    std::shared_ptr<LoggingOrb> orb = std::make_shared<LoggingOrb>();
    // A reference to a port nothing listens on: invoking it can only fail.
    std::shared_ptr<cOrbObjRef> ref = [this] {
        auto r = std::make_shared<cOrbObjRef>();
        r->initByURL(orb, ":1.2@127.0.0.1:" + std::to_string(closedPort()) + "/k", "1", "", 0, 0);
        return r;
    }();

    // Request id 2 is passed by hand and has to match the one writtenRequest puts in the header
    // when given none. An empty operation makes a LocateRequest.
    std::shared_ptr<cOrbRequest> outgoing(const std::string& operation = "op") {
        auto request = std::make_shared<cOrbRequest>();
        request->initOutRequest(orb, ref, operation, true, 2, writtenRequest(orb, *ref, operation));
        return request;
    }
    std::shared_ptr<cOrbRequest> incoming() {
        auto message = writtenRequest(orb, *ref, "op");
        // Turns the message just written into one that can be read, as initInRequest parses its
        // header from the stream.
        message->sendGIOPToReadAgain();
        auto request = std::make_shared<cOrbRequest>();
        // True means that the message is whole and its header was read.
        EXPECT_TRUE(request->initInRequest(orb, 0, message));
        return request;
    }
    // The reference is what the caller made it, still bound to its ORB.
    void expectReferenceKept() {
        EXPECT_FALSE(ref->isNil());
        EXPECT_EQ(ref->objectKey(), "k");
        EXPECT_EQ(ref->Orb(), orb);
    }
};

// Tries both inits on a request of each direction, four refusals in all. The second attempt uses
// operation "other" and id 4, so anything it changed would show in the checks for "op" and 2.
TEST_F(RequestLifecycle, SecondInitRefused) {
    const platform::ErrorRecord inRefused = systemError(SysEx::BAD_INV_ORDER, 1, "", "initInRequest");
    const platform::ErrorRecord outRefused = systemError(SysEx::BAD_INV_ORDER, 1, "", "initOutRequest");
    for (bool firstOutgoing : {false, true}) {
        SCOPED_TRACE(firstOutgoing ? "outgoing" : "incoming");
        auto request = firstOutgoing ? outgoing() : incoming();
        auto message = writtenRequest(orb, *ref, "other");
        message->sendGIOPToReadAgain();
        auto err = raisedBy([&] { request->initInRequest(orb, 4, message); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, inRefused);
        err = raisedBy([&] { request->initOutRequest(orb, ref, "other", false, 4, message); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, outRefused);
        // The request is as it was, its ORB and target kept.
        EXPECT_EQ(request->isOutgoing(), firstOutgoing);
        EXPECT_EQ(request->Operation(), "op");
        EXPECT_EQ(request->ReqId(), 2);
        EXPECT_EQ(request->getTarget(), firstOutgoing ? ref : nullptr);
        if (!firstOutgoing) {
            // Making this reply takes the ORB and the header from the first init, so it also shows
            // that the refused calls did not clear them.
            EXPECT_TRUE(request->replyRequest()) << "no servant: OBJECT_NOT_EXIST is the reply";
        }
    }
}

TEST_F(RequestLifecycle, InArgMarksWhereTheArgumentsStart) {
    auto request = outgoing();
    // -1 means not marked yet. This has to be read before the first InArg call, because that call
    // sets the mark.
    EXPECT_EQ(request->ReqstBodyPos(), -1);
    EXPECT_EQ(request->ResponseFlags(), 3);
    const int32_t headerEnd = request->InArg()->getPos();
    EXPECT_EQ(request->ReqstBodyPos(), headerEnd);
    // If the header ended at 48, the position moves to 52 while the mark stays at 48. The next
    // InArg call must not move it to 52.
    request->InArg()->writeLong(1);
    EXPECT_EQ(request->InArg()->getPos(), headerEnd + 4);
    EXPECT_EQ(request->ReqstBodyPos(), headerEnd) << "only the first read marks it";

    auto oneway = std::make_shared<cOrbRequest>();
    // The two flags have opposite senses: initOutRequest takes whether a response is expected,
    // writtenRequest whether the request is oneway. They must agree, here false and true.
    oneway->initOutRequest(orb, ref, "op", false, 4, writtenRequest(orb, *ref, "op", true, 4));
    EXPECT_EQ(oneway->ResponseFlags(), 0);
    EXPECT_FALSE(oneway->ResponseExpected());

    auto served = incoming();
    // On an incoming request InArg leaves the mark alone, so it stays at -1.
    served->InArg();
    EXPECT_EQ(served->ReqstBodyPos(), -1);
}

TEST_F(RequestLifecycle, FailedInvocationLeavesTheRequestForDelete) {
    for (const std::string operation : {"op", ""}) {
        SCOPED_TRACE(operation.empty() ? "LocateRequest" : "Request");
        auto request = outgoing(operation);
        // Plants a reply from an earlier round, so that the checks below can tell a reset result
        // from one that was never set.
        request->setRes(ResultType::kReply, orbStream(orb));
        // Nothing listens on the port, so connecting fails. The error must reach the caller, with
        // the request still initialised and its target kept.
        EXPECT_TRUE(raisedBy([&] { request->invokeReqst(true); }));
        EXPECT_TRUE(request->isOutgoing());
        EXPECT_EQ(request->getTarget(), ref);
        EXPECT_EQ(request->getResType(), ResultType::kNoResult);
        EXPECT_FALSE(request->isRes());
        // The earlier reply stream was dropped with the new start.
        auto err = raisedBy([&] { request->OutRes(); });
        ASSERT_TRUE(err);
        EXPECT_EQ(*err, (platform::ErrorRecord{mZembra::sysExNumber(ITF_E_COMM_FAILURE_NO, CompletedMAYBE), "",
                                               "CORBA System Exception: [IDL:omg.org/CORBA/COMM_FAILURE:1.0] minor "
                                               "code [1][MAYBE], No Results"}));
        request->delete_();
        EXPECT_FALSE(request->isInitialized());
        expectReferenceKept();
    }
}

TEST_F(RequestLifecycle, DeleteFreesStreamsButNotTheReference) {
    enum State { Fresh, Incoming, AwaitingFragments, Outgoing, OutgoingWithReply };
    // Fresh covers delete_ on a request that was never initialised, which has to be harmless.
    for (State state : {Fresh, Incoming, AwaitingFragments, Outgoing, OutgoingWithReply}) {
        SCOPED_TRACE(state);
        std::shared_ptr<cOrbRequest> request;
        std::shared_ptr<cOrbStream> reply;
        switch (state) {
            case Fresh:
                request = std::make_shared<cOrbRequest>();
                break;
            case Incoming:
                request = incoming();
                break;
            case AwaitingFragments: {
                std::vector<uint8_t> octets = contents(*writtenRequest(orb, *ref, "op"));
                octets[6] = 0x02;  // more fragments follow
                // The size field counts what follows the 12-octet header: 60 octets in all give
                // 48, stored as 00 00 00 30. It is big-endian because 0x02 leaves the byte order
                // bit of octet 6 clear.
                const std::vector<uint8_t> size = bigEndianLong(static_cast<uint32_t>(octets.size() - 12));
                std::copy(size.begin(), size.end(), octets.begin() + 8);
                request = std::make_shared<cOrbRequest>();
                // False because the message is incomplete. The request is nevertheless initialised
                // and holds the stream, which delete_ must free.
                EXPECT_FALSE(request->initInRequest(orb, 2, receivedStream(orb, octets)));
                break;
            }
            case Outgoing:
                request = outgoing();
                break;
            case OutgoingWithReply:
                request = outgoing();
                reply = orbStream(orb);
                request->setRes(ResultType::kReply, reply);
        }
        // Holding the stream here keeps the object alive past delete_, so its state can be
        // inspected afterwards. It can be null when the request has no stream.
        const std::shared_ptr<cOrbStream> inArg = request->InArg();
        request->delete_();
        EXPECT_FALSE(request->isInitialized());
        EXPECT_FALSE(request->InArg());
        EXPECT_FALSE(request->getTarget());
        if (inArg) {
            EXPECT_FALSE(inArg->isInitialized()) << "InArg destroyed";
        }
        if (reply) {
            EXPECT_FALSE(reply->isInitialized()) << "the reply destroyed";
        }
        // A deleted request can be made anew.
        request->initOutRequest(orb, ref, "again", true, 6, orbStream(orb));
        EXPECT_TRUE(request->isOutgoing());
        request->delete_();
        expectReferenceKept();
    }
}

}  // namespace
