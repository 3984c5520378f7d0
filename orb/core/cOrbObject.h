#pragma once
// The common face of everything that stands for a remote object on the client side: the object
// reference itself and the typed stubs that programs write over it.

#include <memory>
#include <string>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbObjRef;

class cOrbObject : public virtual platform::AutomationObject {
public:
    // Binds the object to a reference; true when the reference is null (a nil object).
    virtual bool setObjRef(const std::shared_ptr<cOrbObjRef>& ObjRef, bool Check) = 0;
    // The reference behind the object; null for a nil object.
    virtual std::shared_ptr<cOrbObjRef> getObjRef() = 0;
    // The repository id under which the object is marshalled.
    virtual std::string getId() = 0;
};

}  // namespace zembra
