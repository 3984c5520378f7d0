// CloseConnection goes out in the version the connection speaks. A client that sent a GIOP 1.0 or
// 1.1 request and received nothing sends none when it closes the connection (before GIOP 1.2 only
// the server side may), and never a GIOP 1.2 one for its listen point's version; after a 1.2
// request it sends a 1.2 one. The server's side closes a 1.0 or 1.1 connection in that version.
// Real sockets on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/GiopClient.h"
#include "tests/support/ScriptedPeer.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;
using namespace std::chrono_literals;

namespace {

std::string versionName(const ::testing::TestParamInfo<int16_t>& info) {
    return "Giop1" + std::to_string(info.param & 0xFF);
}

// Runs the shutdown drain, which closes every connection, to its end.
void drain(cOrbImpl& orb) {
    orb.shutdown(false);
    for (int i = 0; i < 1000 && orb.state() != OrbState::ORB_STATE_SHUT_DOWN; ++i) orb.performWork(10);
    ASSERT_EQ(orb.state(), OrbState::ORB_STATE_SHUT_DOWN);
}

class ClientCloseConnection : public ::testing::TestWithParam<int16_t> {};

TEST_P(ClientCloseConnection, IsInTheVersionItsConnectionSpoke) {
    const int16_t version = GetParam();
    ScriptedPeer peer{[](const PeerMessage&) { return PeerAnswer{}; }};
    ServingOrb serving{cOrbStream::kGIOP_1_2, 4};  // its listen point speaks 1.2
    serving.orb->RelativeRoundtripTimeout(5000);
    // No LocateRequest goes first, whose reply would tell the connection's version: only the
    // oneway request goes out, and nothing comes back.
    serving.orb->OnewayRebind(false);
    auto ref = std::make_shared<cOrbObjRef>();
    ref->initByURL(serving.orb,
                   ":" + mZembra::giopVersionStr(version) + "@127.0.0.1:" + std::to_string(peer.port()) + "/k", "1",
                   "IDL:Test/Servant:1.0", 0, 0);
    auto request = ref->Request("note", true);
    request->invokeReqst(false);
    ASSERT_TRUE(peer.waitForMessages(1, 5s));
    ASSERT_EQ(peer.messages().back().type, kRequestMsg);
    ref->releaseMe();
    drain(*serving.orb);
    peer.waitForMessages(2, 200ms);

    std::vector<int16_t> closes;
    for (const PeerMessage& m : peer.messages())
        if (m.type == kCloseConnectionMsg) closes.push_back(m.version);
    if (version < cOrbStream::kGIOP_1_2) EXPECT_TRUE(closes.empty()) << "a GIOP 1." << (closes[0] & 0xFF) << " close";
    else EXPECT_EQ(closes, std::vector<int16_t>{version});
}

INSTANTIATE_TEST_SUITE_P(Versions, ClientCloseConnection,
                         ::testing::Values(cOrbStream::kGIOP_1_0, cOrbStream::kGIOP_1_1, cOrbStream::kGIOP_1_2),
                         versionName);

class ServerCloseConnection : public ::testing::TestWithParam<int16_t> {};

TEST_P(ServerCloseConnection, IsInTheVersionItsConnectionSpoke) {
    const int16_t version = GetParam();
    ServingOrb serving{cOrbStream::kGIOP_1_2, 4};
    serving.connected("k");
    GiopClient client(*serving.orb);
    client.send(requestMessage(serving.orb, version, "k", "", 2));  // a LocateRequest
    ASSERT_TRUE(client.next());
    serving.orb->shutdown(false);
    const std::optional<std::vector<Octets>> got = client.untilEnd();
    ASSERT_TRUE(got);
    const Octets closing = giopMessage(version, GiopMsg::CloseConnection);
    EXPECT_EQ(*got, std::vector<Octets>{closing});
}

INSTANTIATE_TEST_SUITE_P(Versions, ServerCloseConnection,
                         ::testing::Values(cOrbStream::kGIOP_1_0, cOrbStream::kGIOP_1_1), versionName);

}  // namespace
