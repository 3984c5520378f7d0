// The client's clean-up after a failed invocation completes when the log file cannot be written:
// the request's argument stream is destroyed all the same, and the failure reported is the
// invocation's own, not the log's.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/ScriptedPeer.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

struct ClientCase {
    const char* name;
    bool writableLog;
    friend void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }
};

class ClientCleanup : public ::testing::TestWithParam<ClientCase> {};

TEST_P(ClientCleanup, DestroysTheArgumentsAndReportsTheFirstError) {
    ServingOrb serving{cOrbStream::kGIOP_1_2, 4};
    serving.orb->RelativeRoundtripTimeout(10000);
    const bool writable = GetParam().writableLog;
    // The peer finds the object, and closes the connection in place of the reply, the log
    // failing from then on when the case says so.
    ScriptedPeer peer{[&](const PeerMessage& m) {
        if (m.type == kLocateRequestMsg) return PeerAnswer{peerLocateReply(m.version, m.reqId, kObjectHere)};
        if (m.type != kRequestMsg) return PeerAnswer{};
        if (!writable) serving.makeLogUnwritable();
        return PeerAnswer{{}, true};
    }};
    // As read from an IOR: no LocateRequest goes first, so the request goes out on a new
    // connection and is not resent when the peer closes it.
    auto url = std::make_shared<cOrbObjRef>();
    url->initByURL(serving.orb, ":1.2@127.0.0.1:" + std::to_string(peer.port()) + "/k", "1", "IDL:Test/Servant:1.0",
                   0, 0);
    auto ref = serving.orb->stringToObject(serving.orb->objectToString(url))->getObjRef();
    url->releaseMe();
    auto request = ref->Request("op", false);
    request->InArg()->writeLong(7);
    const auto err = raisedBy([&] { request->invokeReqst(false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Source.rfind("invokeReqst", 0), 0u) << err->Source;
    EXPECT_EQ(err->Description.find("File"), std::string::npos) << err->Source << ": " << err->Description;
    EXPECT_FALSE(request->InArg()->isInitialized()) << "the arguments were left";
    EXPECT_EQ(mZembra::errStackDepth(), 0);
    request->delete_();
    ref->releaseMe();
}

INSTANTIATE_TEST_SUITE_P(Logs, ClientCleanup,
                         ::testing::Values(ClientCase{"WritableLog", true}, ClientCase{"UnwritableLog", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
