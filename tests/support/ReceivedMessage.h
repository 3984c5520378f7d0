#pragma once
// Test helper: octets received as a peer's message. The stream's receive is the one member that
// takes a message's byte order and fragment flag from its header, so the octets go through it,
// over a loopback connection that lives only for the call (the kernel holds them meanwhile).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "orb/transport/StreamOrb.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ConnectedSocket.h"

namespace zembra::testing {

struct ReceivedMessage {
    int16_t msgType = -1;
    std::shared_ptr<cOrbStream> stream;  // positioned at the body
};

inline ReceivedMessage receiveMessage(std::shared_ptr<StreamOrb> orb, const std::vector<uint8_t>& octets) {
    Connected c;
    c.peer.send(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
    EXPECT_TRUE(c.sock->recvWait(10000));
    ReceivedMessage out;
    out.stream = std::make_shared<cOrbStream>();
    out.stream->initStream(std::move(orb), cOrbStream::kGIOP_1_0);
    out.msgType = out.stream->recvGIOPFromSocket(c.sock);
    return out;
}

inline std::shared_ptr<cOrbStream> receivedStream(std::shared_ptr<StreamOrb> orb, const std::vector<uint8_t>& octets) {
    return receiveMessage(std::move(orb), octets).stream;
}

}  // namespace zembra::testing

namespace zembra::testing {

// A whole big-endian message as it stands after a receive, without one: its octets written into a
// stream of the version its header names, positioned at the body. (Big-endian and unfragmented is
// what a new stream assumes.)
inline std::shared_ptr<cOrbStream> loadedMessage(std::shared_ptr<StreamOrb> orb, const std::vector<uint8_t>& octets) {
    EXPECT_GE(octets.size(), 12u);
    EXPECT_EQ(octets.size() < 7 ? -1 : octets[6], 0) << "a loaded message is big-endian and whole";
    auto s = std::make_shared<cOrbStream>();
    s->initStream(std::move(orb), static_cast<int16_t>(octets.size() < 6 ? 0 : 0x100 | octets[5]));
    s->writeOctets(octets, static_cast<int32_t>(octets.size()));
    s->setPos(12);
    return s;
}

}  // namespace zembra::testing
