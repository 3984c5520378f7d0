// Urgent data is an octet of the stream like any other: a peer's TCP urgent octet neither makes
// the waits on its socket fail nor spoils the connections of others. Before a request, it is what
// the GIOP reader sees first, so the message is refused with a MessageError. Real sockets on
// loopback; the urgent octet is sent with MSG_OOB.

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <memory>
#include <optional>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ConnectedSocket.h"
#include "tests/support/GiopClient.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

void sendUrgent(const RawSocket& s, char octet) { ASSERT_EQ(::send(s.fd(), &octet, 1, MSG_OOB), 1); }

// The client's side: a pooled connection whose peer sent an urgent octet is readable, and the
// octet is there to be read in its place.
TEST(UrgentData, IsReadInlineOnAConnectedSocket) {
    Connected c;
    sendUrgent(c.peer, 'U');
    c.peer.send("GIOP");
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.sock->recvWait(1000)) << "wait " << i;
    std::vector<uint8_t> got(5);
    c.sock->recvBuffer(got, 0, 5);
    EXPECT_EQ(std::string(got.begin(), got.end()), "UGIOP");
    c.sock->termConnect();
}

// The server's side: the octet spoils only the message it precedes, which the ORB refuses with a
// MessageError; the next connection is served as ever.
TEST(UrgentData, BeforeARequestGetsAMessageError) {
    ServingOrb serving;
    serving.connected("k");
    const Octets request = requestMessage(serving.orb, cOrbStream::kGIOP_1_2, "k", "op");

    GiopClient urgent(*serving.orb);
    sendUrgent(urgent.raw(), 'U');
    urgent.send(request);
    const std::optional<std::vector<Octets>> got = urgent.untilEnd();
    ASSERT_TRUE(got) << "the connection stayed open";
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(static_cast<GiopMsg>(got->at(0).at(7)), GiopMsg::MessageError);

    GiopClient plain(*serving.orb);
    plain.send(request);
    const std::optional<Octets> reply = plain.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(static_cast<GiopMsg>(reply->at(7)), GiopMsg::Reply);
    for (const std::string& line : serving.logLines()) EXPECT_EQ(line.find("INTERNAL"), std::string::npos) << line;
}

}  // namespace
