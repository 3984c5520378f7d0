// Members of cOrbObjRef whose tasks are still to come. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

// --- Binding and invocation ---
bool cOrbObjRef::isA(const std::string&) { notYet(); }
void cOrbObjRef::narrow(const std::string&, bool, bool) { notYet(); }
bool cOrbObjRef::nonExistent() { notYet(); }
std::shared_ptr<cOrbRequest> cOrbObjRef::Request(const std::string&, bool) { notYet(); }
bool cOrbObjRef::invokeLocateReqst(const std::shared_ptr<cOrbRequest>&) { notYet(); }
bool cOrbObjRef::invokeReqst(const std::shared_ptr<cOrbRequest>&) { notYet(); }

}  // namespace zembra
