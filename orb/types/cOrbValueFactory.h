#pragma once
// Makes empty instances of one value type, for the stream to fill.

#include <memory>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbValueBase;

class cOrbValueFactory : public virtual platform::AutomationObject {
public:
    virtual std::shared_ptr<cOrbValueBase> newUninitValue() = 0;
};

}  // namespace zembra
