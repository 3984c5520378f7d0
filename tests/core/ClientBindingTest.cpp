// Binding a reference before a request goes out: failover across the addresses of a profile and
// across its IIOP profiles, the first failure raised when every one fails, the claims given up on
// the way, and references that cannot be bound at all. Oneway requests without LocateRequests
// bind without waiting for any answer, so a plain listener is the peer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/OrbTesting.h"
#include "tests/support/RawSocket.h"
#include "tests/support/ServingOrb.h"
#include "tests/transport/StreamTesting.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

class ClientBinding : public ::testing::Test {
protected:
    void SetUp() override { orb->OnewayRebind(false); }

    // A reference from an address list in which {open} stands for the listener's port and {closedN}
    // for ports nothing listens on.
    std::shared_ptr<cOrbObjRef> ref(std::string list) {
        for (size_t at; (at = list.find("{open}")) != std::string::npos;) list.replace(at, 6, listener.portText());
        for (int n = 1; n <= 3; ++n) {
            const std::string mark = "{closed" + std::to_string(n) + "}";
            for (size_t at; (at = list.find(mark)) != std::string::npos;) list.replace(at, mark.size(), closedText(n));
        }
        auto r = std::make_shared<cOrbObjRef>();
        r->initByURL(orb, list + "/k", "1", "IDL:Test/Servant:1.0", 0, 0);
        return r;
    }
    std::string closedText(int n) const { return std::to_string(closed[static_cast<size_t>(n - 1)]); }

    // The "I " lines of the log that name a refused connection.
    std::vector<std::string> refusals() const {
        std::vector<std::string> out;
        for (const auto& line : serving.logLines())
            if (line.starts_with("I ") && line.find("Connection refused") != std::string::npos) out.push_back(line);
        return out;
    }

    // Outgoing entries left in the table.
    int outgoingEntries() const {
        int n = 0;
        for (int32_t i = 0; i < orb->connCount(); ++i) n += orb->connEntry(i).lHPCnt > 0 ? 1 : 0;
        return n;
    }

    ServingOrb serving{cOrbStream::kGIOP_1_2, 4};
    const std::shared_ptr<cOrbImpl>& orb = serving.orb;
    RawSocket listener = RawSocket::listener();
    const std::vector<uint16_t> closed{closedPort(), closedPort(), closedPort()};
};

struct FailoverCase {
    const char* name;
    const char* list;
    const char* used;   // the address in use, {open} for the listener's port
    int refused;        // "I " lines naming a refusal
};

const FailoverCase kFailover[] = {
    {"FirstAddressServes", ":1.2@127.0.0.1:{open},:1.2@127.0.0.1:{closed1}", ":1.2@127.0.0.1:{open}", 0},
    {"SecondOfThreeAddresses", ":1.2@127.0.0.1:{closed1},:1.2@127.0.0.1:{open},:1.2@127.0.0.1:{closed2}",
     ":1.2@127.0.0.1:{open}", 1},
    {"LastAddress", ":1.1@127.0.0.1:{closed1},:1.1@127.0.0.1:{closed2},:1.1@127.0.0.1:{open}",
     ":1.1@127.0.0.1:{open}", 2},
    // 1.0 addresses each have a profile of their own.
    {"SecondProfile", ":127.0.0.1:{closed1},:1.2@127.0.0.1:{open}", ":1.2@127.0.0.1:{open}", 1},
    {"ThirdProfile", ":127.0.0.1:{closed1},:1.1@127.0.0.1:{closed2},:127.0.0.1:{open}", ":127.0.0.1:{open}", 2},
};

class ClientFailover : public ClientBinding, public ::testing::WithParamInterface<FailoverCase> {};

