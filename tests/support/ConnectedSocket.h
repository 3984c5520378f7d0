#pragma once
// Test helper: one of our sockets connected to a raw loopback peer.

#include <memory>

#include "orb/transport/cOrbSocket.h"
#include "tests/support/RawSocket.h"

namespace zembra::testing {

struct Connected {
    RawSocket listener;
    std::shared_ptr<cOrbSocket> sock = std::make_shared<cOrbSocket>();
    RawSocket peer;

    // peerRecvBuffer > 0 shrinks the peer's receive buffer, so that a peer that does not read
    // soon stops taking octets.
    explicit Connected(int peerRecvBuffer = 0) : listener(RawSocket::listener(5, peerRecvBuffer)) {
        sock->initConnect("127.0.0.1:" + listener.portText());
        peer = listener.accept();
    }
};

}  // namespace zembra::testing
