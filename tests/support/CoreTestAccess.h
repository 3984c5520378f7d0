#pragma once
// Test helper: the private procedures of the connection table and of the message headers, and the
// entries and request states that the event loop, the dispatcher and the request's own members
// bring about, set up directly.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/platform/TickClock.h"
#include "orb/transport/cOrbSocket.h"

namespace zembra {

struct CoreTestAccess {
    // --- Connection table ---

    static ConnEntry& entry(cOrbImpl& orb, int32_t id) { return orb.conn(id); }
    static void incCnt(cOrbImpl& orb) { orb.ConnIncCnt(); }
    static int16_t giopVersion(cOrbImpl& orb, int32_t id) { return orb.ConnGIOPVersion(id); }
    static bool isOpen(cOrbImpl& orb, int32_t id, uint32_t now) { return orb.ConnIsOpen(id, now); }
    static void sendCloseAndClose(cOrbImpl& orb, int32_t id, int16_t type) { orb.ConnSendCloseAndClose(id, type); }
    static void sendMessageError(cOrbImpl& orb, int32_t id) { orb.ConnSendMessageError(id); }
    static void sendCloseConnection(cOrbImpl& orb, int32_t id) { orb.ConnSendCloseConnection(id); }
    static uint32_t tableGeneration(const cOrbImpl& orb) { return orb.lConnTblGen_; }
    static size_t slotCapacity(const cOrbImpl& orb) { return orb.aConn_.size(); }

    // Accepts one connection from listener as the event loop does (into the first free slot, or
    // a new one); returns the slot, or -1 when the accept failed.
    static int32_t accept(cOrbImpl& orb, const std::shared_ptr<cOrbSocket>& listener) {
        int32_t id = 0;
        while (id < orb.lConnCnt_ && orb.conn(id).lHPCnt != 0) ++id;
        const uint32_t incarnation = id < orb.lConnCnt_ ? orb.conn(id).incarnation : 0;
        OAEntry oa;
        oa.oSocket = listener;
        orb.connAccept(oa, platform::tickCount());
        if (id >= orb.lConnCnt_ || orb.conn(id).incarnation == incarnation) return -1;
        return id;
    }

    // Puts req in front of the entry's pending list, as a waiting client or a queued fragmented
    // request does.
    static void linkPending(cOrbImpl& orb, int32_t id, const std::shared_ptr<cOrbRequest>& req) {
        ConnEntry& e = orb.conn(id);
        req->NextRequest(e.oReqList);
        e.oReqList = req;
    }

    // --- Object references: the message headers ---

    static void writeReqstHead(cOrbObjRef& ref, cOrbStream& out, cOrbRequest& request) {
        ref.writeReqstHeadFw(out, request);
    }
    static void writeLocateReqst(cOrbObjRef& ref, cOrbStream& out, cOrbRequest& request) {
        ref.writeLocateReqstFw(out, request);
    }
    static void readReplyContexts(cOrbObjRef& ref, cOrbStream& in) { ref.readReplyServiceContextFw(in); }
    // Sets the forward reference, as a forwarding answer would.
    static void setForward(cOrbObjRef& ref, std::shared_ptr<cOrbObjRef> forward) {
        ref.oObjRefFw_ = std::move(forward);
    }

    // --- Requests ---

    // An outgoing two-way request waiting for its result, as an invocation hands it to the reply
    // wait.
    static std::shared_ptr<cOrbRequest> outgoing(const std::shared_ptr<cOrbImpl>& orb, int32_t reqId,
                                                 const std::string& operation = "op") {
        auto r = std::make_shared<cOrbRequest>();
        r->initOutRequest(orb, nullptr, operation, true, reqId, nullptr);
        r->iResType_ = ResultType::kNoResult;
        return r;
    }

    // A request that is outgoing (waiting for its reply) or incoming (waiting for fragments).
    static std::shared_ptr<cOrbRequest> request(bool outgoing) {
        auto r = std::make_shared<cOrbRequest>();
        r->iReqState_ = outgoing ? 2 : 1;
        r->iResType_ = outgoing ? ResultType::kNoResult : ResultType::kNeverInvoked;
        return r;
    }
};

}  // namespace zembra
