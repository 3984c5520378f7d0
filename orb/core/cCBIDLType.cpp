// The IDLType stub: its remote members call the reference with the ordinary invocation.

#include "orb/core/cCBIDLType.h"

#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/Handler.h"
#include "orb/platform/AutomationObject.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

// The reader's result is returned by value, and the local request is held until the reader has
// finished with the reply stream.
template <class Read>
auto cCBIDLType::call(const std::string& operation, Read&& read) {
    const std::shared_ptr<cOrbRequest> request = platform::deref(oObjRef_).Request(operation, false);
    request->invokeReqst(false);
    return read(platform::deref(request->OutRes()));
}

int32_t cCBIDLType::defKind() {
    // An IDL attribute is read by invoking an operation named "_get_" plus the attribute's name.
    return labeled("defKind.Get", [&] { return call("_get_def_kind", [](cOrbStream& s) { return s.readUlong(); }); });
}

std::shared_ptr<cOrbTypeCode> cCBIDLType::typeProp() {
    return labeled("typeProp.Get",
                   [&] { return call("_get_type", [](cOrbStream& s) { return s.readTypeCode(); }); });
}

void cCBIDLType::destroy() {
    // The reader is empty because the operation returns nothing; the stub still keeps its
    // reference afterwards.
    labeled("destroy", [&] { call("destroy", [](cOrbStream&) {}); });
}

bool cCBIDLType::setObjRef(const std::shared_ptr<cOrbObjRef>& ObjRef, bool Check) {
    return labeled("setObjRef", [&] {
        if (!ObjRef) {
            oObjRef_ = nullptr;
            return true;
        }
        // Narrowing comes before the assignment, so if it throws, the stub keeps the reference it
        // held.
        ObjRef->narrow(std::string(kRepId), Check, false);
        oObjRef_ = ObjRef;
        return false;
    });
}

}  // namespace zembra
