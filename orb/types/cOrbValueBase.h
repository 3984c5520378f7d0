#pragma once
// A valuetype instance: the stream frames it, the instance reads and writes its own state.

#include <cstdint>
#include <string>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbStream;

class cOrbValueBase : public virtual platform::AutomationObject {
public:
    // Positive, fixed for the instance's life, different for every instance.
    virtual int32_t UniqueId() = 0;
    // Reads exactly the state writeMe writes, into an instance a factory made empty.
    virtual void initByRead(cOrbStream& oIn) = 0;
    virtual void writeMe(cOrbStream& oOut) = 0;
    // Item 0: the value's own repository id; 1, 2, ...: its base ids; then "".
    virtual std::string getIds(int16_t Item) = 0;
    // True asks for chunked state.
    virtual bool isCustom() = 0;
};

}  // namespace zembra
