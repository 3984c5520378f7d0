#include "orb/typelib/ClassFactory.h"

#include <string>

#include "orb/core/cCBIDLType.h"
#include "orb/core/cOrbImpl.h"
#include "orb/core/cOrbObjRef.h"
#include "orb/core/cOrbRequest.h"
#include "orb/foundation/cOrbException.h"
#include "orb/foundation/cOrbInvalidName.h"
#include "orb/foundation/cOrbTypeCodeBadKind.h"
#include "orb/foundation/cOrbTypeCodeBounds.h"
#include "orb/foundation/cZembra.h"
#include "orb/foundation/mZembra.h"
#include "orb/transport/cOrbSocket.h"
#include "orb/transport/cOrbStream.h"
#include "orb/transport/cOrblongdouble.h"
#include "orb/types/cCBStringValue.h"
#include "orb/types/cCBStringValueVF.h"
#include "orb/types/cCBStructMember.h"
#include "orb/types/cCBStructMemberSeq.h"
#include "orb/types/cCBUnionMember.h"
#include "orb/types/cCBUnionMemberSeq.h"
#include "orb/types/cCBValueMember.h"
#include "orb/types/cCBValueMemberSeq.h"
#include "orb/types/cCBWStringValue.h"
#include "orb/types/cCBWStringValueSeq.h"
#include "orb/types/cCBWStringValueSeqVF.h"
#include "orb/types/cCBWStringValueVF.h"
#include "orb/types/cOrbAny.h"
#include "orb/types/cOrbTypeCode.h"
#include "orb/types/c_AnySeq.h"
#include "orb/types/c_BooleanSeq.h"
#include "orb/types/c_BooleanSeqVF.h"
#include "orb/types/c_ByteSeq.h"
#include "orb/types/c_ByteSeqVF.h"
#include "orb/types/c_CharSeq.h"
#include "orb/types/c_DoubleSeq.h"
#include "orb/types/c_IntegerSeq.h"
#include "orb/types/c_LongSeq.h"
#include "orb/types/c_LongSeqVF.h"
#include "orb/types/c_LongdoubleSeq.h"
#include "orb/types/c_SingleSeq.h"
#include "orb/types/c_StringSeq.h"
#include "orb/types/c_VariantSeq.h"
#include "orb/types/c_WcharSeq.h"
#include "orb/types/c_WstringSeq.h"

namespace zembra::typelib {
namespace {

using C = ClassId;
using Make = std::shared_ptr<platform::AutomationObject> (*)();

template <class T>
std::shared_ptr<platform::AutomationObject> make() {
    return std::make_shared<T>();
}

struct Maker {
    ClassId id;
    Make make;
};

// The classes the library builds, in the library's order: a class that is built gets its line.
constexpr Maker kMakers[] = {
    {C::cZembra, make<cZembra>},
    {C::cOrbException, make<cOrbException>},
    {C::cOrbInvalidName, make<cOrbInvalidName>},
    {C::cOrbTypeCodeBadKind, make<cOrbTypeCodeBadKind>},
    {C::cOrbTypeCodeBounds, make<cOrbTypeCodeBounds>},
    {C::cOrbStream, make<cOrbStream>},
    {C::cOrblongdouble, make<cOrblongdouble>},
    {C::cOrbSocket, make<cOrbSocket>},
    {C::cOrbImpl, make<cOrbImpl>},
    {C::cOrbObjRef, make<cOrbObjRef>},
    {C::cOrbRequest, make<cOrbRequest>},
    {C::cOrbTypeCode, make<cOrbTypeCode>},
    {C::cOrbAny, make<cOrbAny>},
    {C::cCBIDLType, make<cCBIDLType>},
    {C::cCBStructMember, make<cCBStructMember>},
    {C::cCBUnionMember, make<cCBUnionMember>},
    {C::cCBValueMember, make<cCBValueMember>},
    {C::c_StringSeq, make<c_StringSeq>},
    {C::c_WstringSeq, make<c_WstringSeq>},
    {C::c_BooleanSeq, make<c_BooleanSeq>},
    {C::c_ByteSeq, make<c_ByteSeq>},
    {C::c_CharSeq, make<c_CharSeq>},
    {C::c_IntegerSeq, make<c_IntegerSeq>},
    {C::c_WcharSeq, make<c_WcharSeq>},
    {C::c_LongSeq, make<c_LongSeq>},
    {C::c_SingleSeq, make<c_SingleSeq>},
    {C::c_DoubleSeq, make<c_DoubleSeq>},
    {C::c_VariantSeq, make<c_VariantSeq>},
    {C::c_LongdoubleSeq, make<c_LongdoubleSeq>},
    {C::c_AnySeq, make<c_AnySeq>},
    {C::cCBWStringValueSeq, make<cCBWStringValueSeq>},
    {C::cCBStructMemberSeq, make<cCBStructMemberSeq>},
    {C::cCBUnionMemberSeq, make<cCBUnionMemberSeq>},
    {C::cCBValueMemberSeq, make<cCBValueMemberSeq>},
    {C::cCBStringValue, make<cCBStringValue>},
    {C::cCBWStringValue, make<cCBWStringValue>},
    {C::c_ByteSeqVF, make<c_ByteSeqVF>},
    {C::c_BooleanSeqVF, make<c_BooleanSeqVF>},
    {C::c_LongSeqVF, make<c_LongSeqVF>},
    {C::cCBStringValueVF, make<cCBStringValueVF>},
    {C::cCBWStringValueVF, make<cCBWStringValueVF>},
    {C::cCBWStringValueSeqVF, make<cCBWStringValueSeqVF>},
};

constexpr std::array<ClassId, std::size(kMakers)> kCreatable = [] {
    std::array<ClassId, std::size(kMakers)> ids{};
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = kMakers[i].id;
    return ids;
}();

Make makerOf(ClassId id) {
    for (const Maker& m : kMakers)
        if (m.id == id) return m.make;
    return nullptr;
}

}  // namespace

std::shared_ptr<platform::AutomationObject> createObject(ClassId id) {
    const ClassDesc& c = classDesc(id);
    if (c.role == Role::Interface)
        mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO, std::string(c.name) + " is just an interface");
    const Make make = makerOf(id);
    if (!make) mZembra::raiseSys(SysEx::NO_IMPLEMENT, 0, CompletedNO, std::string(c.name) + " is not implemented yet");
    return make();
}

std::shared_ptr<platform::AutomationObject> createObject(std::string_view className) {
    const ClassDesc* c = findClass(className);
    if (!c) mZembra::raiseSys(SysEx::BAD_PARAM, 0, CompletedNO, "Zembra has no class " + std::string(className));
    return createObject(c->id);
}

bool canCreate(ClassId id) { return classDesc(id).role != Role::Interface && makerOf(id) != nullptr; }

std::span<const ClassId> creatableClasses() { return kCreatable; }

}  // namespace zembra::typelib