TEST_P(ClientFailover, TheFirstAddressThatConnectsIsUsed) {
    const FailoverCase& c = GetParam();
    auto r = ref(c.list);
    auto request = r->Request("op", true);
    std::string used = c.used;
    used.replace(used.find("{open}"), 6, listener.portText());
    EXPECT_EQ(r->IIOPAddress(), used) << "the address whose connection is in use";
    EXPECT_EQ(refusals().size(), static_cast<size_t>(c.refused));
    EXPECT_EQ(outgoingEntries(), 1) << "the refused addresses gave their claims up";

    request->InArg()->writeLong(7);
    EXPECT_FALSE(request->invokeReqst(false));
    RawSocket peer = listener.accept();
    const std::string header = peer.recvExactly(12);
    EXPECT_EQ(header.substr(0, 4), "GIOP");
    EXPECT_EQ(header[7], 0) << "a Request";
}

INSTANTIATE_TEST_SUITE_P(Cases, ClientFailover, ::testing::ValuesIn(kFailover),
                         [](const auto& info) { return std::string(info.param.name); });

// When no address of any profile connects, the first failure is raised: that of the first
// profile's first address, which the connect names.
TEST_F(ClientBinding, EveryProfileFailingRaisesTheFirstFailure) {
    auto r = ref(":127.0.0.1:{closed1},:1.2@127.0.0.1:{closed2},:1.2@127.0.0.1:{closed3}");
    auto err = raisedBy([&] { r->Request("op", true); });
    ASSERT_TRUE(err);
    const platform::ErrorRecord refused = systemError(SysEx::TRANSIENT, 0, "Connection refused, 127.0.0.1:" + closedText(1),
                                                      "request:bindProfileFw:bindProfile:getProfileConn:Orb.ConnGet:"
                                                      "Socket.connect");
    EXPECT_EQ(*err, refused);
    EXPECT_EQ(refusals().size(), 3u);
    EXPECT_EQ(outgoingEntries(), 0) << "no claim is left behind";
    EXPECT_EQ(mZembra::errStackDepth(), 0);

    // The next request walks the profiles again from the first.
    err = raisedBy([&] { r->Request("op", true); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, refused);
}

// A held connection that cannot be reopened is given up, and the other addresses of the profile
// are tried; the held one's failure is the first.
TEST_F(ClientBinding, AHeldConnectionThatFailsIsGivenUp) {
    auto r = ref(":1.2@127.0.0.1:{open},:1.2@127.0.0.1:{closed1}");
    r->Request("op", true);
    const std::string port = listener.portText();
    listener.close();
    // Closed while the reference holds it, the entry stays reserved and the next request reopens it.
    for (int32_t i = 0; i < orb->connCount(); ++i)
        if (orb->connEntry(i).lHPCnt > 0) orb->ConnClose(i, ResultType::kConnLost);
    auto err = raisedBy([&] { r->Request("op", true); });
    ASSERT_TRUE(err);
    EXPECT_EQ(err->Description, systemError(SysEx::TRANSIENT, 0, "Connection refused, 127.0.0.1:" + port, "")
                                    .Description);
    EXPECT_EQ(refusals().size(), 2u) << "the held address, then the other one";
    EXPECT_EQ(outgoingEntries(), 0);
}

TEST_F(ClientBinding, UnbindableReferences) {
    const platform::ErrorRecord noProfile =
        systemError(SysEx::IMP_LIMIT, 1, "Unable to use any profile in IOR.", "request:bindProfileFw:bindProfile");
    // A nil reference, and one whose only profile is not IIOP.
    auto nil = std::make_shared<cOrbObjRef>();
    auto s = orbStream(orb);
    s->writeString("");
    s->writeUlong(0);
    s->setPos(0);
    EXPECT_TRUE(nil->initByIOR(orb, *s));
    auto err = raisedBy([&] { nil->Request("op", false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, noProfile);

    auto other = std::make_shared<cOrbObjRef>();
    s = orbStream(orb);
    s->writeString("IDL:Test/Servant:1.0");
    s->writeUlong(1);
    s->writeUlong(1);  // TAG_MULTIPLE_COMPONENTS
    s->writeUlong(0);
    s->setPos(0);
    EXPECT_FALSE(other->initByIOR(orb, *s));
    err = raisedBy([&] { other->Request("op", false); });
    ASSERT_TRUE(err);
    EXPECT_EQ(*err, noProfile);
}

}  // namespace
