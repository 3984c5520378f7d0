// Members of cOrbImpl whose tasks are still to come. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/mZembra.h"

namespace zembra {
using mZembra::notYet;

// --- Value factories ---
std::shared_ptr<cOrbValueFactory> cOrbImpl::registerValueFactory(const std::string&,
                                                                 const std::shared_ptr<cOrbValueFactory>&) { notYet(); }
void cOrbImpl::unregisterValueFactory(const std::string&) { notYet(); }
std::shared_ptr<cOrbValueFactory> cOrbImpl::lookupValueFactory(const std::string&) { notYet(); }

}  // namespace zembra
