// Messages from a client on a raw loopback socket, read and dispatched by the ORB's passes: real
// requests of every GIOP version answered, messages that close the connection, messages for ids
// that are not pending, a request in fragments, and replies that a nested pass must not send to
// another client or lose to the idle test.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/CoreTestAccess.h"
#include "tests/support/GiopClient.h"
#include "tests/support/OmniOrbMessages.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/ServingOrb.h"
#include "tests/transport/GiopCaptures.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

// GoogleTest cases play the client against an ORB in the same process. A GiopClient sends raw
// octets, and the ORB's passes run while the client waits in next, silentFor or untilEnd, or when
// a test calls performWork, so a servant's handler can run nested passes itself. Outcomes are read
// from the messages that come back, the servant's executed list, the ORB's log and entry 0 of its
// connection table. The fixture is built anew for each test, so a test's first client is c1 in the
// log and sits in entry 0. Within a test the log keeps growing, which is why looped cases compare
// with an earlier count or look for a line unique to the case.
constexpr int16_t kGiop10 = cOrbStream::kGIOP_1_0;
constexpr int16_t kGiop11 = cOrbStream::kGIOP_1_1;
constexpr int16_t kGiop12 = cOrbStream::kGIOP_1_2;

// Octet 7 of the 12-octet GIOP header is the message type, after four octets of magic, two of
// version and one of flags. A message shorter than eight octets makes at() throw.
std::vector<GiopMsg> typesOf(const std::vector<Octets>& messages) {
    std::vector<GiopMsg> out;
    for (const auto& m : messages) out.push_back(static_cast<GiopMsg>(m.at(7)));
    return out;
}

class Dispatch : public ::testing::Test {
protected:
    // A failed ASSERT leaves a test body before its own reset. Clearing the source here keeps a
    // lambda that refers to a dead local clock from reaching the next test.
    void TearDown() override { platform::setTickSource({}); }

