// Members of cOrbRequest whose tasks are still to come. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

bool cOrbRequest::initInRequest(const std::shared_ptr<cOrbImpl>&, int32_t, const std::shared_ptr<cOrbStream>&) {
    notYet();
}
std::shared_ptr<cOrbStream> cOrbRequest::replyRequest() { notYet(); }
void cOrbRequest::initOutRequest(const std::shared_ptr<cOrbImpl>&, const std::shared_ptr<cOrbObjRef>&,
                                 const std::string&, bool, int32_t, const std::shared_ptr<cOrbStream>&) { notYet(); }
void cOrbRequest::delete_() { notYet(); }
std::shared_ptr<cOrbStream> cOrbRequest::InArg() { notYet(); }
bool cOrbRequest::invokeReqst(bool) { notYet(); }
bool cOrbRequest::addReqstFragment(const std::shared_ptr<cOrbStream>&) { notYet(); }

}  // namespace zembra
