// Members of cOrbObjRef whose tasks are still to come. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/mZembra.h"

namespace zembra {
namespace {
[[noreturn]] void notYet() { mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO); }
}  // namespace

// --- IOR, profiles, address lists ---
cOrbObjRef::~cOrbObjRef() = default;
void cOrbObjRef::releaseMe() { notYet(); }
bool cOrbObjRef::initByIOR(const std::shared_ptr<cOrbImpl>&, cOrbStream&, bool) { notYet(); }
void cOrbObjRef::writeMe(cOrbStream&, const std::string&) { notYet(); }
std::string cOrbObjRef::TypeIdFw() { notYet(); }
std::shared_ptr<cOrbObjRef> cOrbObjRef::ObjRefFw() { notYet(); }
void cOrbObjRef::selectIIOPProfile(int32_t) { notYet(); }
void cOrbObjRef::unselectProfile() { notYet(); }
std::string cOrbObjRef::objectKey() const { notYet(); }
std::string cOrbObjRef::objectKeyFw() { notYet(); }
std::string cOrbObjRef::IIOPAddress() { notYet(); }
std::string cOrbObjRef::IIOPAddressFw() { notYet(); }
int16_t cOrbObjRef::IIOPVersion() const { notYet(); }
int16_t cOrbObjRef::IIOPVersionFw() { notYet(); }
int32_t cOrbObjRef::SNCSCFw() { notYet(); }
int32_t cOrbObjRef::SNCSWFw() { notYet(); }
int32_t cOrbObjRef::TCSCFw() { notYet(); }
int32_t cOrbObjRef::TCSWFw() { notYet(); }
void cOrbObjRef::initByURL(const std::shared_ptr<cOrbImpl>&, const std::string&, const std::string&,
                           const std::string&, int32_t, int32_t) { notYet(); }
int32_t cOrbObjRef::TCSC() const { notYet(); }
int32_t cOrbObjRef::TCSW() const { notYet(); }

// --- Binding and invocation ---
bool cOrbObjRef::isA(const std::string&) { notYet(); }
void cOrbObjRef::narrow(const std::string&, bool, bool) { notYet(); }
bool cOrbObjRef::nonExistent() { notYet(); }
std::shared_ptr<cOrbRequest> cOrbObjRef::Request(const std::string&, bool) { notYet(); }
bool cOrbObjRef::invokeLocateReqst(const std::shared_ptr<cOrbRequest>&) { notYet(); }
bool cOrbObjRef::invokeReqst(const std::shared_ptr<cOrbRequest>&) { notYet(); }
bool cOrbObjRef::setObjRef(const std::shared_ptr<cOrbObjRef>&, bool) { notYet(); }
std::shared_ptr<cOrbObjRef> cOrbObjRef::getObjRef() { notYet(); }

}  // namespace zembra
