// One code set per exchange: a client that writes its request in UTF-8, because the server's own
// char code set is UTF-8, reads the reply in UTF-8 too, also when the reply comes from the forward
// that the request was reissued to. The scripted peer on loopback echoes the string's octets.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/ScriptedPeer.h"
#include "tests/support/ServingOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

struct TextCase {
    const char* name;
    std::string text;  // UTF-8
    int16_t version;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

const TextCase kTexts[] = {
    {"TwoOctetCharGiop11", "h\xC3\xA9", cOrbStream::kGIOP_1_1},
    {"TwoOctetCharGiop12", "h\xC3\xA9", cOrbStream::kGIOP_1_2},
    {"ThreeOctetCharGiop11", "\xE2\x82\xAC" "5", cOrbStream::kGIOP_1_1},
    {"ThreeOctetCharGiop12", "\xE2\x82\xAC" "5", cOrbStream::kGIOP_1_2},
};

class ExchangeCodeSet : public ::testing::TestWithParam<TextCase> {
protected:
    ExchangeCodeSet() { orb->RelativeRoundtripTimeout(10000); }

    // A reference read from an IOR whose profile names UTF-8 as the server's char code set.
    std::shared_ptr<cOrbObjRef> utf8Ref(int16_t version, const std::string& key) {
        auto r = std::make_shared<cOrbObjRef>();
        r->initByURL(orb, ":" + mZembra::giopVersionStr(version) + "@127.0.0.1:" + std::to_string(peer.port()) + "/" +
                              key,
                     "1", "IDL:Test/Servant:1.0", kUtf8, kUtf16);
        auto copy = orb->stringToObject(orb->objectToString(r))->getObjRef();
        r->releaseMe();
        return copy;
    }

    std::string echo(cOrbObjRef& ref) {
        auto request = ref.Request("echo", false);
        request->InArg()->writeString(GetParam().text);
        request->invokeReqst(false);
        return request->OutRes()->readString();
    }

    // The string argument ends the message: its count, its octets and the terminating zero.
    std::vector<uint8_t> lastString(const PeerMessage& m) const {
        const size_t length = 4 + GetParam().text.size() + 1;
        return {m.octets.end() - static_cast<std::ptrdiff_t>(length), m.octets.end()};
    }

    std::vector<PeerMessage> requests() const {
        std::vector<PeerMessage> out;
        for (const PeerMessage& m : peer.messages())
            if (m.type == kRequestMsg) out.push_back(m);
        return out;
    }

    // Requests to "fwd" are echoed; those to "k" are forwarded there when forward is set.
    std::vector<uint8_t> forward;
    ServingOrb serving{cOrbStream::kGIOP_1_2, 4};
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    ScriptedPeer peer{[this](const PeerMessage& m) {
        if (m.type == kLocateRequestMsg) return PeerAnswer{peerLocateReply(m.version, m.reqId, kObjectHere)};
        if (m.type != kRequestMsg) return PeerAnswer{};
        if (m.key == "k" && !forward.empty()) {
            const std::vector<uint8_t> ior = forward;
            return PeerAnswer{peerReply(m.version, m.reqId, kLocationForward,
                                        [ior](PeerMessageWriter& w) { w.align(4).octets(ior); })};
        }
        const std::vector<uint8_t> text = lastString(m);
        return PeerAnswer{peerReply(m.version, m.reqId, kNoException,
                                    [text](PeerMessageWriter& w) { w.align(4).octets(text); })};
    }};
};

TEST_P(ExchangeCodeSet, TheReplyIsReadInTheRequestsCodeSet) {
    auto ref = utf8Ref(GetParam().version, "k");
    EXPECT_EQ(echo(*ref), GetParam().text);
    const std::vector<PeerMessage> seen = requests();
    ASSERT_EQ(seen.size(), 1u);
    const std::vector<uint8_t> sent = lastString(seen[0]);
    EXPECT_EQ(std::string(sent.begin() + 4, sent.end() - 1), GetParam().text) << "written in UTF-8";
    ref->releaseMe();
}

TEST_P(ExchangeCodeSet, AForwardedRetryIsReadInTheRequestsCodeSet) {
    // The forward names no code sets: the reissued request keeps the octets it was written in.
    auto target = std::make_shared<cOrbObjRef>();
    target->initByURL(orb,
                      ":" + mZembra::giopVersionStr(GetParam().version) + "@127.0.0.1:" +
                          std::to_string(peer.port()) + "/fwd",
                      "1", "IDL:Test/Servant:1.0", 0, 0);
    auto ior = orbStream(orb);
    target->writeMe(*ior, target->TypeId());
    target->releaseMe();
    forward = contents(*ior);

    auto ref = utf8Ref(GetParam().version, "k");
    EXPECT_EQ(echo(*ref), GetParam().text);
    const std::vector<PeerMessage> seen = requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].key, "fwd");
    ref->releaseMe();
}

INSTANTIATE_TEST_SUITE_P(Texts, ExchangeCodeSet, ::testing::ValuesIn(kTexts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
