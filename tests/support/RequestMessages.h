#pragma once
// Test helpers: GIOP messages for the tests of the request path. Written by a reference's own
// header writers; received as a peer's message (the stream's receive is the one member that takes
// a message's byte order and fragment flag from its header, so those octets go through it, over a
// loopback connection that lives for the call); loaded as a whole big-endian message stands after
// a receive, without one; and a Reply's header read as a client reads it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/transport/StreamOrb.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/ConnectedSocket.h"
#include "tests/support/CoreTestAccess.h"

namespace zembra::testing {

// The message a reference writes for an outgoing request to it; the operation "" makes it a
// LocateRequest. Positioned behind the header, where the arguments go.
inline std::shared_ptr<cOrbStream> writtenRequest(const std::shared_ptr<cOrbImpl>& orb, cOrbObjRef& ref,
                                                  const std::string& operation, bool oneway = false,
                                                  int32_t reqId = 2) {
    auto out = std::make_shared<cOrbStream>();
    auto request = std::make_shared<cOrbRequest>();
    request->initOutRequest(orb, ref.getObjRef(), operation, !oneway, reqId, out);
    if (operation.empty()) CoreTestAccess::writeLocateReqst(ref, *out, *request);
    else CoreTestAccess::writeReqstHead(ref, *out, *request);
    return out;
}

// A Reply's header as a client reads it, the contexts where its version puts them; the stream is
// read from its body's start on.
struct ReplyHead {
    int32_t reqId = 0;
    int32_t status = -1;
};

inline ReplyHead readReplyHead(cOrbObjRef& ref, cOrbStream& reply) {
    reply.sendGIOPToReadAgain();
    const bool contextsFirst = reply.getGIOPVersion() != cOrbStream::kGIOP_1_2;
    if (contextsFirst) CoreTestAccess::readReplyContexts(ref, reply);
    ReplyHead head;
    head.reqId = reply.readUlong();
    head.status = reply.readUlong();
    if (!contextsFirst) {
        CoreTestAccess::readReplyContexts(ref, reply);
        reply.readAlign(8);
    }
    return head;
}

// A peer's message from its octets, positioned at the body.
inline std::shared_ptr<cOrbStream> receivedStream(std::shared_ptr<StreamOrb> orb, const std::vector<uint8_t>& octets) {
    Connected c;
    c.peer.send(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
    EXPECT_TRUE(c.sock->recvWait(10000));
    auto s = std::make_shared<cOrbStream>();
    s->initStream(std::move(orb), cOrbStream::kGIOP_1_0);
    s->recvGIOPFromSocket(c.sock);
    return s;
}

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
