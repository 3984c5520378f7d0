#pragma once
// TypeCodes, the IDLType stub and the member records. The TypeCode's set-up operations
// (init2...), isKindOrRecTc, the checks, getChId, isComplex and its stream members serve the
// library's own classes and are not in the type library.

#include "orb/typelib/Notation.h"

namespace zembra::typelib::typecodes {
using namespace notation;

inline constexpr Type tTypeCode = obj(C::cOrbTypeCode);

inline constexpr Param pName[] = {in("name", tStr)};
inline constexpr Param pStruct[] = {in("name", tStr), in("members", obj(C::cCBStructMemberSeq))};
inline constexpr Param pUnion[] = {in("name", tStr), in("discriminator_type", tTypeCode),
                                   in("members", obj(C::cCBUnionMemberSeq))};
inline constexpr Param pEnum[] = {in("name", tStr), in("members", obj(C::c_StringSeq))};
inline constexpr Param pAlias[] = {in("name", tStr), in("original_type", tTypeCode)};
inline constexpr Param pValue[] = {in("name", tStr), in("type_modifier", tI16), in("concrete_base", tTypeCode),
                                   in("members", obj(C::cCBValueMemberSeq))};
inline constexpr Param pValueBox[] = {in("name", tStr), in("boxed_type", tTypeCode)};
inline constexpr Param pLoopCnt[] = {opt("LoopCnt", tI32, "0")};
inline constexpr Param pTc[] = {in("tc", tTypeCode)};
inline constexpr Param pIndex[] = {in("index", tI32)};

inline constexpr Member kTypeCode[] = {
    method("destroy"),
    method("setRecTc2StructTc", pStruct),
    method("setRecTc2UnionTc", pUnion),
    method("setRecTc2EnumTc", pEnum),
    method("setRecTc2AliasTc", pAlias),
    method("setRecTc2ExceptionTc", pStruct),
    method("setRecTc2InterfaceTc", pName),
    method("setRecTc2ValueTc", pValue),
    method("setRecTc2ValueBoxTc", pValueBox),
    method("setRecTc2NativeTc", pName),
    method("setRecTc2AbstractInterfaceTc", pName),
    method("setRecTc2LocalInterfaceTc", pName),
    method("getOrigType", pLoopCnt, tTypeCode),
    method("equal", pTc, tBool),
    method("equivalent", pTc, tBool),
    method("getCompactTypecode", tTypeCode),
    method("kind", tI32),
    method("id", tStr),
    method("name", tStr),
    method("memberCount", tI32),
    method("memberName", pIndex, tStr),
    method("memberType", pIndex, tTypeCode),
    method("memberLabel", pIndex, obj(C::cOrbAny)),
    method("discriminatorType", tTypeCode),
    method("defaultIndex", tI32),
    method("Length", tI32),
    method("contentType", tTypeCode),
    method("fixedDigits", tI16),
    method("fixedScale", tI16),
    method("memberVisibility", pIndex, tI16),
    method("typeModifier", tI16),
    method("concreteBaseType", tTypeCode),
};

// The stub's own members; thisOrbAbstractBase and thisOrbObject are internal.
inline constexpr Member kIDLType[] = {
    get("defKind", tI32),
    get("typeProp", tTypeCode),
    method("destroy"),
};

// Record members: strings and access are get and let, objects get and set by reference.
inline constexpr Param pLetString[] = {in("value", tStr)};
inline constexpr Param pSetTypeCode[] = {ref("value", tTypeCode)};
inline constexpr Param pSetIDLType[] = {ref("value", obj(C::cCBIDLType))};
inline constexpr Param pSetAny[] = {ref("value", obj(C::cOrbAny))};
inline constexpr Param pLetAccess[] = {in("value", tI16)};

#define ZEMBRA_TYPELIB_RECORD_TAIL                                                             \
    method("initByRead", pStreamIn), method("writeMe", pStreamOut), method("initByAny", pAny), \
        method("insertIntoAny", pAny)

inline constexpr Member kStructMember[] = {
    get("name", tStr),
    let("name", pLetString),
    get("p_type", tTypeCode),
    set("p_type", pSetTypeCode),
    get("type_def", obj(C::cCBIDLType)),
    set("type_def", pSetIDLType),
    ZEMBRA_TYPELIB_RECORD_TAIL,
};

inline constexpr Member kUnionMember[] = {
    get("name", tStr),
    let("name", pLetString),
    get("label", obj(C::cOrbAny)),
    set("label", pSetAny),
    get("p_type", tTypeCode),
    set("p_type", pSetTypeCode),
    get("type_def", obj(C::cCBIDLType)),
    set("type_def", pSetIDLType),
    ZEMBRA_TYPELIB_RECORD_TAIL,
};

inline constexpr Member kValueMember[] = {
    get("name", tStr),
    let("name", pLetString),
    get("id", tStr),
    let("id", pLetString),
    get("defined_in", tStr),
    let("defined_in", pLetString),
    get("version", tStr),
    let("version", pLetString),
    get("p_type", tTypeCode),
    set("p_type", pSetTypeCode),
    get("type_def", obj(C::cCBIDLType)),
    set("type_def", pSetIDLType),
    get("access", tI16),
    let("access", pLetAccess),
    ZEMBRA_TYPELIB_RECORD_TAIL,
};

#undef ZEMBRA_TYPELIB_RECORD_TAIL

inline constexpr ClassId kIDLTypeImplements[] = {C::cOrbAbstractBase, C::cOrbObject};

inline constexpr ClassDesc kClasses[] = {
    {C::cOrbTypeCode, "cOrbTypeCode", Role::Creatable, kTypeCode},
    {C::cCBIDLType, "cCBIDLType", Role::Creatable, kIDLType, kIDLTypeImplements},
    {C::cCBStructMember, "cCBStructMember", Role::Creatable, kStructMember},
    {C::cCBUnionMember, "cCBUnionMember", Role::Creatable, kUnionMember},
    {C::cCBValueMember, "cCBValueMember", Role::Creatable, kValueMember},
};

}  // namespace zembra::typelib::typecodes
