#pragma once
// An abstract interface instance: either an object reference or a value.

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbAbstractBase : public virtual platform::AutomationObject {
public:
    virtual bool isObjRef() = 0;
};

}  // namespace zembra
