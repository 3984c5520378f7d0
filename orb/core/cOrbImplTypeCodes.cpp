// The ORB's TypeCode factory: each member hands the call to the cache of the ORB's type system,
// which labels it.

#include "orb/core/cOrbImpl.h"

namespace zembra {

using TcPtr = std::shared_ptr<cOrbTypeCode>;

TcPtr cOrbImpl::createPrimitiveTc(int32_t kind) { return typeSystem_->typeCodes().createPrimitiveTc(kind); }
TcPtr cOrbImpl::createStructTc(const std::string& id, const std::string& name,
                               const std::shared_ptr<cCBStructMemberSeq>& members) {
    return typeSystem_->typeCodes().createStructTc(id, name, members);
}
TcPtr cOrbImpl::createUnionTc(const std::string& id, const std::string& name, const TcPtr& discriminator_type,
                              const std::shared_ptr<cCBUnionMemberSeq>& members) {
    return typeSystem_->typeCodes().createUnionTc(id, name, discriminator_type, members);
}
TcPtr cOrbImpl::createEnumTc(const std::string& id, const std::string& name,
                             const std::shared_ptr<c_StringSeq>& members) {
    return typeSystem_->typeCodes().createEnumTc(id, name, members);
}
TcPtr cOrbImpl::createAliasTc(const std::string& id, const std::string& name, const TcPtr& original_type) {
    return typeSystem_->typeCodes().createAliasTc(id, name, original_type);
}
TcPtr cOrbImpl::createExceptionTc(const std::string& id, const std::string& name,
                                  const std::shared_ptr<cCBStructMemberSeq>& members) {
    return typeSystem_->typeCodes().createExceptionTc(id, name, members);
}
TcPtr cOrbImpl::createInterfaceTc(const std::string& id, const std::string& name) {
    return typeSystem_->typeCodes().createInterfaceTc(id, name);
}
TcPtr cOrbImpl::createStringTc(int32_t bound) { return typeSystem_->typeCodes().createStringTc(bound); }
TcPtr cOrbImpl::createWstringTc(int32_t bound) { return typeSystem_->typeCodes().createWstringTc(bound); }
TcPtr cOrbImpl::createFixedTc(int16_t digits, int16_t scale_) {
    return typeSystem_->typeCodes().createFixedTc(digits, scale_);
}
TcPtr cOrbImpl::createSequenceTc(int32_t bound, const TcPtr& element_type) {
    return typeSystem_->typeCodes().createSequenceTc(bound, element_type);
}
TcPtr cOrbImpl::createRecursiveSequenceTc(int32_t bound, int32_t offset) {
    return typeSystem_->typeCodes().createRecursiveSequenceTc(bound, offset);
}
TcPtr cOrbImpl::createArrayTc(int32_t Length, const TcPtr& element_type) {
    return typeSystem_->typeCodes().createArrayTc(Length, element_type);
}
TcPtr cOrbImpl::createValueTc(const std::string& id, const std::string& name, int16_t type_modifier,
                              const TcPtr& concrete_base, const std::shared_ptr<cCBValueMemberSeq>& members) {
    return typeSystem_->typeCodes().createValueTc(id, name, type_modifier, concrete_base, members);
}
TcPtr cOrbImpl::createValueBoxTc(const std::string& id, const std::string& name, const TcPtr& boxed_type) {
    return typeSystem_->typeCodes().createValueBoxTc(id, name, boxed_type);
}
TcPtr cOrbImpl::createNativeTc(const std::string& id, const std::string& name) {
    return typeSystem_->typeCodes().createNativeTc(id, name);
}
TcPtr cOrbImpl::getCachedTc(const std::string& ChId, int32_t kind) {
    return typeSystem_->typeCodes().getCachedTc(ChId, kind);
}
TcPtr cOrbImpl::getRecursiveTc(const std::string& id, int32_t kind) {
    return typeSystem_->typeCodes().getRecursiveTc(id, kind);
}
TcPtr cOrbImpl::createRecursiveTc(const std::string& id) { return typeSystem_->typeCodes().createRecursiveTc(id); }
TcPtr cOrbImpl::createAbstractInterfaceTc(const std::string& id, const std::string& name) {
    return typeSystem_->typeCodes().createAbstractInterfaceTc(id, name);
}
TcPtr cOrbImpl::createLocalInterfaceTc(const std::string& id, const std::string& name) {
    return typeSystem_->typeCodes().createLocalInterfaceTc(id, name);
}
TcPtr cOrbImpl::createComponentTc(const std::string& id, const std::string& name) {
    return typeSystem_->typeCodes().createComponentTc(id, name);
}
TcPtr cOrbImpl::createHomeTc(const std::string& id, const std::string& name) {
    return typeSystem_->typeCodes().createHomeTc(id, name);
}
TcPtr cOrbImpl::createEventTc(const std::string& id, const std::string& name, int16_t type_modifier,
                              const TcPtr& concrete_base, const std::shared_ptr<cCBValueMemberSeq>& members) {
    return typeSystem_->typeCodes().createEventTc(id, name, type_modifier, concrete_base, members);
}

}  // namespace zembra
