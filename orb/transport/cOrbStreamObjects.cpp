// Object references and abstract interfaces on the wire: the nil forms, the repository id an IOR
// goes out under, and the discriminator of an abstract interface. The IOR itself is the
// reference's own. Built into the core, since reading makes references.

#include <memory>

#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/foundation/Handler.h"
#include "orb/platform/ErrNumbers.h"
#include "orb/platform/OrbError.h"
#include "orb/transport/StreamTypes.h"
#include "orb/transport/cOrbStream.h"
#include "orb/types/cOrbAbstractBase.h"

namespace zembra {
std::shared_ptr<cOrbObject> cOrbStream::readObject() {
    return labeled("readObject", [&]() -> std::shared_ptr<cOrbObject> {
        auto ref = std::make_shared<cOrbObjRef>();
        if (ref->initByIOR(platform::convertedTo<cOrbImpl>(oOrb_), *this)) return nullptr;
        return ref;
    });
}

void cOrbStream::writeObject(const std::shared_ptr<cOrbObject>& Obj) {
    labeled("writeObject", [&] {
        const std::shared_ptr<cOrbObjRef> ref = Obj ? Obj->getObjRef() : nullptr;
        if (!ref) {
            writeString("");
            writeUlong(0);
            return;
        }
        // A stub goes out under its own interface's id, not the one its reference carries.
        ref->writeMe(*this, Obj->getId());
    });
}

std::shared_ptr<cOrbAbstractBase> cOrbStream::readAbstract(const std::shared_ptr<cOrbValueBase>& oValueBase) {
    return labeled("readAbstract", [&] {
        if (readBoolean()) return platform::convertedTo<cOrbAbstractBase>(readObject());
        return types().readAbstractValue(*this, oValueBase);
    });
}

void cOrbStream::writeAbstract(const std::shared_ptr<cOrbAbstractBase>& oAbstract) {
    labeled("writeAbstract", [&] {
        if (types().writeAbstractValue(*this, oAbstract)) return;
        writeBoolean(true);
        writeObject(platform::convertedTo<cOrbObject>(oAbstract));
    });
}

}  // namespace zembra
