#pragma once
// The module's procedures behind the process's ORB slot (mZembra::defaultOrbSlot): they make and
// call the ORB, so they belong to the core.

#include <cstdint>
#include <memory>
#include <string>

namespace zembra {
class cOrbImpl;
}

namespace zembra::mZembra {

// The living ORB, arguments ignored; otherwise (the slot empty or its ORB down) a new ORB
// initialised with them, kept only when its init succeeds. A non-empty ORBId is refused first.
std::shared_ptr<cOrbImpl> orbInit(const std::string& ORBId, const std::string& OAHost, const std::string& OAPort,
                                  int16_t OAVersion, const std::string& ORBDefaultInitRef,
                                  const std::string& ORBInitRef, const std::string& LogFile, int16_t LogLevel,
                                  bool VisiWorkaround);
// The living ORB; BAD_INV_ORDER minor 0 when there is none.
std::shared_ptr<cOrbImpl> getDefaultOrb();

}  // namespace zembra::mZembra
