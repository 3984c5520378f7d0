// Object references and abstract interfaces on the wire. Reading one makes a reference bound to
// the ORB, so the stream hands them to its ORB (StreamOrb), which gives the value side of an
// abstract interface to its type system; a null object needs no ORB.

#include <memory>

#include "orb/foundation/Handler.h"
#include "orb/platform/AutomationObject.h"
#include "orb/transport/cOrbStream.h"

namespace zembra {

std::shared_ptr<cOrbObject> cOrbStream::readObject() {
    return labeled("readObject", [&] { return platform::deref(oOrb_).readObjectFrom(*this); });
}

void cOrbStream::writeObject(const std::shared_ptr<cOrbObject>& Obj) {
    labeled("writeObject", [&] {
        if (Obj) {
            platform::deref(oOrb_).writeObjectTo(*this, Obj);
            return;
        }
        writeString("");
        writeUlong(0);
    });
}

std::shared_ptr<cCBIDLType> cOrbStream::readTypeDef() {
    const std::shared_ptr<cOrbObject> obj = readObject();
    return obj ? platform::deref(oOrb_).typeDefOf(obj) : nullptr;
}

void cOrbStream::writeTypeDef(const std::shared_ptr<cCBIDLType>& stub) {
    writeObject(stub ? platform::deref(oOrb_).objectOfTypeDef(stub) : nullptr);
}

std::shared_ptr<cOrbAbstractBase> cOrbStream::readAbstract(const std::shared_ptr<cOrbValueBase>& oValueBase) {
    return labeled("readAbstract", [&] {
        return platform::deref(oOrb_).readAbstractFrom(*this, oValueBase);
    });
}

void cOrbStream::writeAbstract(const std::shared_ptr<cOrbAbstractBase>& oAbstract) {
    // No part of an item that fails stays, its discriminator included.
    labeled("writeAbstract", [&] {
        writeWhole([&] { platform::deref(oOrb_).writeAbstractTo(*this, oAbstract); });
    });
}

}  // namespace zembra
