// Messages that arrive in pieces at the event loop: a peer that stops part way holds no other
// client up, its message is completed by later passes when the rest comes, and a message that
// does not complete within the socket's receive deadline closes its own connection only.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orb/core/GiopHeaders.h"
#include "orb/core/cOrbImpl.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/CoreTestAccess.h"
#include "tests/support/GiopClient.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

using Access = CoreTestAccess;
constexpr int16_t kGiop12 = cOrbStream::kGIOP_1_2;

// An ORB whose servant "calc" answers inc with its argument plus one, a peer that sends a message
// only in part, and another client.
class PartialMessage : public ::testing::Test {
protected:
    void SetUp() override {
        calc->onExecute = [](const std::string&, cOrbStream& in, cOrbStream& out) {
            out.writeLong(in.readLong() + 1);
            return 0;
        };
        // The slow peer's connection is accepted first, and gets a short deadline.
        for (int i = 0; i < 100 && !Access::entry(*orb, 0).oSocket; ++i) orb->performWork(10);
        ASSERT_TRUE(Access::entry(*orb, 0).oSocket);
        Access::entry(*orb, 0).oSocket->RecvDeadline(kDeadlineMs);
    }

    static Octets inc(const std::shared_ptr<cOrbImpl>& orb, int32_t reqId) {
        return requestMessage(orb, kGiop12, "calc", "inc", reqId, false, [reqId](cOrbStream& a) { a.writeLong(reqId); });
    }
    static void sendPart(GiopClient& client, const Octets& m, size_t from, size_t to) {
        client.send(Octets(m.begin() + static_cast<std::ptrdiff_t>(from), m.begin() + static_cast<std::ptrdiff_t>(to)));
    }
    // The client's request is answered with its id plus one.
    void expectAnswered(GiopClient& client, int32_t reqId) {
        const auto m = client.next();
        ASSERT_TRUE(m) << "request " << reqId << " was not answered";
        const ReadReply r = readReply(orb, *m);
        EXPECT_EQ(r.reqId, reqId);
        EXPECT_EQ(r.body->readLong(), reqId + 1);
    }
    std::vector<std::string> errorLines() const {
        std::vector<std::string> out;
        for (const auto& line : serving.logLines())
            if (line.starts_with("Error: ")) out.push_back(line);
        return out;
    }

    // Long enough for the other client's calls; the passes never wait for it.
    static constexpr int32_t kDeadlineMs = 3000;

    ServingOrb serving{kGiop12, 4};
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    std::shared_ptr<TestServant> calc = serving.connected("calc");
    GiopClient slow{*orb};
};

// The slow peer's request stops in its body; another client's calls are answered meanwhile, and
// the request is answered once its last octets have come one at a time, a pass after each.
TEST_F(PartialMessage, AStalledRequestHoldsNoOneUpAndCompletesLater) {
    const Octets request = inc(orb, 2);
    const size_t cut = 12 + 10;
    sendPart(slow, request, 0, cut);
    ASSERT_TRUE(slow.silentFor(3));
    ASSERT_TRUE(Access::entry(*orb, 0).oPending) << "the part that came is kept";

    GiopClient other(*orb);
    for (int32_t id = 4; id <= 8; id += 2) {
        other.send(inc(orb, id));
        expectAnswered(other, id);
    }
    EXPECT_TRUE(Access::entry(*orb, 0).oSocket) << "the slow peer's connection is still open";
    EXPECT_EQ(calc->executed.size(), 3u);

    for (size_t at = cut; at < request.size(); ++at) {
        sendPart(slow, request, at, at + 1);
        orb->performWork(10);
    }
    expectAnswered(slow, 2);
    EXPECT_FALSE(Access::entry(*orb, 0).oPending);
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

struct OverdueCase {
    const char* name;
    size_t sent;     // octets of the request
    size_t missing;  // what the receive that timed out still wanted
};

class OverdueMessage : public PartialMessage, public ::testing::WithParamInterface<OverdueCase> {};

// A message that never completes: once the deadline has passed since its first octets, the next
// pass that looks at it closes that connection (a CloseConnection, then the end), with the failure
// of a receive that timed out; the other client goes on being served.
TEST_P(OverdueMessage, ClosesItsConnectionOnlyAfterTheDeadline) {
    const OverdueCase& c = GetParam();
    Access::entry(*orb, 0).oSocket->RecvDeadline(100);
    const Octets request = inc(orb, 2);
    GiopClient other(*orb);
    sendPart(slow, request, 0, c.sent);
    const auto got = slow.untilEnd();
    ASSERT_TRUE(got) << "the connection was not closed";
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(static_cast<GiopMsg>(got->at(0).at(7)), GiopMsg::CloseConnection);
    const size_t missing = c.missing ? c.missing : request.size() - c.sent;
    EXPECT_EQ(errorLines(), std::vector<std::string>{"Error: 0x8004274C, Orb.performWork:ConnRecvMsg:recvGIOP:recvBuffer, "
                                                     "recv(" + std::to_string(missing) + ") failed"});
    EXPECT_FALSE(Access::entry(*orb, 0).oPending);

    other.send(inc(orb, 4));
    expectAnswered(other, 4);
    EXPECT_EQ(calc->executed.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OverdueMessage,
                         ::testing::Values(OverdueCase{"InTheHeader", 5, 7}, OverdueCase{"InTheBody", 22, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
