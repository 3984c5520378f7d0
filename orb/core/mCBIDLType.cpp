// Narrowing an object to the IDLType stub.

#include "orb/core/mCBIDLType.h"

#include "orb/core/cCBIDLType.h"
#include "orb/foundation/Handler.h"

namespace zembra::mCBIDLType {
namespace {

std::shared_ptr<cCBIDLType> narrowed(const std::shared_ptr<cOrbObject>& obj, bool Check) {
    if (!obj) return nullptr;
    auto stub = std::make_shared<cCBIDLType>();
    // A true result means there was no reference to take, so the stub is dropped and the caller
    // gets null; a failed type check raises instead.
    if (stub->setObjRef(obj->getObjRef(), Check)) return nullptr;
    return stub;
}

}  // namespace

std::shared_ptr<cCBIDLType> narrow(const std::shared_ptr<cOrbObject>& obj) {
    return labeled("narrow", [&] { return narrowed(obj, true); });
}

std::shared_ptr<cCBIDLType> narrowUnchecked(const std::shared_ptr<cOrbObject>& obj) {
    // Failures carry the same "narrow" label as the checked form.
    return labeled("narrow", [&] { return narrowed(obj, false); });
}

}  // namespace zembra::mCBIDLType
