#pragma once
// Test helper: the private header members of an object reference, which its own binding and
// invocation call.

#include <memory>
#include <utility>

#include "orb/core/cOrbObjRef.h"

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

}  // namespace zembra::testing
