#pragma once
// What a server program's servants implement. The object adapter gives a connected servant its
// reference through ObjRef; the request object asks it for its repository ids and hands it every
// incoming operation other than the built-in ones.

#include <cstdint>
#include <memory>
#include <string>

#include "orb/platform/AutomationObject.h"

namespace zembra {

class cOrbObjRef;
class cOrbStream;

class cOrbSkeleton : public virtual platform::AutomationObject {
public:
    // Item 0: the most derived interface's id; 1, 2, ...: the ids "_is_a" also answers; then "".
    virtual std::string TypeId(int16_t Item) = 0;
    virtual std::shared_ptr<cOrbObjRef> ObjRef() = 0;
    virtual void ObjRef(const std::shared_ptr<cOrbObjRef>& value) = 0;
    // Reads the arguments from oIn (positioned at the first one) and writes the results, or an
    // exception's body, into oOut (which already holds the Reply header). Returns 0, or the GIOP
    // reply status to report (1 user exception, 2 system exception, 3 and 4 forwards).
    virtual int32_t execute(const std::string& sOperation, cOrbStream& oIn, cOrbStream& oOut) = 0;
};

}  // namespace zembra
