#pragma once
// Test helper: the private header members of an object reference, which its own binding and
// invocation call.

#include <memory>
#include <string>
#include <utility>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/transport/cOrbStream.h"

namespace zembra::testing {

struct ObjRefAccess {
    static void writeRequestHeader(cOrbObjRef& ref, cOrbStream& out, cOrbRequest& request) {
        ref.writeReqstHeadFw(out, request);
    }
    static void writeLocateRequestHeader(cOrbObjRef& ref, cOrbStream& out, cOrbRequest& request) {
        ref.writeLocateReqstFw(out, request);
    }
    static void readReplyContexts(cOrbObjRef& ref, cOrbStream& in) { ref.readReplyServiceContextFw(in); }
    // Sets the forward reference, as a LOCATION_FORWARD answer would.
    static void setForward(cOrbObjRef& ref, std::shared_ptr<cOrbObjRef> forward) {
        ref.oObjRefFw_ = std::move(forward);
    }
};

// The message a reference writes for an outgoing request to it; the operation "" makes it a
// LocateRequest. Positioned behind the header, where the arguments go.
inline std::shared_ptr<cOrbStream> writtenRequest(const std::shared_ptr<cOrbImpl>& orb, cOrbObjRef& ref,
                                                  const std::string& operation, bool oneway = false,
                                                  int32_t reqId = 2) {
    auto out = std::make_shared<cOrbStream>();
    auto request = std::make_shared<cOrbRequest>();
    request->initOutRequest(orb, ref.getObjRef(), operation, !oneway, reqId, out);
    if (operation.empty()) ObjRefAccess::writeLocateRequestHeader(ref, *out, *request);
    else ObjRefAccess::writeRequestHeader(ref, *out, *request);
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
    if (contextsFirst) ObjRefAccess::readReplyContexts(ref, reply);
    ReplyHead head;
    head.reqId = reply.readUlong();
    head.status = reply.readUlong();
    if (!contextsFirst) {
        ObjRefAccess::readReplyContexts(ref, reply);
        reply.readAlign(8);
    }
    return head;
}

}  // namespace zembra::testing
