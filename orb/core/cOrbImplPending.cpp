// Members of cOrbImpl whose tasks are still to come. Until then each raises NO_IMPLEMENT minor 0.

#include "orb/core/cOrbImpl.h"
#include "orb/foundation/mZembra.h"

namespace zembra {
using mZembra::notYet;

// --- TypeCode factory ---
std::shared_ptr<cOrbTypeCode> cOrbImpl::createPrimitiveTc(int32_t) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createStructTc(const std::string&, const std::string&,
                                                       const std::shared_ptr<cCBStructMemberSeq>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createUnionTc(const std::string&, const std::string&,
                                                      const std::shared_ptr<cOrbTypeCode>&,
                                                      const std::shared_ptr<cCBUnionMemberSeq>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createEnumTc(const std::string&, const std::string&,
                                                     const std::shared_ptr<c_StringSeq>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createAliasTc(const std::string&, const std::string&,
                                                      const std::shared_ptr<cOrbTypeCode>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createExceptionTc(const std::string&, const std::string&,
                                                          const std::shared_ptr<cCBStructMemberSeq>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createInterfaceTc(const std::string&, const std::string&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createStringTc(int32_t) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createWstringTc(int32_t) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createFixedTc(int16_t, int16_t) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createSequenceTc(int32_t, const std::shared_ptr<cOrbTypeCode>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createRecursiveSequenceTc(int32_t, int32_t) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createArrayTc(int32_t, const std::shared_ptr<cOrbTypeCode>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createValueTc(const std::string&, const std::string&, int16_t,
                                                      const std::shared_ptr<cOrbTypeCode>&,
                                                      const std::shared_ptr<cCBValueMemberSeq>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createValueBoxTc(const std::string&, const std::string&,
                                                         const std::shared_ptr<cOrbTypeCode>&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createNativeTc(const std::string&, const std::string&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::getCachedTc(const std::string&, int32_t) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::getRecursiveTc(const std::string&, int32_t) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createRecursiveTc(const std::string&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createAbstractInterfaceTc(const std::string&, const std::string&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createLocalInterfaceTc(const std::string&, const std::string&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createComponentTc(const std::string&, const std::string&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createHomeTc(const std::string&, const std::string&) { notYet(); }
std::shared_ptr<cOrbTypeCode> cOrbImpl::createEventTc(const std::string&, const std::string&, int16_t,
                                                      const std::shared_ptr<cOrbTypeCode>&,
                                                      const std::shared_ptr<cCBValueMemberSeq>&) { notYet(); }

}  // namespace zembra