    // Matches whole lines only, so severity letter, connection number and text must all agree.
    int count(const std::string& line) const {
        const auto lines = serving.logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Leaves out the connection number between "D c" and the ending, for loops that open a new
    // client per case. An ending of " Request 'echo' received" also matches the "Fragmented
    // Request" line.
    int countEnding(const std::string& end) const {
        const auto lines = serving.logLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.starts_with("D c") && l.ends_with(end);
        }));
    }
    // Keeps log order, so back() is the newest error.
    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (const auto& line : serving.logLines())
            if (line.starts_with("Error: ")) out.push_back(line);
        return out;
    }
    // The connection still reads and answers: a LocateRequest gets its LocateReply.
    void expectStillServes(GiopClient& client, int16_t version = kGiop12) {
        // The empty operation turns this into a LocateRequest for the fixture's servant "k". Id 40
        // is used by no other message here, so a stray reply waiting ahead of the LocateReply
        // fails the checks below.
        client.send(requestMessage(orb, version, "k", "", 40));
        const auto m = client.next();
        ASSERT_TRUE(m) << "no LocateReply";
        const ReadReply r = readReply(orb, *m);
        EXPECT_EQ(r.type, GiopMsg::LocateReply);
        EXPECT_EQ(r.reqId, 40);
        EXPECT_EQ(r.status, giop::kObjectHere);
    }

    // omniORB's request in three fragments, each sent in pieces of `piece` octets (0: whole) with
    // passes between: executed once, after its last octet, and answered once.
    void expectFragmentedRequestServedOnce(size_t piece) {
        // The handler returns the string's length and then the long that follows it. Octets lost
        // or doubled where two fragments join would shift the long, so 20000 and 7 in the reply
        // show a correct join.
        auto echo = serving.connected("Key");
        echo->onExecute = [](const std::string&, cOrbStream& in, cOrbStream& out) {
            out.writeLong(static_cast<int32_t>(in.readString().size()));
            out.writeLong(in.readLong());
            return 0;
        };
        GiopClient client(*orb);
        const auto& parts = captures::kOmniFragmentedRequest;
        for (size_t i = 0; i < std::size(parts); ++i) {
            const Octets& part = parts[i];
            // With piece 7, a part of 30 octets goes out at offsets 0, 7, 14, 21 and 28, the last
            // piece holding 2 octets. Its 12-octet header is split 7 and 5.
            const size_t step = piece == 0 ? part.size() : piece;
            for (size_t at = 0; at < part.size(); at += step) {
                const auto from = part.begin() + static_cast<std::ptrdiff_t>(at);
                client.send(Octets(from, from + static_cast<std::ptrdiff_t>(std::min(step, part.size() - at))));
                // True for every piece except the last one of the last fragment, after which a
                // reply is due. In a final part of 30 octets, offset 21 gives 28 < 30 and is
                // checked; offset 28 gives 35 and is not.
                if (i + 1 < std::size(parts) || at + step < part.size()) {
                    ASSERT_TRUE(client.silentFor(piece == 0 ? 3 : 1)) << "answered before its last octet";
                }
            }
        }
        // All octets are sent, but no pass has run since the final piece, so execution must wait
        // for the next() below.
        EXPECT_TRUE(echo->executed.empty());
        const auto m = client.next();
        ASSERT_TRUE(m);
        const ReadReply r = readReply(orb, *m);
        EXPECT_EQ(r.reqId, 4);
        EXPECT_EQ(r.status, giop::kNoException);
        EXPECT_EQ(r.body->readLong(), 20000);
        EXPECT_EQ(r.body->readLong(), 7);
        EXPECT_EQ(echo->executed, std::vector<std::string>{"echo"});
        // Three messages make one log line, written for the joined request.
        EXPECT_EQ(count("D c1 Fragmented Request 'echo' received"), 1);
        EXPECT_TRUE(client.silentFor(3)) << "one reply only";
        // Nothing of the request may stay listed on the connection once it is answered.
        EXPECT_EQ(CoreTestAccess::entry(*orb, 0).oReqList, nullptr);
    }

    // Must stay ahead of the two members below, which are initialised from it in declaration
    // order.
    ServingOrb serving{kGiop12, 8};
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    // Registered before any test body runs, because expectStillServes locates the key "k".
    std::shared_ptr<TestServant> servant = serving.connected("k");
};

// --- Real requests ---

TEST_F(Dispatch, OmniOrbMessagesOfEveryVersionAnswered) {
    auto echo = serving.connected(kOmniKey, {"IDL:Echo:1.0"});
    // Writes a result only for echoString. The boolean checked in the _is_a reply does not come
    // from this handler.
    echo->onExecute = [](const std::string& op, cOrbStream& in, cOrbStream& out) {
        if (op == "echoString") {
            out.writeString(in.readString());
            EXPECT_EQ(in.readLong(), 42);
        }
        return 0;
    };
    for (const auto& c : kOmniOrbMessages) {
        SCOPED_TRACE(c.what);
        echo->executed.clear();
        // Taken before sending, because the same operation recurs in several GIOP versions: a
        // second echoString starts from 1 and must end at 2.
        const int logged = countEnding(" Request '" + std::string(c.operation) + "' received");
        GiopClient client(*orb);
        client.send(octetsOfHex(c.hex));
        const std::string op = c.operation;
        // With no reply to wait for, silentFor both runs the passes that execute the request and
        // shows that nothing comes back.
        if (c.type == GiopMsg::Request && c.responseFlags == 0) {
            EXPECT_TRUE(client.silentFor(5)) << "a oneway request is not answered";
            EXPECT_EQ(echo->executed, std::vector<std::string>{op});
            continue;
        }
        const auto m = client.next();
        ASSERT_TRUE(m);
        const ReadReply r = readReply(orb, *m);
        EXPECT_EQ(r.version, c.version);
        EXPECT_EQ(r.reqId, c.reqId);
        if (c.type == GiopMsg::LocateRequest) {
            EXPECT_EQ(r.type, GiopMsg::LocateReply);
            EXPECT_EQ(r.status, giop::kObjectHere);
            continue;
        }
        EXPECT_EQ(r.type, GiopMsg::Reply);
        EXPECT_EQ(r.status, giop::kNoException);
        if (op == "echoString") EXPECT_EQ(r.body->readString(), "Hello");
        else EXPECT_TRUE(r.body->readBoolean()) << "_is_a";
        EXPECT_EQ(countEnding(" Request '" + op + "' received"), logged + 1);
    }
}

