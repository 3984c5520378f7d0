// Object references and abstract interfaces in the ORB's streams: the stream's readObject,
// writeObject, readAbstract and writeAbstract come here for what needs the ORB.

#include <memory>

#include "orb/core/cCBIDLType.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbObject.h"
#include "orb/core/mCBIDLType.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/cOrbAbstractBase.h"
#include "orb/types/TypeSystem.h"
#include "orb/types/cOrbValueBase.h"

namespace zembra {
using platform::convertedTo;

std::shared_ptr<cOrbObject> cOrbImpl::readObjectFrom(cOrbStream& oIn) {
    auto ref = std::make_shared<cOrbObjRef>();
    if (ref->initByIOR(selfAs(this), oIn)) return nullptr;
    return ref;
}

void cOrbImpl::writeObjectTo(cOrbStream& oOut, const std::shared_ptr<cOrbObject>& Obj) {
    const std::shared_ptr<cOrbObjRef> ref = Obj ? Obj->getObjRef() : nullptr;
    if (!ref) {
        oOut.writeString("");
        oOut.writeUlong(0);
        return;
    }
    // A stub goes out under its own interface's id, not the one its reference carries.
    ref->writeMe(oOut, Obj->getId());
}

std::shared_ptr<cOrbAbstractBase> cOrbImpl::readAbstractFrom(cOrbStream& oIn,
                                                             const std::shared_ptr<cOrbValueBase>& oValueBase) {
    if (oIn.readBoolean()) return convertedTo<cOrbAbstractBase>(oIn.readObject());
    return typeSystem_->readAbstractValue(oIn, oValueBase);
}

void cOrbImpl::writeAbstractTo(cOrbStream& oOut, const std::shared_ptr<cOrbAbstractBase>& oAbstract) {
    // Null and values are the type system's; a reference goes out here.
    if (typeSystem_->writeAbstractValue(oOut, oAbstract)) return;
    const std::shared_ptr<cOrbObject> obj = convertedTo<cOrbObject>(oAbstract);
    oOut.writeBoolean(true);
    oOut.writeObject(obj);
}

std::shared_ptr<cCBIDLType> cOrbImpl::typeDefOf(const std::shared_ptr<cOrbObject>& obj) {
    return mCBIDLType::narrowUnchecked(obj);
}

std::shared_ptr<cOrbObject> cOrbImpl::objectOfTypeDef(const std::shared_ptr<cCBIDLType>& stub) { return stub; }

}  // namespace zembra
