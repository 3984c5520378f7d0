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
namespace {

// The object as one of its other interfaces; null stays null, an object without it is a type
// mismatch.
template <class To, class From>
std::shared_ptr<To> convertedTo(const std::shared_ptr<From>& p) {
    auto out = std::dynamic_pointer_cast<To>(p);
    if (p && !out) platform::raisePlatform(platform::errTypeMismatch);
    return out;
}

}  // namespace

std::shared_ptr<cOrbObject> cOrbStream::readObject() {
    return labeled("readObject", [&]() -> std::shared_ptr<cOrbObject> {
        auto ref = std::make_shared<cOrbObjRef>();
        if (ref->initByIOR(convertedTo<cOrbImpl>(oOrb_), *this)) return nullptr;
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
        if (readBoolean()) return convertedTo<cOrbAbstractBase>(readObject());
        return types().readAbstractValue(*this, oValueBase);
    });
}

void cOrbStream::writeAbstract(const std::shared_ptr<cOrbAbstractBase>& oAbstract) {
    labeled("writeAbstract", [&] {
        if (types().writeAbstractValue(*this, oAbstract)) return;
        writeBoolean(true);
        writeObject(convertedTo<cOrbObject>(oAbstract));
    });
}

}  // namespace zembra