// --- Messages that end the connection ---

struct EndCase {
    const char* name;
    Octets message;
    // In sending order; empty when the connection closes without a message.
    std::vector<GiopMsg> before;  // what the ORB sends before it closes
    std::string line;             // written to the log
};

TEST_F(Dispatch, MessagesThatEndTheConnection) {
    // The fourth octet of the magic changes from 'P' to 'X'; the rest of the header stays valid.
    Octets badMagic = giopMessage(kGiop12, GiopMsg::Request);
    badMagic[3] = 'X';
    // Octet 5 is the minor version, so the header now says 1.3, which the log writes as 103.
    Octets version13 = giopMessage(kGiop12, GiopMsg::Request);
    version13[5] = 3;
    // Each case needs a log line of its own, since they share one log and the loop expects every
    // line exactly once. The two header faults are answered by a MessageError alone, with no
    // CloseConnection after it.
    const EndCase cases[] = {
        {"wrong magic", badMagic, {GiopMsg::MessageError},
         "Error: 0x80040208, Orb.performWork:ConnRecvMsg:recvGIOP, CORBA System Exception: "
         "[IDL:omg.org/CORBA/MARSHAL:1.0] minor code [1][NO], GIOP magic is wrong"},
        {"GIOP 1.3", version13, {GiopMsg::MessageError},
         "Error: 0x80040208, Orb.performWork:ConnRecvMsg:recvGIOP, CORBA System Exception: "
         "[IDL:omg.org/CORBA/MARSHAL:1.0] minor code [1][NO], GIOP version 103 is unsupported"},
        // Read whole, refused, then closed by the loop: with a CloseConnection, as a GIOP 1.2
        // server may.
        {"message type 9", giopMessage(kGiop12, static_cast<GiopMsg>(9)),
         {GiopMsg::MessageError, GiopMsg::CloseConnection},
         "Error: 0x80040001, Orb.performWork:ConnRecvMsg, Unknown GIOP msgType: 9"},
        {"CloseConnection", giopMessage(kGiop12, GiopMsg::CloseConnection), {}, "I CloseConnection message received"},
        {"MessageError", giopMessage(kGiop12, GiopMsg::MessageError), {}, "W MessageError message received"},
        {"GIOP 1.1 Fragment", giopMessage(kGiop11, GiopMsg::Fragment, [](cOrbStream& s) { s.writeUlong(2); }), {},
         "E Unsupported GIOP 1.1 fragment message received"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GiopClient client(*orb);
        client.send(c.message);
        const auto got = client.untilEnd();
        // An empty list still passes here: it means the connection ended with nothing sent. Only a
        // connection that stays open fails.
        ASSERT_TRUE(got) << "the connection stayed open";
        EXPECT_EQ(typesOf(*got), c.before);
        EXPECT_EQ(count(c.line), 1);
    }
    // The first two cases carry the Request type, so this shows that a refused header never gets
    // as far as a servant.
    EXPECT_TRUE(servant->executed.empty());
}

TEST_F(Dispatch, PeerThatClosesIsClosed) {
    GiopClient client(*orb);
    // Without this pass, entry 0 would have no socket yet, open() would be false at once and the
    // loop below would not run.
    client.silentFor(1);  // accepted
    client.raw().close();
    const auto open = [&] { return CoreTestAccess::entry(*orb, 0).oSocket != nullptr; };
    // Bounded, so that a connection which is never closed fails the test instead of hanging it.
    for (int i = 0; i < 20 && open(); ++i) orb->performWork(10);
    EXPECT_FALSE(open());
    // A peer's orderly close shows up as a read of zero octets, logged as an empty message.
    EXPECT_EQ(count("W Empty message received"), 1);
    EXPECT_EQ(count("I c1 Close ORB socket connection"), 1);
}

// --- Ids that are not pending ---

struct UnknownIdCase {
    const char* name;
    Octets message;
    // The text after the prefix that all cases share, which the loop adds.
    std::string complaint;
};

TEST_F(Dispatch, MessageForAnIdNotPendingIsLoggedOnce) {
    // The id -1 has all 32 bits set and is logged unsigned, as 4294967295. The LocateReply
    // complaint is the one that names no id.
    const UnknownIdCase cases[] = {
        {"Reply 1.2", replyMessage(kGiop12, 77), "Reply for unknown request 77 received"},
        {"Reply 1.0", replyMessage(kGiop10, 77), "Reply for unknown request 77 received"},
        {"Reply with the largest id", replyMessage(kGiop11, -1), "Reply for unknown request 4294967295 received"},
        {"CancelRequest", giopMessage(kGiop12, GiopMsg::CancelRequest, [](cOrbStream& s) { s.writeUlong(77); }),
         "CancelRequest for unknown request 77 received"},
        // Late, like a Reply: the connection and the requests pending on it stay.
        {"LocateReply", giopMessage(kGiop12, GiopMsg::LocateReply,
                                    [](cOrbStream& s) {
                                        s.writeUlong(77);
                                        s.writeUlong(giop::kObjectHere);
                                    }),
         "Unknown LocateReply received"},
        {"Fragment", giopMessage(kGiop12, GiopMsg::Fragment, [](cOrbStream& s) { s.writeUlong(77); }),
         "Fragment for unknown request 77 received"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = errorLines().size();
        GiopClient client(*orb);
        client.send(c.message);
        // TCP keeps the order, so once the LocateReply is back the message before it has been
        // handled and its error is in the log.
        expectStillServes(client);
        const auto errors = errorLines();
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_EQ(errors.back(), "Error: 0x80040001, ConnRecvMsg, " + c.complaint);
    }
}

// --- Fragments ---

TEST_F(Dispatch, RequestInThreeFragmentsExecutedOnce) { expectFragmentedRequestServedOnce(0); }

// Each fragment arrives in pieces, headers cut too, with a pass after each piece.
TEST_F(Dispatch, FragmentsArrivingInPiecesStillJoin) { expectFragmentedRequestServedOnce(7); }

// The cancel names id 4, which the first fragment opened, so it logs no error itself. The two
// later fragments then find no such request and log one error each, while their octets are still
// consumed and the connection stays in step.
TEST_F(Dispatch, CancelledFragmentedRequestIsDropped) {
    auto echo = serving.connected("Key");
    GiopClient client(*orb);
    const auto& parts = captures::kOmniFragmentedRequest;
    client.send(parts[0]);
    client.send(giopMessage(kGiop12, GiopMsg::CancelRequest, [](cOrbStream& s) { s.writeUlong(4); }));
    client.send(parts[1]);
    client.send(parts[2]);
    expectStillServes(client);
    EXPECT_TRUE(echo->executed.empty());
    EXPECT_EQ(errorLines(), (std::vector<std::string>{"Error: 0x80040001, ConnRecvMsg, Fragment for unknown request 4 received",
                                                     "Error: 0x80040001, ConnRecvMsg, Fragment for unknown request 4 received"}));
}

// --- Replies of requests that ran nested passes ---

// The servant's execute runs passes of its own, as one that calls out does. While it runs, a
// nested pass closes its client's connection and gives the slot to a new client: the reply is
// dropped, not sent to the newcomer.
TEST_F(Dispatch, ReplyNeverReachesAnotherClient) {
    // Optionals let the handler create the second client only after the first has closed, and both
    // outlive the handler.
    std::optional<GiopClient> first(std::in_place, *orb);
    std::optional<GiopClient> second;
    servant->onExecute = [&](const std::string&, cOrbStream&, cOrbStream& out) {
        // Entry 0 looks the same before and after reuse; the incarnation tells one connection in
        // it from the next.
        const uint32_t served = CoreTestAccess::entry(*orb, 0).incarnation;
        first->raw().close();
        second.emplace(*orb);
        for (int i = 0; i < 100 && CoreTestAccess::entry(*orb, 0).incarnation == served; ++i) orb->performWork(10);
        EXPECT_NE(CoreTestAccess::entry(*orb, 0).incarnation, served) << "the slot was not reused";
        // The reply is still written in full although its connection has gone; it is dropped
        // later, when it would be sent.
        out.writeLong(1);
        return 0;
    };
    first->send(requestMessage(orb, kGiop12, "k", "op", 2));
    // The first client's socket is closed by the handler, so the test runs the passes itself
    // instead of waiting in next().
    for (int i = 0; i < 100 && servant->executed.empty(); ++i) orb->performWork(10);
    ASSERT_EQ(servant->executed.size(), 1u);
    // The log names c1, the connection the request came on, not the one now in its slot.
    EXPECT_EQ(count("W c1 Reply to 'op' dropped: its connection was closed"), 1);
    EXPECT_TRUE(second->silentFor(3));
    expectStillServes(*second);
}

struct WhileServingCase {
    const char* name;
    // Takes the clock by reference so that a case can move time forward in the middle of a
    // request.
    std::function<void(cOrbImpl&, uint32_t& clock)> during;  // what happens while execute runs
};

// A connection whose request is being served is busy: neither the idle test nor the shutdown
// drain of a nested pass closes it, and no CloseConnection goes out before its reply.
TEST_F(Dispatch, ConnectionOfARequestBeingServedStaysOpen) {
    // The idle case moves the clock from 1000 to 601001. The shutdown case passes false, CORBA's
    // form that does not wait, since the call comes from inside a request that is still running.
    const WhileServingCase cases[] = {
        {"idle beyond the limit", [](cOrbImpl&, uint32_t& clock) { clock += 600001; }},
        {"shutdown", [](cOrbImpl& o, uint32_t&) { o.shutdown(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own ORB, because the shutdown case leaves its ORB unusable for
        // another.
        ServingOrb own(kGiop12, 4);
        auto s = own.connected("k");
        uint32_t clock = 1000;
        // Set before the client connects, so the connection's whole life is timed by this clock.
        platform::setTickSource([&] { return clock; });
        s->onExecute = [&](const std::string&, cOrbStream&, cOrbStream& out) {
            c.during(*own.orb, clock);
            for (int i = 0; i < 12; ++i) own.orb->performWork(0);  // one of them tests idleness
            // Checked inside the handler, because the connection may rightly close once the reply
            // is out.
            EXPECT_TRUE(CoreTestAccess::entry(*own.orb, 0).oSocket) << "closed while serving";
            out.writeLong(5);
            return 0;
        };
        GiopClient client(*own.orb);
        client.send(requestMessage(own.orb, kGiop12, "k", "op", 2));
        const auto m = client.next();
        ASSERT_TRUE(m);
        EXPECT_EQ(static_cast<GiopMsg>(m->at(7)), GiopMsg::Reply) << "the reply comes first";
        EXPECT_EQ(readReply(own.orb, *m).body->readLong(), 5);
        // Locals are destroyed in reverse order, so clock goes before own; the source must be
        // cleared while clock still exists.
        platform::setTickSource({});
    }
}

}  // namespace
