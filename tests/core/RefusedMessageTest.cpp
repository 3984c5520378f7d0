// How the server refuses what it cannot take, also when its log file cannot be written: a
// message refused as it is received (wrong magic, unsupported version, a size beyond the maximum)
// gets a MessageError, a whole message that fails to unmarshal afterwards (a GIOP 1.2 Request
// whose operation has the count 0) a CloseConnection; either way the connection is closed and
// the loop goes on. A failed log line skips no step of those clean-ups.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/transport/GiopMessageType.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/GiopClient.h"
#include "tests/support/ServingOrb.h"

using namespace zembra;
using namespace zembra::testing;

namespace {

constexpr int16_t k1_2 = cOrbStream::kGIOP_1_2;

Octets withOctet(Octets m, size_t at, uint8_t value) {
    m.at(at) = value;
    return m;
}

// A GIOP 1.2 Request to "k" whose operation string has the count 0.
Octets emptyOperationCount() {
    return giopMessage(k1_2, GiopMsg::Request, [](cOrbStream& s) {
        s.writeUlong(2);     // request id
        s.writeOctet(3);     // response flags
        s.writeOctet(0);     // reserved
        s.writeOctet(0);
        s.writeOctet(0);
        s.writeShort(0);     // KeyAddr
        s.writeUlong(1);
        s.writeOctet('k');
        s.writeUlong(0);     // the operation: no octet, not even the terminating zero
        s.writeUlong(0);     // service contexts
    });
}

struct RefusalCase {
    const char* name;
    std::function<Octets(const ServingOrb&)> message;
    GiopMsg answer;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

Octets request(const ServingOrb& s) { return requestMessage(s.orb, k1_2, "k", "op"); }

const RefusalCase kRefusals[] = {
    {"BadMagic", [](const ServingOrb& s) { return withOctet(request(s), 0, 'X'); }, GiopMsg::MessageError},
    {"UnsupportedVersion", [](const ServingOrb& s) { return withOctet(request(s), 4, 2); }, GiopMsg::MessageError},
    {"SizeBeyondTheMaximum", [](const ServingOrb& s) { return withOctet(request(s), 8, 0x7F); }, GiopMsg::MessageError},
    {"OperationCountZero", [](const ServingOrb&) { return emptyOperationCount(); }, GiopMsg::CloseConnection},
};

class RefusedMessage : public ::testing::TestWithParam<std::tuple<RefusalCase, bool>> {};

TEST_P(RefusedMessage, IsAnsweredAndItsConnectionClosed) {
    const auto& [c, writableLog] = GetParam();
    ServingOrb s;
    s.connected("k");
    s.orb->performWork(0);  // listening
    if (!writableLog) s.makeLogUnwritable();
    GiopClient refused(*s.orb);
    refused.send(c.message(s));
    const std::optional<std::vector<Octets>> got = refused.untilEnd();
    ASSERT_TRUE(got) << "the connection stayed open";
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(static_cast<GiopMsg>(got->at(0).at(7)), c.answer);

    GiopClient served(*s.orb);
    served.send(request(s));
    const std::optional<Octets> reply = served.next();
    ASSERT_TRUE(reply) << "the loop stopped serving";
    EXPECT_EQ(static_cast<GiopMsg>(reply->at(7)), GiopMsg::Reply);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedMessage,
                         ::testing::Combine(::testing::ValuesIn(kRefusals), ::testing::Bool()), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WritableLog" : "UnwritableLog");
                         });

}  // namespace
