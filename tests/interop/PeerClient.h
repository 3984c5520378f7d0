#pragma once
// Our ORB as the client of one peer object: initialised on loopback with its log in a folder of
// its own, a reference made from the peer's IOR, and calls whose arguments a function writes. The
// reference is released and the ORB shut down at the end.

#include <functional>
#include <memory>
#include <string>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/transport/cOrbStream.h"
#include "tests/support/TempDir.h"

namespace zembra::interop {

class PeerClient {
public:
    explicit PeerClient(const std::string& ior) {
        orb->init("", "127.0.0.1", "0", cOrbStream::kGIOP_1_2, "", "", dir.file("orb.log"), 4, false);
        ref = orb->stringToObject(ior)->getObjRef();
    }
    ~PeerClient() {
        ref->releaseMe();
        orb->shutdown(false);
    }
    PeerClient(const PeerClient&) = delete;
    PeerClient& operator=(const PeerClient&) = delete;

    // A two-way call with the arguments written by args; its reply stream.
    std::shared_ptr<cOrbStream> call(const std::string& op, const std::function<void(cOrbStream&)>& args) {
        request = ref->Request(op, false);
        args(*request->InArg());
        request->invokeReqst(false);
        return request->OutRes();
    }

    testing::TempDir dir;
    std::shared_ptr<cOrbImpl> orb = std::make_shared<cOrbImpl>();
    std::shared_ptr<cOrbObjRef> ref;
    std::shared_ptr<cOrbRequest> request;  // the last call's
};

}  // namespace zembra::interop
